// The real programs on a pseudo-terminal: how long until the first screen
// is painted, how much processor time 5 seconds of waiting cost at a line
// prompt and at a key poll, and the peak memory of a run.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_figures.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  int master = -1;
  std::string seen;
};

// stdin_path: a file the program reads as its standard input instead of
// the terminal (nullptr: the terminal); term: the TERM it runs under.
Child start(const char* path, const std::filesystem::path& dir, const char* stdin_path = nullptr,
            const char* term = "xterm-256color") {
  Child child;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (stdin_path != nullptr) {
      const int in = open(stdin_path, O_RDONLY);
      if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(127);
      close(in);
    }
    setenv("TERM", term, 1);
    execl(path, path, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// Reads what the program writes until `text` has appeared or the time is up.
bool read_until(Child& child, const std::string& text, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (child.seen.find(text) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{child.master, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(child.master, buffer, sizeof buffer);
    if (n <= 0) return false;
    child.seen.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// Takes in whatever the program writes for the given time.
void read_for(Child& child, int ms) { read_until(child, "\x01never-appears", ms); }

// Nanoseconds the process has spent on a processor so far, from its CPU-time clock.
std::uint64_t cpu_ns(pid_t pid) {
  clockid_t clock{};
  timespec ts{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u +
         static_cast<std::uint64_t>(ts.tv_nsec);
}

void send(const Child& child, const std::string& keys) {
  if (write(child.master, keys.data(), keys.size()) < 0) std::perror("write");
}

long finish(Child& child, const std::string& keys) {
  send(child, keys);
  rusage usage{};
  int status = 0;
  for (int i = 0; i < 500; ++i) {
    char buffer[4096];
    pollfd fd{child.master, POLLIN, 0};
    if (poll(&fd, 1, 10) > 0 && read(child.master, buffer, sizeof buffer) <= 0) break;
    if (wait4(child.pid, &status, WNOHANG, &usage) == child.pid) {
      close(child.master);
      return usage.ru_maxrss;
    }
  }
  kill(child.pid, SIGKILL);
  wait4(child.pid, &status, 0, &usage);
  close(child.master);
  return usage.ru_maxrss;
}

std::filesystem::path make_folder() {
  const auto dir = std::filesystem::temp_directory_path() / "addon-bench-process";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::vector<char> tpn(4096, 0);
  for (int i = 0; i < 256; ++i) tpn[static_cast<std::size_t>(i)] = static_cast<char>(i);
  tpn[2062] = 20;
  std::ofstream(dir / "TPN.fil", std::ios::binary)
      .write(tpn.data(), static_cast<std::streamsize>(tpn.size()));
  std::ofstream(dir / "Randplan.fil", std::ios::binary) << std::string(480, '\x05');
  return dir;
}

void measure(const char* label, const char* path, const std::string& screen_text,
             const std::string& quit_keys) {
  const auto dir = make_folder();
  const auto t0 = Clock::now();
  Child child = start(path, dir);
  if (!read_until(child, screen_text, 10000)) {
    std::printf("  %-10s did not show its first screen\n", label);
    finish(child, quit_keys);
    return;
  }
  const double start_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  // Let the first paint settle, then measure 5 s of waiting.
  read_for(child, 200);
  const std::uint64_t before = cpu_ns(child.pid);
  read_for(child, 5000);
  const std::uint64_t after = cpu_ns(child.pid);
  const long peak_kb = finish(child, quit_keys);
  std::printf("  %-10s %14.1f %24.3f %16.1f\n", label, start_ms,
              static_cast<double>(after - before) / 1e6, static_cast<double>(peak_kb) / 1024.0);
  std::filesystem::remove_all(dir);
}

// Starts SUBEDIT in the folder and waits for its menu to be painted and
// settle; false (the program ended) when the menu never came.
bool start_at_menu(Child& child, const std::filesystem::path& dir) {
  child = start(SUBEDIT_PATH, dir);
  if (!read_until(child, "programme", 10000)) {
    std::printf("  SUBEDIT did not show its menu\n");
    finish(child, "z\r");
    return false;
  }
  read_for(child, 200);
  return true;
}

// From a key's byte written to the terminal to the program's answer read
// back from it: the echo of a typed character at SUBEDIT's menu prompt
// (erased again with Backspace), many times; the median and the slowest.
void measure_key_to_screen() {
  const auto dir = make_folder();
  Child child;
  if (!start_at_menu(child, dir)) return;
  std::vector<double> micros;
  for (int i = 0; i < 200; ++i) {
    const char key = static_cast<char>('a' + i % 26);
    child.seen.clear();
    const auto t0 = Clock::now();
    send(child, std::string(1, key));
    if (!read_until(child, std::string(1, key), 2000)) break;
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    child.seen.clear();
    send(child, "\x7f");
    read_until(child, " ", 2000);
    read_for(child, 2);
  }
  finish(child, "\x1bz\r");
  std::filesystem::remove_all(dir);
  if (micros.empty()) {
    std::printf("  no echo seen\n");
    return;
  }
  std::sort(micros.begin(), micros.end());
  std::printf("  echo of a typed character, %zu keys: median %.0f us, slowest %.0f us\n",
              micros.size(), micros[micros.size() / 2], micros.back());
}

// 100 KB pasted at once into SUBEDIT's menu entry, then Enter: the entry
// keeps its first 255 characters, and since they are no folder letter the
// program clears the screen and ends. Timed from the first byte written
// to the end of the process, while everything it writes is read.
void measure_paste() {
  const auto dir = make_folder();
  Child child;
  if (!start_at_menu(child, dir)) return;
  std::string paste;
  const std::string pattern = "0123456789abcdefghijklmnopqrstuvwxyz";
  while (paste.size() < 100 * 1024) paste += pattern;
  paste.resize(100 * 1024);
  paste += '\r';
  const auto t0 = Clock::now();
  std::size_t sent = 0;
  int status = 0;
  bool ended = false;
  while (!ended && Clock::now() - t0 < std::chrono::seconds(10)) {
    pollfd fd{child.master, static_cast<short>(POLLIN | (sent < paste.size() ? POLLOUT : 0)), 0};
    if (poll(&fd, 1, 10) > 0) {
      if ((fd.revents & POLLIN) != 0) {
        char buffer[4096];
        if (read(child.master, buffer, sizeof buffer) <= 0) fd.revents = 0;
      }
      if ((fd.revents & POLLOUT) != 0 && sent < paste.size()) {
        const ssize_t n = write(child.master, paste.data() + sent,
                                std::min<std::size_t>(4096, paste.size() - sent));
        if (n > 0) sent += static_cast<std::size_t>(n);
      }
    }
    ended = waitpid(child.pid, &status, WNOHANG) == child.pid;
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  if (!ended) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, &status, 0);
  }
  close(child.master);
  std::filesystem::remove_all(dir);
  if (ended && sent == paste.size()) {
    std::printf(
        "  100 KB pasted into the menu entry, then Enter, to the end of the program: %.1f ms\n",
        ms);
  } else if (ended) {
    std::printf("  100 KB paste: the program ended after taking only %zu bytes\n", sent);
  } else {
    std::printf("  100 KB paste: the program had not ended after 10 s\n");
  }
}

// A figure of /proc/PID/status in KB (VmRSS, VmHWM), 0 when unknown.
long status_kb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == field) {
      long kb = 0;
      status >> kb;
      return kb;
    }
  }
  return 0;
}

// Bytes the process has read so far (rchar of /proc/PID/io).
long long bytes_read(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string word;
  while (io >> word) {
    if (word == "rchar:") {
      long long n = 0;
      io >> n;
      return n;
    }
  }
  return 0;
}

// Input that never ends, for 3 s: redirected from /dev/zero, or typed on
// the terminal as fast as it takes it. Prints the resident memory after
// 0.5 s and after 3 s, the highest it reached, and how long SIGTERM then
// takes to end the program.
void measure_endless(const char* label, const char* path, bool on_terminal) {
  const auto dir = make_folder();
  Child child = start(path, dir, on_terminal ? nullptr : "/dev/zero");
  const std::string flood(4096, 'q');
  auto run = [&](int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) {
      pollfd fd{child.master, static_cast<short>(POLLIN | (on_terminal ? POLLOUT : 0)), 0};
      if (poll(&fd, 1, 10) <= 0) continue;
      if ((fd.revents & POLLIN) != 0) {
        char buffer[4096];
        if (read(child.master, buffer, sizeof buffer) <= 0) return;
      }
      if ((fd.revents & POLLOUT) != 0 && write(child.master, flood.data(), flood.size()) < 0)
        return;
    }
  };
  run(500);
  const long early_kb = status_kb(child.pid, "VmRSS:");
  run(2500);
  const long late_kb = status_kb(child.pid, "VmRSS:");
  const long peak_kb = status_kb(child.pid, "VmHWM:");
  const long long taken = bytes_read(child.pid);
  const auto t0 = Clock::now();
  kill(child.pid, SIGTERM);
  int status = 0;
  bool ended = false;
  while (!ended && Clock::now() - t0 < std::chrono::seconds(5)) {
    char buffer[4096];
    pollfd fd{child.master, POLLIN, 0};
    if (poll(&fd, 1, 1) > 0 && read(child.master, buffer, sizeof buffer) <= 0) fd.revents = 0;
    ended = waitpid(child.pid, &status, WNOHANG) == child.pid;
  }
  const double end_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  if (!ended) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, &status, 0);
  }
  close(child.master);
  std::filesystem::remove_all(dir);
  std::printf("  %-36s %8.1f %8.1f %8.1f %12.1f %10s\n", label,
              static_cast<double>(early_kb) / 1024.0, static_cast<double>(late_kb) / 1024.0,
              static_cast<double>(peak_kb) / 1024.0, static_cast<double>(taken) / 3e6,
              ended ? (std::to_string(static_cast<int>(end_ms + 0.5)) + " ms").c_str() : "no end");
}

// The peak resident size of SUBEDIT while its menu waits for a line.
void measure_menu_memory(const char* label, const char* path) {
  const auto dir = make_folder();
  Child child = start(path, dir);
  if (!read_until(child, "programme", 10000)) {
    std::printf("  %-28s did not show its menu (%s)\n", label, path);
    finish(child, "z\r");
    return;
  }
  read_for(child, 200);
  const long kb = status_kb(child.pid, "VmHWM:");
  finish(child, "z\r");
  std::filesystem::remove_all(dir);
  std::printf("  %-28s %8.2f MB  (goal: at most 2 MB)  %s\n", label,
              static_cast<double>(kb) / 1024.0, path);
}

}  // namespace

void print_menu_memory(const char* installed_subedit) {
  std::printf("Peak resident size at SUBEDIT's menu\n");
  measure_menu_memory("this build", SUBEDIT_PATH);
  if (installed_subedit != nullptr) measure_menu_memory("installed build", installed_subedit);
  std::printf("\n");
}

// The processor time of 5 s at SUBEDIT's dialog, whose heading blinks,
// on a terminal where the program blinks it itself (urxvt's entry), and
// the bytes those 5 s cost.
void measure_own_blinking() {
  const auto dir = make_folder();
  Child child = start(SUBEDIT_PATH, dir, nullptr, "rxvt-unicode-256color");
  if (!read_until(child, "programme", 10000) || write(child.master, "a\r", 2) != 2 ||
      !read_until(child, "SKIN FOLDER", 10000)) {
    std::printf("  the dialog was not shown\n");
    finish(child, "nz\r");
    return;
  }
  read_for(child, 200);
  const std::size_t seen_before = child.seen.size();
  const std::uint64_t before = cpu_ns(child.pid);
  read_for(child, 5000);
  const std::uint64_t after = cpu_ns(child.pid);
  const std::size_t bytes = child.seen.size() - seen_before;
  finish(child, "nz\r");
  std::printf(
      "  SUBEDIT dialog, heading blinked by the program: %.3f CPU ms and %zu bytes in 5 s\n",
      static_cast<double>(after - before) / 1e6, bytes);
  std::filesystem::remove_all(dir);
}

void print_process_figures() {
  std::printf("The programs on a pseudo-terminal\n");
  std::printf("  %-10s %14s %24s %16s\n", "program", "first screen ms", "CPU ms in 5 s of waiting",
              "peak memory MB");
  measure("SUBEDIT", SUBEDIT_PATH, "programme", "z\r");  // waits at its line prompt
  measure("FREQGEN", FREQGEN_PATH, "Change", "n");       // waits at its key poll
  measure_own_blinking();
  std::printf("\n");
  std::printf("From a key's byte to the screen update, read back through the pseudo-terminal\n");
  measure_key_to_screen();
  measure_paste();
  std::printf("\n");
  std::printf("Endless input for 3 s: resident memory, input taken, and the end by SIGTERM\n");
  std::printf("  %-36s %8s %8s %8s %12s %10s\n", "input", "MB 0.5s", "MB 3s", "peak MB",
              "MB read/s", "SIGTERM");
  measure_endless("SUBEDIT < /dev/zero", SUBEDIT_PATH, false);
  measure_endless("FREQGEN < /dev/zero", FREQGEN_PATH, false);
  measure_endless("SUBEDIT, keys typed without end", SUBEDIT_PATH, true);
  measure_endless("FREQGEN, keys typed without end", FREQGEN_PATH, true);
  std::printf("\n");
}

}  // namespace bench
