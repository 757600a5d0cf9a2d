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

#include "bench_figures.h"
#include "freqgen.h"
#include "platform/terminal_port.h"
#include "run/program_run.h"
#include "screen/blink_clock.h"
#include "screen/console_cells.h"
#include "screen/renderer.h"
#include "screen/screen_model.h"
#include "subedit.h"
#include "text/cp437.h"

namespace bench {
namespace {

class RecordingTerminal final : public addon::TerminalPort {
 public:
  RecordingTerminal(std::vector<std::string> chunks, addon::TerminalTraits traits)
      : chunks_(chunks.begin(), chunks.end()), traits_(traits) {}

  // Bytes written between the start of the n-th wait and the one before it.
  std::vector<std::size_t> bytes_per_wait() const { return marks_; }
  // What the Windows console makes of the same bytes: WriteConsoleOutputW
  // calls (one per run of changed cells) and cells written, per wait.
  std::vector<std::size_t> console_calls_per_wait() const { return call_marks_; }
  std::vector<std::size_t> console_cells_per_wait() const { return cell_marks_; }

  addon::TerminalTraits traits() const override { return traits_; }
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
      mark();
      released_ = true;
      return true;
    }
    clock_ += timeout_ms < 0 ? 1 : timeout_ms;
    return !chunks_.empty();
  }
  // The bytes written after the last wait, up to the end of the program.
  void finish() { mark(); }
  void discard_input() override {}
  void write_output(std::string_view bytes) override {
    written_ += bytes.size();
    console_.apply(bytes);
    for (const addon::CellRun& r : console_.take_runs()) {
      ++calls_;
      cells_ += r.cells.size();
    }
  }
  addon::WindowSize window_size() override { return {}; }
  bool take_repaint_request() override { return false; }
  std::int64_t now_ms() override { return clock_; }
  void pause_ms(int ms) override { clock_ += ms; }
  void set_restore_bytes(std::string_view) override {}

 private:
  void mark() {
    marks_.push_back(written_ - last_mark_);
    last_mark_ = written_;
    call_marks_.push_back(calls_ - last_calls_);
    last_calls_ = calls_;
    cell_marks_.push_back(cells_ - last_cells_);
    last_cells_ = cells_;
  }

  addon::ConsoleCells console_{25, 80, 0, 0};
  std::size_t calls_ = 0, last_calls_ = 0, cells_ = 0, last_cells_ = 0;
  std::vector<std::size_t> call_marks_, cell_marks_;
  std::deque<std::string> chunks_;
  std::vector<std::size_t> marks_;
  std::size_t written_ = 0;
  std::size_t last_mark_ = 0;
  bool released_ = false;
  std::int64_t clock_ = 0;
  addon::TerminalTraits traits_;
};

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void make_files(const std::filesystem::path& dir, int count_a) {
  std::vector<std::uint8_t> tpn(4096);
  for (std::size_t i = 0; i < tpn.size(); ++i) tpn[i] = static_cast<std::uint8_t>(i < 256 ? i : 0);
  tpn[2062] = 20;
  std::vector<std::uint8_t> plan(480, 0);
  for (int r = 1; r <= 30; ++r)
    plan[static_cast<std::size_t>(16 * (r - 1) + 2)] = static_cast<std::uint8_t>(r * 7);
  plan[16 * 16 + 2] = static_cast<std::uint8_t>(count_a);  // record 17: folder A
  write_file(dir / "TPN.fil", tpn);
  write_file(dir / "Randplan.fil", plan);
}

struct Run {
  std::vector<std::size_t> marks;
  addon::ScreenModel screen;
  std::vector<std::size_t> console_calls;
  std::vector<std::size_t> console_cells;
};

Run run(addon::ProgramBody body, const char* module, std::vector<std::string> chunks, int count_a,
        addon::TerminalTraits traits = addon::TerminalTraits{}) {
  const auto dir = std::filesystem::temp_directory_path() / "addon-bench-screens";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  make_files(dir, count_a);
  RecordingTerminal terminal(std::move(chunks), traits);
  const addon::ProgramOutcome outcome =
      addon::run_program_captured(terminal, module, body, addon::system_file_calls());
  terminal.finish();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  return Run{terminal.bytes_per_wait(), outcome.screen, terminal.console_calls_per_wait(),
             terminal.console_cells_per_wait()};
}

// What a screen holds as text: on every row, the characters from its first
// to its last non-blank cell (the blanks between words are part of the
// text), and one colour sequence (ESC [ fg [;5] [;bg] m) wherever the
// colour changes between two non-blank cells.
std::size_t content_bytes(const addon::ScreenModel& screen) {
  auto blank = [](const addon::Cell& cell) {
    return (cell.code == 32 || cell.code == 0) && cell.attr.bg == 0;
  };
  std::size_t bytes = 0;
  addon::CellAttr shown{};
  for (int row = 1; row <= addon::kScreenRows; ++row) {
    int first = 1;
    int last = addon::kScreenCols;
    while (first <= last && blank(screen.cell(row, first))) ++first;
    while (last >= first && blank(screen.cell(row, last))) --last;
    for (int col = first; col <= last; ++col) {
      const addon::Cell& cell = screen.cell(row, col);
      bytes += addon::cp437_glyph_utf8(cell.code).size();
      if (!blank(cell) && !(cell.attr == shown)) {
        bytes += 5u + (cell.attr.blink ? 2u : 0u) + (cell.attr.bg != 0 ? 3u : 0u);
        shown = cell.attr;
      }
    }
  }
  return bytes;
}

// A full repaint of the screen a run left, on a terminal whose content is
// known to be stale: the screen is rebuilt cell by cell in a fresh model
// (rows 1 to 24; row 25 stays blank, as in the programs), the renderer
// told the terminal shows nothing useful, and the next frame measured.
void print_repaint(const char* label, const addon::ScreenModel& screen) {
  addon::ScreenModel model;
  addon::Renderer renderer(model);
  model.clear();
  renderer.present(addon::CursorMark{}, addon::WindowSize{25, 80});
  for (int row = 1; row <= addon::kTextRows; ++row) {
    for (int col = 1; col <= addon::kScreenCols; ++col) {
      const addon::Cell& cell = screen.cell(row, col);
      model.set_cursor(row, col);
      model.set_current_attr(cell.attr);
      model.put_char(cell.code);
    }
  }
  renderer.invalidate();
  const std::size_t frame = renderer.present(addon::CursorMark{}, addon::WindowSize{25, 80}).size();
  const std::size_t content = content_bytes(model);
  std::printf("  %-44s %6zu %8zu %8.2f\n", label, frame, content,
              static_cast<double>(frame) / static_cast<double>(content));
}

// Where the terminal cannot blink, the program does: the bytes of one
// turn to the blank phase and of one back, for the screen a run left,
// and the cells that blink on it.
void print_blink_turns(const char* label, const addon::ScreenModel& screen) {
  addon::ScreenModel model;
  addon::TerminalTraits traits;
  traits.shows_blinking = false;
  addon::Renderer renderer(model, traits);
  model.clear();
  std::size_t blinking = 0;
  for (int row = 1; row <= addon::kTextRows; ++row) {
    for (int col = 1; col <= addon::kScreenCols; ++col) {
      const addon::Cell& cell = screen.cell(row, col);
      model.set_cursor(row, col);
      model.set_current_attr(cell.attr);
      model.put_char(cell.code);
      if (cell.attr.blink && cell.code != 32 && cell.code != 0 && cell.code != 255) ++blinking;
    }
  }
  const addon::WindowSize window{25, 80};
  renderer.present(addon::CursorMark{}, window);
  renderer.show_blinking_text(false);
  const std::size_t to_blank = renderer.present(addon::CursorMark{}, window).size();
  renderer.show_blinking_text(true);
  const std::size_t to_text = renderer.present(addon::CursorMark{}, window).size();
  std::printf("  %-44s %6zu %8zu %8zu\n", label, blinking, to_blank, to_text);
}

std::size_t wait_bytes(const std::vector<std::size_t>& marks, std::size_t n) {
  return n < marks.size() ? marks[n] : 0;
}

}  // namespace

void print_screen_bytes() {
  std::printf("Bytes written to the terminal per screen\n");
  // Waits: 0 the menu, 1 after "a" is typed (its echo), 2 the dialog after Enter.
  const Run menu = run(subedit::run_subedit, "SUBEDIT ", {"a", "\r", "n"}, 3);
  std::printf("  %-44s %6zu\n", "SUBEDIT main menu", wait_bytes(menu.marks, 0));
  std::printf("  %-44s %6zu\n", "SUBEDIT one typed character (echo)", wait_bytes(menu.marks, 1));
  for (int count : {0, 15, 255}) {
    const Run dialog = run(subedit::run_subedit, "SUBEDIT ", {"a\r", "n"}, count);
    char label[64];
    std::snprintf(label, sizeof label, "SUBEDIT update dialog, count %d", count);
    std::printf("  %-44s %6zu\n", label, wait_bytes(dialog.marks, 1));
  }
  const Run freq = run(freqgen::run_freqgen, "FREQGEN ", {"y", "5"}, 0);
  std::printf("  %-44s %6zu\n", "FREQGEN first screen", wait_bytes(freq.marks, 0));
  std::printf("  %-44s %6zu\n", "FREQGEN level menu", wait_bytes(freq.marks, 1));
  std::printf("  %-44s %6zu\n", "FREQGEN confirmation and end", wait_bytes(freq.marks, 2));
  // As in xterm: the cursor's style and colour asked for and the colour
  // set as the typed-line cursor first shows; and the same without bce.
  addon::TerminalTraits asking;
  asking.sets_cursor_colour = asking.resets_cursor_colour = true;
  asking.asks_cursor_colour = asking.asks_cursor_style = true;
  for (const bool bce : {true, false}) {
    asking.erases_in_current_colour = bce;
    const Run asked = run(subedit::run_subedit, "SUBEDIT ", {"a", "\r", "n"}, 3, asking);
    std::printf("  %-44s %6zu\n",
                bce ? "SUBEDIT main menu, cursor asked" : "SUBEDIT main menu, cursor asked, no bce",
                wait_bytes(asked.marks, 0));
  }
  // As in urxvt: the typed-line cursor drawn as a cell, nothing asked.
  addon::TerminalTraits drawing;
  drawing.sets_cursor_colour = drawing.asks_cursor_colour = drawing.asks_cursor_style = true;
  drawing.shows_blinking = false;
  drawing.draws_cursor_mark = true;
  const Run drawn = run(subedit::run_subedit, "SUBEDIT ", {"a", "\r", "n"}, 3, drawing);
  std::printf("  %-44s %6zu\n", "SUBEDIT main menu, cursor drawn", wait_bytes(drawn.marks, 0));
  std::printf("  %-44s %6zu\n", "SUBEDIT one typed character, cursor drawn",
              wait_bytes(drawn.marks, 1));
  std::printf("\n");

  // A terminal whose terminfo entry has no bce (GNU screen, tmux's own
  // entries): every cell is painted; and the same outside UTF-8.
  std::printf("Bytes per screen on a terminal without bce (and outside UTF-8)\n");
  for (const bool utf8 : {true, false}) {
    const addon::TerminalTraits traits{false, false, utf8};
    const char* suffix = utf8 ? "" : ", ASCII";
    const Run plain_menu = run(subedit::run_subedit, "SUBEDIT ", {"a", "\r", "n"}, 3, traits);
    const Run plain_freq = run(freqgen::run_freqgen, "FREQGEN ", {"y", "5"}, 0, traits);
    char label[64];
    std::snprintf(label, sizeof label, "SUBEDIT main menu%s", suffix);
    std::printf("  %-44s %6zu\n", label, wait_bytes(plain_menu.marks, 0));
    std::snprintf(label, sizeof label, "SUBEDIT one typed character (echo)%s", suffix);
    std::printf("  %-44s %6zu\n", label, wait_bytes(plain_menu.marks, 1));
    std::snprintf(label, sizeof label, "SUBEDIT update dialog, count 3%s", suffix);
    std::printf("  %-44s %6zu\n", label, wait_bytes(plain_menu.marks, 2));
    std::snprintf(label, sizeof label, "FREQGEN first screen%s", suffix);
    std::printf("  %-44s %6zu\n", label, wait_bytes(plain_freq.marks, 0));
    std::snprintf(label, sizeof label, "FREQGEN level menu%s", suffix);
    std::printf("  %-44s %6zu\n", label, wait_bytes(plain_freq.marks, 1));
  }
  std::printf("\n");

  std::printf(
      "The Windows console per screen: WriteConsoleOutputW calls (runs of changed cells) and "
      "cells written\n");
  auto console_line = [](const char* label, const Run& r, std::size_t n) {
    std::printf("  %-44s %6zu %8zu\n", label, wait_bytes(r.console_calls, n),
                wait_bytes(r.console_cells, n));
  };
  std::printf("  %-44s %6s %8s\n", "screen", "calls", "cells");
  console_line("SUBEDIT main menu", menu, 0);
  console_line("SUBEDIT one typed character (echo)", menu, 1);
  const Run dialog15 = run(subedit::run_subedit, "SUBEDIT ", {"a\r", "n"}, 15);
  console_line("SUBEDIT update dialog, count 15", dialog15, 1);
  console_line("FREQGEN first screen", freq, 0);
  console_line("FREQGEN level menu", freq, 1);
  console_line("FREQGEN confirmation and end", freq, 2);
  std::printf("\n");

  std::printf(
      "Full repaint against the screen's text (rows from first to last character, and colour "
      "changes)\n");
  std::printf("  %-44s %6s %8s %8s\n", "screen", "bytes", "content", "ratio");
  // The dialog of a folder with 255 subfolders: the screen stops at the
  // Y/N question when the keys run out.
  print_repaint("SUBEDIT update dialog, count 255",
                run(subedit::run_subedit, "SUBEDIT ", {"a\r"}, 255).screen);
  print_repaint("SUBEDIT main menu", run(subedit::run_subedit, "SUBEDIT ", {}, 3).screen);
  print_repaint("FREQGEN level menu and confirmation", freq.screen);
  std::printf("\n");

  std::printf(
      "Blinking done by the program (a terminal that cannot blink): bytes per turn of the "
      "phase, every %d ms\n",
      static_cast<int>(addon::BlinkClock::kHalfPeriodMs));
  std::printf("  %-44s %6s %8s %8s\n", "screen", "cells", "to blank", "to text");
  print_blink_turns("SUBEDIT update dialog, count 15",
                    run(subedit::run_subedit, "SUBEDIT ", {"a\r"}, 15).screen);
  print_blink_turns("FREQGEN level menu and confirmation", freq.screen);
  std::printf("\n");
}

}  // namespace bench
