// Both programs on terminals of every kind the console tells apart, read
// back through libvterm cell by cell, blanks included: one that erases in
// the current colour (xterm), one that does not (GNU screen's entry), an
// unknown one (the safe form), and a locale that is not UTF-8. Each ends
// giving the terminal's own colours back after its text, and the cursor's
// colour where it was set.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data_files.h"
#include "e2e_screens.h"
#include "freqgen_screens.h"
#include "program_runs.h"
#include "pty_session.h"
#include "subedit_screens.h"
#include "temp_dir.h"

namespace addon::testing {
namespace {

struct Kind {
  const char* name;
  std::vector<std::string> environment;
  bool cursor_colour;  // OSC 12 while running, OSC 112 at the end
};

const Kind kKinds[] = {
    {"xterm", {"TERM=xterm"}, true},
    {"screen", {"TERM=screen"}, false},
    {"unknown", {"TERM=no-such-terminal"}, false},
    {"no TERM", {"TERM="}, false},
};

constexpr std::string_view kSetCursorColour = "\x1b]12;";
constexpr std::string_view kResetCursorColour = "\x1b]112\a";

std::unique_ptr<PtySession> start(const char* program, const TempDir& dir,
                                  std::vector<std::string> environment) {
  PtySession::Options options;
  options.program = program;
  options.working_directory = dir.path();
  options.environment = std::move(environment);
  return std::make_unique<PtySession>(options);
}

// The cursor's colour: set while the typed-line cursor shows where the
// terminal takes it, and given back after the last time it was set;
// nowhere else any OSC at all.
std::string cursor_colour_faults(const std::string& output, bool expected) {
  const std::size_t set = output.rfind(kSetCursorColour);
  if (!expected) {
    return output.find("\x1b]") == std::string::npos ? "" : "an OSC was sent";
  }
  if (set == std::string::npos) return "the cursor colour was never set";
  if (output.find(kResetCursorColour, set) == std::string::npos)
    return "the cursor colour was not given back at the end";
  return "";
}

class TerminalKinds : public ::testing::TestWithParam<Kind> {
 protected:
  TerminalKinds() {
    dir_.write_file("TPN.fil", make_tpn_image(4096, 80));
    dir_.write_file("Randplan.fil", make_randplan_image(subedit_screens::known_counts()));
  }
  TempDir dir_;
};

TEST_P(TerminalKinds, SubeditMenuAndDialogEveryCellInItsColour) {
  using namespace subedit_screens;
  auto s = start(SUBEDIT_PATH, dir_, GetParam().environment);
  EXPECT_EQ(wait_for_screen(*s, menu_screen(known_counts())), "") << s->screen_text();
  s->send("a\r");
  EXPECT_EQ(wait_for_screen(*s, dialog_screen_of_a()), "") << s->screen_text();
  s->send("n");
  EXPECT_EQ(wait_for_screen(*s, menu_screen(known_counts())), "") << s->screen_text();
  // The typed-line cursor is shown on the menu's prompt.
  EXPECT_TRUE(s->cursor_visible());
  s->send("z\r");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(s->wait_output_end(kScreenTimeout));
  EXPECT_EQ(cursor_colour_faults(s->output(), GetParam().cursor_colour), "");
  // The quit clears the screen: all of it is the terminal's own again.
  EXPECT_EQ(s->cursor_row(), 1);
  EXPECT_EQ(own_colours_differences(*s, 1), "") << s->screen_text();
}

TEST_P(TerminalKinds, FreqgenScreensEveryCellInItsColourAndTheEndInTheTerminalsOwn) {
  using namespace freqgen_screens;
  auto s = start(FREQGEN_PATH, dir_, GetParam().environment);
  EXPECT_EQ(wait_for_screen(*s, first_screen(kStatus80)), "") << s->screen_text();
  s->send("y");
  ExpectedScreen menu = menu_screen();
  EXPECT_EQ(wait_for_screen(*s, menu), "") << s->screen_text();
  s->send("5");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(s->wait_output_end(kScreenTimeout));
  menu[23].add(kConfirm25, 30);
  menu.erase(menu.lower_bound(24), menu.end());
  EXPECT_EQ(screen_differences(*s, menu), "") << s->screen_text();
  EXPECT_EQ(own_colours_differences(*s, 24), "") << s->screen_text();
  // FREQGEN shows no typed-line cursor: neither its colour nor its shape
  // is touched, so nothing is given back either.
  EXPECT_EQ(s->output().find(kSetCursorColour), std::string::npos);
  EXPECT_EQ(s->output().find(kResetCursorColour), std::string::npos);
  EXPECT_EQ(s->output().find(" q"), std::string::npos) << "a cursor style was sent";
}

TEST_P(TerminalKinds, ASignalEndGivesTheColoursAndTheCursorColourBack) {
  using namespace subedit_screens;
  auto s = start(SUBEDIT_PATH, dir_, GetParam().environment);
  EXPECT_EQ(wait_for_screen(*s, menu_screen(known_counts())), "") << s->screen_text();
  // Once it waits, the give-back of the menu is in place.
  ASSERT_TRUE(wait_sleeping(*s));
  s->send_signal(SIGTERM);
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(s->wait_output_end(kScreenTimeout));
  EXPECT_EQ(cursor_colour_faults(s->output(), GetParam().cursor_colour), "");
  // The cursor stands at the start of the row below the prompt; from the
  // prompt's end on all is the terminal's own.
  EXPECT_EQ(s->cursor_col(), 1);
  EXPECT_EQ(s->cursor_row(), 25) << s->screen_text();
  EXPECT_EQ(own_colours_differences(*s, 24, 80), "") << s->screen_text();
  EXPECT_EQ(s->output().substr(s->output().size() - 12), "\x1b[J\r\r\n\x1b[?25h")
      << "the erase and the fresh row come last";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, TerminalKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& param_info) {
                           std::string name;
                           for (const char c : std::string(param_info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// A locale that is not UTF-8: nothing above 127 reaches the terminal, and
// the ASCII stand-in of the down arrow stands where the arrow stood.
TEST(NonUtf8Locale, OnlyAsciiReachesTheTerminalAndTheStandInsStandWhereTheGlyphsStood) {
  using namespace subedit_screens;
  for (const char* locale : {"LC_ALL=C", "LANG=fr_FR.ISO-8859-1", "LC_CTYPE=POSIX"}) {
    SCOPED_TRACE(locale);
    TempDir dir;
    dir.write_file("TPN.fil", make_tpn_image());
    dir.write_file("Randplan.fil", make_randplan_image(known_counts()));
    auto s = start(SUBEDIT_PATH, dir, {"TERM=xterm", locale});
    ExpectedScreen menu = menu_screen(known_counts());
    int arrows = 0;
    for (auto& [row, expected] : menu) {
      for (char32_t& c : expected.cells) {
        if (c == kDownArrow) {
          c = U'v';
          ++arrows;
        }
      }
    }
    EXPECT_EQ(arrows, 2);
    EXPECT_EQ(wait_for_screen(*s, menu), "") << s->screen_text();
    // A Latin-1 letter typed is one character, shown as its stand-in
    // after the prompt; as a line that is no folder letter it ends the menu.
    s->send("\xe9");
    EXPECT_TRUE(s->wait_until([&] { return s->cell(24, 79).ch == U'e'; }, kScreenTimeout))
        << s->screen_text();
    s->send("\r");
    const auto end = s->wait_exit(kScreenTimeout);
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(s->wait_output_end(kScreenTimeout));
    std::size_t high = 0;
    for (const char c : s->output()) high += static_cast<unsigned char>(c) > 127 ? 1 : 0;
    EXPECT_EQ(high, 0u) << "bytes above 127 sent";
  }
}

}  // namespace
}  // namespace addon::testing

namespace addon::testing {
namespace {

// Whether any SGR sequence in the output names parameter 5 (blinking).
bool sets_blinking(std::string_view out) {
  for (std::size_t i = out.find("\x1b["); i != std::string_view::npos;
       i = out.find("\x1b[", i + 1)) {
    std::size_t end = i + 2;
    while (end < out.size() && out[end] >= 0x20 && out[end] <= 0x3f) ++end;
    if (end >= out.size()) break;
    if (out[end] != 'm') continue;
    std::string_view params = out.substr(i + 2, end - i - 2);
    for (;;) {
      const std::size_t semicolon = params.find(';');
      if (params.substr(0, semicolon) == "5") return true;
      if (semicolon == std::string_view::npos) break;
      params.remove_prefix(semicolon + 1);
    }
  }
  return false;
}

// On a terminal that cannot blink, the dialog's heading (row 8) blinks by
// the program's own turns: steady text and blanks by turns, the attribute
// never sent; the end leaves it showing. Where the terminal blinks, the
// attribute does it and the row stays.
TEST(ProgramBlinking, TheHeadingTurnsWhereTheTerminalCannotBlink) {
  using namespace subedit_screens;
  for (const bool terminal_blinks : {false, true}) {
    SCOPED_TRACE(terminal_blinks ? "xterm" : "unknown terminal");
    TempDir dir;
    dir.write_file("TPN.fil", make_tpn_image(4096, 80));
    dir.write_file("Randplan.fil", make_randplan_image(known_counts()));
    auto s = start(SUBEDIT_PATH, dir, {terminal_blinks ? "TERM=xterm" : "TERM=no-such-terminal"});
    EXPECT_EQ(wait_for_screen(*s, menu_screen(known_counts())), "") << s->screen_text();
    s->send("a\r");
    EXPECT_EQ(wait_for_screen(*s, dialog_screen_of_a()), "") << s->screen_text();
    const std::string heading = s->row_text_trimmed(8);
    ASSERT_FALSE(heading.empty());
    bool blank_seen = false;
    bool text_again = false;
    bool blink_seen = false;
    s->wait_until(
        [&] {
          blink_seen = blink_seen || s->cell(8, 3).blink;
          const std::string now = s->row_text_trimmed(8);
          if (now.empty()) blank_seen = true;
          if (blank_seen && now == heading) text_again = true;
          return text_again;
        },
        std::chrono::milliseconds(1500));
    EXPECT_EQ(blank_seen, !terminal_blinks);
    EXPECT_EQ(text_again, !terminal_blinks);
    EXPECT_EQ(sets_blinking(s->output()), terminal_blinks);
    EXPECT_EQ(blink_seen, terminal_blinks);
    s->send("n");
    EXPECT_EQ(wait_for_screen(*s, menu_screen(known_counts())), "") << s->screen_text();
    s->send_signal(SIGTERM);
    ASSERT_TRUE(s->wait_exit(kScreenTimeout).has_value());
    EXPECT_TRUE(s->wait_output_end(kScreenTimeout));
  }
}

// A signal's end in either phase gives the whole terminal back: the
// blinking text drawn again, the cursor shown, the erase last.
TEST(ProgramBlinking, ASignalEndInEitherPhaseGivesEverythingBack) {
  using namespace freqgen_screens;
  for (const int delay_ms : {0, 90, 180, 270, 360}) {
    SCOPED_TRACE(delay_ms);
    TempDir dir;
    dir.write_file("TPN.fil", make_tpn_image(4096, 80));
    auto s = start(FREQGEN_PATH, dir, {"TERM=no-such-terminal"});
    EXPECT_EQ(wait_for_screen(*s, first_screen(kStatus80)), "") << s->screen_text();
    s->wait_until([] { return false; }, std::chrono::milliseconds(delay_ms));
    s->send_signal(SIGTERM);
    ASSERT_TRUE(s->wait_exit(kScreenTimeout).has_value());
    EXPECT_TRUE(s->wait_output_end(kScreenTimeout));
    EXPECT_TRUE(s->cursor_visible());
    EXPECT_EQ(s->output().substr(s->output().size() - 9), "\x1b[J\x1b[?25h")
        << "the erase comes last";
    for (const auto& [row, want] : first_screen(kStatus80)) {
      std::u32string got;
      for (int col = 1; col <= static_cast<int>(want.cells.size()); ++col)
        got.push_back(s->cell(row, col).ch);
      EXPECT_TRUE(got == want.cells) << "row " << row << ": " << s->row_text(row);
    }
  }
}

}  // namespace
}  // namespace addon::testing
