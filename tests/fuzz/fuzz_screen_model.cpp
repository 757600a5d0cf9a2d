// Arbitrary printing, colour and clearing keep the screen model's cursor on
// the text area and never touch row 25 except by a clear.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "screen/screen_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  addon::ScreenModel screen;
  screen.clear();
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t op = data[i++];
    const std::size_t len = i < size ? data[i++] % 200u : 0u;
    const std::string text(reinterpret_cast<const char*>(data + i), std::min(len, size - i));
    i += text.size();
    switch (op % 6) {
      case 0: screen.print_item(text); break;
      case 1: screen.write_chars(text); break;
      case 2: screen.line_end(); break;
      case 3:
        screen.set_current_attr(addon::CellAttr{static_cast<std::uint8_t>(op % 16),
                                                static_cast<std::uint8_t>(len % 8),
                                                (op & 0x40) != 0});
        break;
      case 4:
        if (op > 250) screen.clear();
        break;
      default: screen.put_char(op); break;
    }
    if (screen.cursor_row() < 1 || screen.cursor_row() > addon::kTextRows) std::abort();
    if (screen.cursor_col() < 1 || screen.cursor_col() > addon::kScreenCols + 1) std::abort();
    if (op % 6 != 4) {
      for (int col = 1; col <= addon::kScreenCols; ++col) {
        if (screen.cell(addon::kScreenRows, col).code != 32) std::abort();
      }
    }
  }
  return 0;
}
