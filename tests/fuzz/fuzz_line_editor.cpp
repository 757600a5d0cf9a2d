// Any sequence of keys keeps the line editor's entry within 255 characters,
// its editing position inside the entry, and the screen cursor on screen.
// After every key the cells from the entry's start hold exactly its text,
// and every cell it has covered before, past the text, is blank again.
// The start is where the cursor stood (the next row's first column when
// that row was full), moved up a row for each scroll of the text area;
// cells scrolled off the top are gone and not looked at.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "entry/line_editor.h"
#include "keys/key.h"
#include "screen/screen_model.h"

namespace {

constexpr long kTextCells = static_cast<long>(addon::kTextRows) * addon::kScreenCols;

// The code of a cell by its linear index on the text area.
std::uint8_t code_at(const addon::ScreenModel& screen, long cell) {
  return screen
      .cell(static_cast<int>(cell / addon::kScreenCols + 1),
            static_cast<int>(cell % addon::kScreenCols + 1))
      .code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  addon::ScreenModel screen;
  screen.clear();
  // Start somewhere on the screen, as a prompt would leave the cursor.
  if (size >= 2) {
    screen.set_cursor(1 + data[0] % addon::kTextRows, 1 + data[1] % (addon::kScreenCols + 1));
  }
  const long first_cell =
      static_cast<long>(screen.cursor_row() - 1) * addon::kScreenCols + (screen.cursor_col() - 1);
  const std::uint64_t scrolls_at_start = screen.scroll_count();
  std::size_t longest = 0;
  addon::LineEditor editor(screen);
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    // Even bytes choose between a character key and an extended key.
    const addon::Key key =
        (data[i] & 1) != 0 ? addon::Key::extended(data[i + 1]) : addon::Key::character(data[i + 1]);
    if (key.code == 3 || key.code == 13) continue;  // these end the entry
    if (editor.feed(key) != addon::LineEditor::Result::kEditing) break;
    (void)editor.take_beep();
    const std::string& text = editor.text();
    if (text.size() > addon::kMaxEntryLength) std::abort();
    if (editor.position() > text.size()) std::abort();
    if (editor.mark_row() < 1 || editor.mark_row() > addon::kTextRows) std::abort();
    if (editor.mark_col() < 1 || editor.mark_col() > addon::kScreenCols) std::abort();
    if (screen.cursor_row() < 1 || screen.cursor_row() > addon::kTextRows) std::abort();
    if (screen.cursor_col() < 1 || screen.cursor_col() > addon::kScreenCols + 1) std::abort();

    if (text.size() > longest) longest = text.size();
    const long start = first_cell - static_cast<long>(screen.scroll_count() - scrolls_at_start) *
                                        addon::kScreenCols;
    for (std::size_t k = 0; k <= longest; ++k) {
      const long cell = start + static_cast<long>(k);
      if (cell < 0) continue;
      if (cell >= kTextCells) break;
      const std::uint8_t want = k < text.size() ? static_cast<std::uint8_t>(text[k]) : 32;
      if (code_at(screen, cell) != want) std::abort();
    }
  }
  return 0;
}
