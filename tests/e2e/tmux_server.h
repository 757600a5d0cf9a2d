// A real terminal that no one here wrote: a tmux server of the test's own
// (its own socket in the test's folder, never the user's server), with one 80x25 pane that runs a
// command; the pane's cells are read back with capture-pane, colours
// included. GNU screen runs inside such a pane the same way.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace addon::testing {

// One cell as tmux holds it: fg/bg are palette indexes 0 to 15, or -1 for
// the terminal's default colour.
struct PaneCell {
  char32_t ch = U' ';
  int fg = -1;
  int bg = -1;
  bool blink = false;
  bool reported = false;  // capture-pane printed it (it leaves out erased cells at a row's end)
};

class TmuxServer {
 public:
  // Whether the tmux program can be run at all.
  static bool available();
  static bool screen_available();

  // Starts the server with the command in a pane of 80x25 (no status line,
  // Esc decided after 10 ms). The command is run by sh in `dir`.
  TmuxServer(const std::string& command, const std::filesystem::path& dir);
  ~TmuxServer();
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  // Types the text as it stands, or one key by its tmux name ("Enter").
  void type(const std::string& text);
  void key(const std::string& name);

  // Reads the pane: 25 rows of 80 cells.
  std::vector<std::vector<PaneCell>> capture() const;
  std::string row_text(const std::vector<std::vector<PaneCell>>& cells, int row) const;
  // Reads the pane until the predicate holds for it or the time is up; the
  // last look either way.
  std::vector<std::vector<PaneCell>> wait_for(
      const std::function<bool(const std::vector<std::vector<PaneCell>>&)>& done,
      std::chrono::milliseconds timeout) const;

 private:
  std::string tmux(const std::string& arguments) const;
  std::string socket_;
};

// Parses what capture-pane -p -e -N prints into rows of cells; cells a
// row leaves out are blanks in the default colours.
std::vector<std::vector<PaneCell>> parse_capture(const std::string& text, int rows, int cols);

}  // namespace addon::testing
