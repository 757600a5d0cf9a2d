// The shape of the cursor in a typed line, as the terminal shows it: an
// underline while typing over, a block while Insert (or Ctrl+R) makes the
// typed characters push the rest along, back to an underline when toggled
// again or when a new line begins.
#include <gtest/gtest.h>

#include <string>

#include "program_runs.h"

namespace addon::testing {
namespace {

::testing::AssertionResult shows_shape(PtySession& s, CursorShape want, const char* what) {
  if (!s.wait_until([&] { return s.cursor_visible() && s.screen().cursor_shape() == want; },
                    kScreenTimeout)) {
    return ::testing::AssertionFailure() << "no " << what << " cursor\n" << s.screen_text();
  }
  return ::testing::AssertionSuccess();
}

struct Toggle {
  const char* name;
  const char* bytes;
};

void PrintTo(const Toggle& t, std::ostream* out) { *out << t.name; }

class InsertCursorShape : public ::testing::TestWithParam<Toggle> {};

// At SUBEDIT's count prompt: the shape follows the insert mode, the typed
// characters show that the mode is what the shape says, and the next line
// (the menu's) starts typing over.
TEST_P(InsertCursorShape, ABlockWhileInsertingAnUnderlineOtherwise) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_count_prompt(*s));
  ASSERT_TRUE(shows_shape(*s, CursorShape::kUnderline, "underline"));
  const int start = s->cursor_col();
  const auto at = static_cast<std::size_t>(start - 1);
  // "5", back to its start, insert mode, "1": the entry reads "15".
  s->send("5\x1b[H");
  ASSERT_TRUE(s->wait_until(
      [&] { return s->row_text(20).substr(at, 1) == "5" && s->cursor_col() == start; },
      kScreenTimeout))
      << s->screen_text();
  s->send(GetParam().bytes);
  ASSERT_TRUE(shows_shape(*s, CursorShape::kBlock, "block"));
  s->send("1");
  ASSERT_TRUE(s->wait_until([&] { return s->row_text(20).substr(at, 3) == "15 "; }, kScreenTimeout))
      << "the 1 did not push the 5 along\n"
      << s->screen_text();
  // Toggled again: typing over, in an underline; and back to a block.
  s->send(GetParam().bytes);
  ASSERT_TRUE(shows_shape(*s, CursorShape::kUnderline, "underline"));
  s->send(GetParam().bytes);
  ASSERT_TRUE(shows_shape(*s, CursorShape::kBlock, "block"));
  // The line ends in insert mode; the menu's line types over again.
  s->send("\r");
  ASSERT_TRUE(reach_menu(*s));
  EXPECT_TRUE(shows_shape(*s, CursorShape::kUnderline, "underline at the menu"));
  EXPECT_EQ(folder.dir().read_file("Randplan.fil"), folder.randplan_with(kRecordOfA, 15));
}

INSTANTIATE_TEST_SUITE_P(BothKeys, InsertCursorShape,
                         ::testing::Values(Toggle{"InsertKey", "\x1b[2~"}, Toggle{"CtrlR", "\x12"}),
                         [](const ::testing::TestParamInfo<Toggle>& p) { return p.param.name; });

}  // namespace
}  // namespace addon::testing
