// Which windows show the whole screen, and the notice that stands in a
// smaller one: its text, and how it is fitted into the window.
#include "console/window_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using addon::WindowSize;

TEST(WindowNotice, TheScreenNeeds80ColumnsAnd24Rows) {
  const struct {
    WindowSize window;
    bool shows;
  } cases[] = {
      {{25, 80}, true},   {{24, 80}, true},   {{60, 200}, true}, {{23, 80}, false},
      {{24, 79}, false},  {{20, 60}, false},  {{1, 1}, false},   {{0, 0}, false},
      {{100, 79}, false}, {{23, 300}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addon::window_shows_screen(c.window), c.shows)
        << c.window.rows << " rows, " << c.window.cols << " columns";
  }
}

TEST(WindowNotice, SaysWhatTheProgramNeedsAndWhatTheWindowHas) {
  EXPECT_EQ(
      addon::window_notice_rows("SUBEDIT", WindowSize{20, 79}),
      std::vector<std::string>{"SUBEDIT needs a window of at least 80 x 24; this one is 79 x 20."});
  EXPECT_EQ(addon::window_notice_rows("FREQGEN", WindowSize{20, 60}),
            (std::vector<std::string>{"FREQGEN needs a window of at least 80 x 24; this one is",
                                      "60 x 20."}));
}

TEST(WindowNotice, FitsEveryWindowBrokenAtBlanksAndCutToItsRows) {
  const std::string whole = "SUBEDIT needs a window of at least 80 x 24; this one is ";
  for (const WindowSize window : {WindowSize{20, 60}, WindowSize{10, 20}, WindowSize{24, 7},
                                  WindowSize{3, 12}, WindowSize{1, 1}, WindowSize{2, 30}}) {
    SCOPED_TRACE(std::to_string(window.rows) + "x" + std::to_string(window.cols));
    const std::vector<std::string> rows = addon::window_notice_rows("SUBEDIT", window);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.size(), static_cast<std::size_t>(window.rows));
    std::string joined;
    for (const std::string& row : rows) {
      EXPECT_LE(row.size(), static_cast<std::size_t>(window.cols)) << '[' << row << ']';
      EXPECT_FALSE(row.empty());
      EXPECT_NE(row.front(), ' ') << '[' << row << ']';
      EXPECT_NE(row.back(), ' ') << '[' << row << ']';
      joined += row;
    }
    // Nothing is lost but blanks, apart from what the window has no rows for.
    std::string want =
        whole + std::to_string(window.cols) + " x " + std::to_string(window.rows) + ".";
    std::erase(want, ' ');
    std::erase(joined, ' ');
    if (rows.size() < static_cast<std::size_t>(window.rows)) {
      EXPECT_EQ(joined, want);
    } else {
      EXPECT_EQ(want.rfind(joined, 0), 0u) << joined;
    }
  }
  // A word is not split while the row can take it whole.
  const auto rows = addon::window_notice_rows("SUBEDIT", WindowSize{10, 20});
  EXPECT_EQ(rows.front(), "SUBEDIT needs a");
}

}  // namespace
