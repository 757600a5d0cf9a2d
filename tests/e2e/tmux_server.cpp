/*
 * Drives a private tmux server through shell commands and turns what its pane shows into a grid of
 * coloured cells. The constructor starts the server on a socket path, and each later call names
 * that same path, so keys sent and screens read concern one session. A capture travels as bytes
 * from the pipe, is decoded into code points, and is then walked with a pen that colour sequences
 * change and printed characters copy. Waiting is a loop of such captures, and the destructor ends
 * the server.
 */
#include "tmux_server.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "utf8_text.h"

namespace addon::testing {
namespace {

// The session is created with this size and captures are parsed with it, so both uses must agree.
constexpr int kRows = 25;
constexpr int kCols = 80;

// Inside single quotes the shell treats all but the quote itself as plain text, so each quote
// closes the string, adds an escaped one and reopens it: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Throws only when the pipe cannot be opened; the command's exit status is not looked at, so a
// command that prints nothing yields an empty string.
std::string run(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// One SGR sequence's parameters applied to a cell's colours.
void apply_sgr(const std::string& params, PaneCell& pen) {
  std::vector<int> p;
  int value = 0;
  bool any = false;
  // The added semicolon flushes the last number: "5;31" gives 5 and 31, and empty parameters give
  // a single 0, which resets the pen.
  for (const char c : params + ";") {
    if (c == ';' || c == ':') {
      p.push_back(any ? value : 0);
      value = 0;
      any = false;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    }
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int n = p[i];
    if (n == 0) {
      pen = PaneCell{};
    } else if (n == 5) {
      pen.blink = true;
    } else if (n == 25) {
      pen.blink = false;
    } else if (n >= 30 && n <= 37) {
      pen.fg = n - 30;
    } else if (n >= 90 && n <= 97) {
      pen.fg = n - 90 + 8;
    } else if (n == 39) {
      pen.fg = -1;
    } else if (n >= 40 && n <= 47) {
      pen.bg = n - 40;
    } else if (n >= 100 && n <= 107) {
      pen.bg = n - 100 + 8;
    } else if (n == 49) {
      pen.bg = -1;
    } else if ((n == 38 || n == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (n == 38 ? pen.fg : pen.bg) = p[i + 2];
      // Skipping the two operands keeps them from being read as codes of their own: in 38;5;12 the
      // 5 would otherwise turn blinking on.
      i += 2;
    }
  }
}

// The text's characters; a byte that starts no well-formed character
// stands for itself.
std::u32string code_points_of(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length, so 0xc3 takes two bytes; a stray continuation byte counts as
    // one.
    const std::size_t n = b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
    const char32_t c = n == 1 ? b : single_code_point(std::string_view(text).substr(i, n));
    out += c == kNotOneCharacter ? static_cast<char32_t>(b) : c;
    // After a malformed start only one byte is passed, so a character beginning right behind it is
    // still found.
    i += c == kNotOneCharacter ? 1 : n;
  }
  return out;
}

}  // namespace

std::vector<std::vector<PaneCell>> parse_capture(const std::string& text, int rows, int cols) {
  std::vector<std::vector<PaneCell>> cells(static_cast<std::size_t>(rows),
                                           std::vector<PaneCell>(static_cast<std::size_t>(cols)));
  // Declared outside the loop, so colours carry over from one row to the next until a sequence
  // changes them.
  PaneCell pen;
  std::size_t row = 0;
  std::size_t col = 0;
  const std::u32string all = code_points_of(text);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const char32_t c = all[i];
    if (c == U'\n') {
      ++row;
      col = 0;
      continue;
    }
    if (c == 0x1b && i + 1 < all.size() && all[i + 1] == U'[') {
      std::string params;
      std::size_t j = i + 2;
      for (; j < all.size() && (all[j] < 0x40 || all[j] > 0x7e); ++j)
        params += static_cast<char>(all[j]);
      if (j < all.size() && all[j] == U'm') apply_sgr(params, pen);
      // The index rests on the sequence's final byte, and the loop's own step moves past it.
      i = j;
      continue;
    }
    if (row < cells.size() && col < cells[row].size()) {
      PaneCell cell = pen;
      cell.ch = c;
      cell.reported = true;
      cells[row][col] = cell;
    }
    ++col;
  }
  return cells;
}

bool TmuxServer::available() { return std::system("tmux -V >/dev/null 2>&1") == 0; }
bool TmuxServer::screen_available() {
  return std::system("command -v screen >/dev/null 2>&1") == 0;
}

TmuxServer::TmuxServer(const std::string& command, const std::filesystem::path& dir) {
  // The server's socket lives in the test's folder and goes with it.
  socket_ = (dir / "tmux.socket").string();
  const std::filesystem::path conf = dir / "tmux.conf";
  // The temporary stream closes at the end of this statement, so the settings are on disk before
  // tmux reads them.
  std::ofstream(conf) << "set -g status off\nset -g escape-time 10\n";
  tmux("-f " + quoted(conf.string()) + " new-session -d -x " + std::to_string(kCols) + " -y " +
       std::to_string(kRows) + " -c " + quoted(dir.string()) + " " + quoted(command));
}

TmuxServer::~TmuxServer() { tmux("kill-server"); }

std::string TmuxServer::tmux(const std::string& arguments) const {
  // -u: the pane's glyphs come back as UTF-8 whatever the test's locale.
  return run("tmux -u -S " + quoted(socket_) + " " + arguments + " 2>/dev/null");
}

// With -l the text is not looked up as key names, and -- lets it begin with a dash.
void TmuxServer::type(const std::string& text) { tmux("send-keys -l -- " + quoted(text)); }
void TmuxServer::key(const std::string& name) { tmux("send-keys " + name); }

std::vector<std::vector<PaneCell>> TmuxServer::capture() const {
  return parse_capture(tmux("capture-pane -p -e -N"), kRows, kCols);
}

// Rows count from 1, so row must lie between 1 and the number of rows in cells.
std::string TmuxServer::row_text(const std::vector<std::vector<PaneCell>>& cells, int row) const {
  std::u32string text;
  for (const PaneCell& c : cells[static_cast<std::size_t>(row - 1)]) text += c.ch;
  return utf8_of(text);
}

std::vector<std::vector<PaneCell>> TmuxServer::wait_for(
    const std::function<bool(const std::vector<std::vector<PaneCell>>&)>& done,
    std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto cells = capture();
    // The deadline is checked after a look, so even a zero timeout reads the pane once.
    if (done(cells) || std::chrono::steady_clock::now() >= deadline) return cells;
    ::poll(nullptr, 0, 20);  // between looks only; the predicate decides
  }
}

}  // namespace addon::testing
