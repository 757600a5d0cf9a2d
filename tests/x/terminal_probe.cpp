// A helper of the X terminal tests, run inside the terminal: asks it for
// the state a program may leave behind and writes the answers, one per
// line, to a file, so that the states before and after a program can be
// compared. Asked: the cursor style (DECRQSS for DECSCUSR), the cursor
// colour (OSC 12), the cursor-key and keypad modes and the cursor's
// visibility (DECRQM 1, 66 and 25). A device-attributes request comes
// last: every terminal answers it, and in order, so once its answer is in
// no other is still on the way. A question the terminal does not answer
// is written as "none". The cursor's position is written too, for the
// screenshots of the cursor cell; it is not part of the state compared.
//
//   terminal_probe FILE          the state, into FILE
//   terminal_probe mean PPM X Y W H
//                                the mean brightness (0-255) of a part of
//                                a binary PPM picture, for the screenshots
//   terminal_probe box PPM X Y W H
//                                "x y w h" of what, inside that part,
//                                differs from the colour at its middle: in
//                                an empty window, the cursor's cell
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

long now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

// Control bytes written as \xNN, so that each answer is one line.
std::string printable(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127 || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// The text between `start` and the first of the ends after it.
std::string answer(const std::string& replies, const std::string& start) {
  const std::size_t at = replies.find(start);
  if (at == std::string::npos) return "none";
  const std::size_t from = at + start.size();
  std::size_t end = replies.size();
  for (const char* stop : {"\x1b\\", "\a", "$y"}) {
    const std::size_t e = replies.find(stop, from);
    if (e != std::string::npos && e < end) end = e;
  }
  return printable(replies.substr(from, end - from));
}

// The cursor position report, CSI row ; column R, as "row;column".
std::string cursor_position(const std::string& replies) {
  for (std::size_t at = replies.find("\x1b["); at != std::string::npos;
       at = replies.find("\x1b[", at + 1)) {
    std::size_t i = at + 2;
    while (i < replies.size() &&
           (std::isdigit(static_cast<unsigned char>(replies[i])) != 0 || replies[i] == ';'))
      ++i;
    if (i < replies.size() && replies[i] == 'R' && i > at + 2)
      return replies.substr(at + 2, i - at - 2);
  }
  return "none";
}

int probe(const char* file) {
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
  if (tty < 0) return 2;
  termios saved{};
  if (::tcgetattr(tty, &saved) != 0) return 2;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(tty, TCSANOW, &raw);
  const std::string queries =
      "\x1bP$q q\x1b\\"  // the cursor style
      "\x1b]12;?\a"      // the cursor colour
      "\x1b[?1$p"        // cursor keys: normal or application
      "\x1b[?66$p"       // the keypad: numeric or application
      "\x1b[?25$p"       // the cursor shown or hidden
      "\x1b[6n"          // where the cursor stands (for the screenshots)
      "\x1b[c";          // device attributes: the last answer
  if (::write(tty, queries.data(), queries.size()) < 0) return 2;
  std::string replies;
  const long deadline = now_ms() + 3000;
  for (;;) {
    // The answer to the device attributes: CSI ? ... c.
    const std::size_t da = replies.find("\x1b[?");
    bool done = false;
    for (std::size_t at = da; at != std::string::npos && !done;
         at = replies.find("\x1b[?", at + 1)) {
      std::size_t i = at + 3;
      while (i < replies.size() &&
             (std::isdigit(static_cast<unsigned char>(replies[i])) != 0 || replies[i] == ';'))
        ++i;
      done = i < replies.size() && replies[i] == 'c';
    }
    if (done) break;
    const long left = deadline - now_ms();
    if (left <= 0) break;
    pollfd in{tty, POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[256];
    const ssize_t n = ::read(tty, buffer, sizeof buffer);
    if (n > 0) replies.append(buffer, static_cast<std::size_t>(n));
  }
  ::tcsetattr(tty, TCSANOW, &saved);
  ::close(tty);
  std::ofstream out(file);
  out << "cursor-style " << answer(replies, "\x1bP1$r") << "\n"
      << "cursor-colour " << answer(replies, "\x1b]12;") << "\n"
      << "cursor-keys " << answer(replies, "\x1b[?1;") << "\n"
      << "keypad " << answer(replies, "\x1b[?66;") << "\n"
      << "cursor-visible " << answer(replies, "\x1b[?25;") << "\n"
      << "cursor-position " << cursor_position(replies) << "\n";
  return out ? 0 : 2;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::string pixels;  // RGB, row by row

  bool read(const char* file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> width >> height >> max;
    in.get();
    if (magic != "P6" || max != 255 || width <= 0 || height <= 0) return false;
    pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return pixels.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
  }
  std::string at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          3;
    return pixels.substr(i, 3);
  }
};

int box(const char* file, int x, int y, int w, int h) {
  Picture picture;
  if (!picture.read(file)) return 2;
  const int right = std::min(x + w, picture.width);
  const int bottom = std::min(y + h, picture.height);
  if (x < 0 || y < 0 || right <= x || bottom <= y) return 2;
  const std::string background = picture.at((x + right) / 2, (y + bottom) / 2);
  int left = right, top = bottom, last_x = -1, last_y = -1;
  for (int row = y; row < bottom; ++row) {
    for (int col = x; col < right; ++col) {
      if (picture.at(col, row) == background) continue;
      left = std::min(left, col);
      top = std::min(top, row);
      last_x = std::max(last_x, col);
      last_y = std::max(last_y, row);
    }
  }
  if (last_x < 0) return 1;
  std::printf("%d %d %d %d\n", left, top, last_x - left + 1, last_y - top + 1);
  return 0;
}

int mean(const char* file, int x, int y, int w, int h) {
  Picture picture;
  if (!picture.read(file)) return 2;
  long sum = 0;
  long count = 0;
  for (int row = std::max(y, 0); row < y + h && row < picture.height; ++row) {
    for (int col = std::max(x, 0); col < x + w && col < picture.width; ++col) {
      for (const char c : picture.at(col, row)) sum += static_cast<unsigned char>(c);
      count += 3;
    }
  }
  if (count == 0) return 2;
  std::printf("%ld\n", sum / count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return probe(argv[1]);
  if (argc == 7 && std::string(argv[1]) == "mean")
    return mean(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                std::atoi(argv[6]));
  if (argc == 7 && std::string(argv[1]) == "box")
    return box(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
               std::atoi(argv[6]));
  std::fprintf(stderr, "usage: terminal_probe FILE | terminal_probe mean|box PPM X Y W H\n");
  return 2;
}
