/*
 * Runs either program to its end on an in-memory terminal and turns what it leaves into values a
 * test can compare. The two program-specific runners fix the body and module name and pass keys
 * and file calls on to run_with_keys, which returns the captured outcome. The checks then read
 * that outcome's screen or a file image, counting rows, columns and bytes from 1. No state is kept
 * between calls.
 */
#include "flow_helpers.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "freqgen.h"
#include "subedit.h"
#include "text/cp437.h"

namespace flows {

std::vector<std::string> cp437_rows(const addon::testing::ExpectedScreen& screen, int rows) {
  std::vector<std::string> text(static_cast<std::size_t>(rows));
  for (const auto& [row, want] : screen) {
    // Rows outside the range are dropped, since row - 1 would index past the vector.
    if (row < 1 || row > rows) continue;
    std::string& out = text[static_cast<std::size_t>(row - 1)];
    // A character with no code-page-437 byte becomes '?', so the row keeps one byte per cell.
    for (const char32_t cell : want.cells)
      out.push_back(static_cast<char>(addon::cp437_from_unicode(cell).value_or('?')));
  }
  return text;
}

addon::ProgramOutcome run_with_keys(const addon::ProgramBody& body, std::string_view module_name,
                                    std::string_view keys, bool is_terminal,
                                    addon::FileSystemCalls calls) {
  addon::testing::MemoryTerminal terminal(is_terminal);
  if (!keys.empty()) terminal.type(keys);
  return addon::run_program_captured(terminal, module_name, body, std::move(calls));
}

addon::ProgramOutcome run_subedit_with(std::string_view keys, addon::FileSystemCalls calls) {
  return run_with_keys(subedit::run_subedit, "SUBEDIT ", keys, true, std::move(calls));
}

addon::ProgramOutcome run_freqgen_with(std::string_view keys, addon::FileSystemCalls calls) {
  return run_with_keys(freqgen::run_freqgen, "FREQGEN ", keys, true, std::move(calls));
}

::testing::AssertionResult colored(const addon::ScreenModel& screen, int row, int first, int last,
                                   int fg, bool blink) {
  // Stops at the first cell that differs; an empty range (first > last) succeeds.
  for (int col = first; col <= last; ++col) {
    const addon::CellAttr attr = screen.cell(row, col).attr;
    if (attr.fg != fg || attr.bg != 0 || attr.blink != blink) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << col << " ('"
             << static_cast<char>(screen.cell(row, col).code) << "') has fg " << int{attr.fg}
             << " bg " << int{attr.bg} << (attr.blink ? " blinking" : "") << ", expected fg " << fg
             << " bg 0" << (blink ? " blinking" : "");
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult blank_screen(const addon::ScreenModel& screen) {
  for (int row = 1; row <= addon::kScreenRows; ++row) {
    const std::string text = row_text(screen, row);
    if (text != std::string(addon::kScreenCols, ' ')) {
      return ::testing::AssertionFailure() << "row " << row << " holds \"" << text << "\"";
    }
  }
  return ::testing::AssertionSuccess();
}

std::uint8_t byte_at(const Bytes& file, std::size_t position) {
  // Position 0 also gives 0, so a zero result does not prove that the byte exists.
  return position >= 1 && position <= file.size() ? file[position - 1] : 0;
}

std::vector<std::size_t> differing_positions(const Bytes& before, const Bytes& after) {
  std::vector<std::size_t> positions;
  const std::size_t length = std::max(before.size(), after.size());
  for (std::size_t pos = 1; pos <= length; ++pos) {
    const bool in_both = pos <= before.size() && pos <= after.size();
    // Testing in_both first keeps the index inside the shorter image. Sizes 3 and 5 with equal
    // starts give {4, 5}, even if the extra bytes are zero.
    if (!in_both || before[pos - 1] != after[pos - 1]) positions.push_back(pos);
  }
  return positions;
}

}  // namespace flows
