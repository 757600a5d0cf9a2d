// Any sequence of keys keeps the line editor's entry within 255 characters,
// its editing position inside the entry, and the screen cursor on screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "entry/line_editor.h"
#include "keys/key.h"
#include "screen/screen_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  addon::ScreenModel screen;
  screen.clear();
  // Start somewhere on the screen, as a prompt would leave the cursor.
  if (size >= 2) {
    screen.set_cursor(1 + data[0] % addon::kTextRows, 1 + data[1] % (addon::kScreenCols + 1));
  }
  addon::LineEditor editor(screen);
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    // Even bytes choose between a character key and an extended key.
    const addon::Key key =
        (data[i] & 1) != 0 ? addon::Key::extended(data[i + 1]) : addon::Key::character(data[i + 1]);
    if (key.code == 3 || key.code == 13) continue;  // these end the entry
    editor.feed(key);
    (void)editor.take_beep();
    if (editor.text().size() > addon::kMaxEntryLength) std::abort();
    if (editor.position() > editor.text().size()) std::abort();
    if (editor.mark_row() < 1 || editor.mark_row() > addon::kTextRows) std::abort();
    if (editor.mark_col() < 1 || editor.mark_col() > addon::kScreenCols) std::abort();
    if (screen.cursor_row() < 1 || screen.cursor_row() > addon::kTextRows) std::abort();
    if (screen.cursor_col() < 1 || screen.cursor_col() > addon::kScreenCols + 1) std::abort();
  }
  return 0;
}
