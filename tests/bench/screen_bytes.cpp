// Bytes per screen: each program runs in-process on a terminal that hands
// out one scripted chunk of keys per wait and notes how many bytes were
// written before each wait, that is, what painting one screen cost.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addon/program_end.h"
#include "addon/terminal_port.h"
#include "bench_figures.h"
#include "freqgen.h"
#include "subedit.h"

namespace bench {
namespace {

class RecordingTerminal final : public addon::TerminalPort {
 public:
  explicit RecordingTerminal(std::vector<std::string> chunks) : chunks_(chunks.begin(), chunks.end()) {}

  // Bytes written between the start of the n-th wait and the one before it.
  std::vector<std::size_t> bytes_per_wait() const { return marks_; }

  bool input_is_terminal() const override { return true; }
  bool output_is_terminal() const override { return true; }
  void enter_raw_mode() override {}
  void restore_mode() override {}
  long read_input(char* buffer, std::size_t size) override {
    if (!released_) return 0;
    if (chunks_.empty()) return -1;
    std::string& chunk = chunks_.front();
    const std::size_t n = std::min(size, chunk.size());
    std::memcpy(buffer, chunk.data(), n);
    chunk.erase(0, n);
    if (chunk.empty()) {
      chunks_.pop_front();
      released_ = false;
    }
    return static_cast<long>(n);
  }
  bool wait_input(int timeout_ms) override {
    if (!released_) {
      marks_.push_back(written_ - last_mark_);
      last_mark_ = written_;
      released_ = true;
      return true;
    }
    clock_ += timeout_ms < 0 ? 1 : timeout_ms;
    return !chunks_.empty();
  }
  // The bytes written after the last wait, up to the end of the program.
  void finish() { marks_.push_back(written_ - last_mark_); last_mark_ = written_; }
  void discard_input() override {}
  void write_output(std::string_view bytes) override { written_ += bytes.size(); }
  addon::WindowSize window_size() override { return {}; }
  bool take_repaint_request() override { return false; }
  std::int64_t now_ms() override { return clock_; }
  void pause_ms(int ms) override { clock_ += ms; }
  void set_restore_bytes(std::string_view) override {}

 private:
  std::deque<std::string> chunks_;
  std::vector<std::size_t> marks_;
  std::size_t written_ = 0;
  std::size_t last_mark_ = 0;
  bool released_ = false;
  std::int64_t clock_ = 0;
};

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void make_files(const std::filesystem::path& dir, int count_a) {
  std::vector<std::uint8_t> tpn(4096);
  for (std::size_t i = 0; i < tpn.size(); ++i) tpn[i] = static_cast<std::uint8_t>(i < 256 ? i : 0);
  tpn[2062] = 20;
  std::vector<std::uint8_t> plan(480, 0);
  for (int r = 1; r <= 30; ++r) plan[static_cast<std::size_t>(16 * (r - 1) + 2)] = static_cast<std::uint8_t>(r * 7);
  plan[16 * 16 + 2] = static_cast<std::uint8_t>(count_a);  // record 17: folder A
  write_file(dir / "TPN.fil", tpn);
  write_file(dir / "Randplan.fil", plan);
}

std::vector<std::size_t> run(addon::ProgramBody body, const char* module, std::vector<std::string> chunks,
                             int count_a) {
  const auto dir = std::filesystem::temp_directory_path() / "addon-bench-screens";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  make_files(dir, count_a);
  RecordingTerminal terminal(std::move(chunks));
  addon::run_program_captured(terminal, module, body);
  terminal.finish();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  return terminal.bytes_per_wait();
}

std::size_t wait_bytes(const std::vector<std::size_t>& marks, std::size_t n) { return n < marks.size() ? marks[n] : 0; }

}  // namespace

void print_screen_bytes() {
  std::printf("Bytes written to the terminal per screen\n");
  // Waits: 0 the menu, 1 after "a" is typed (its echo), 2 the dialog after Enter.
  const auto menu = run(subedit::run_subedit, "SUBEDIT ", {"a", "\r", "n"}, 3);
  std::printf("  %-44s %6zu\n", "SUBEDIT main menu", wait_bytes(menu, 0));
  std::printf("  %-44s %6zu\n", "SUBEDIT one typed character (echo)", wait_bytes(menu, 1));
  for (int count : {0, 15, 255}) {
    const auto dialog = run(subedit::run_subedit, "SUBEDIT ", {"a\r", "n"}, count);
    char label[64];
    std::snprintf(label, sizeof label, "SUBEDIT update dialog, count %d", count);
    std::printf("  %-44s %6zu\n", label, wait_bytes(dialog, 1));
  }
  const auto freq = run(freqgen::run_freqgen, "FREQGEN ", {"y", "5"}, 0);
  std::printf("  %-44s %6zu\n", "FREQGEN first screen", wait_bytes(freq, 0));
  std::printf("  %-44s %6zu\n", "FREQGEN level menu", wait_bytes(freq, 1));
  std::printf("  %-44s %6zu\n", "FREQGEN confirmation and end", wait_bytes(freq, 2));
  std::printf("\n");
}

}  // namespace bench
