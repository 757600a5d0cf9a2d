// Hostile and unusual keyboard input to the built programs on a real
// pseudo-terminal: a huge paste into a line entry, bytes that are no
// characters, escape sequences that never end or mean nothing, and a whole
// session typed in one burst. The programs must stay responsive, keep
// their entries within bounds and write only what the user confirmed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "program_runs.h"

namespace addon::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kEntryLimit = 255;

// Printable characters, none of them an editing key.
std::string paste_of(std::size_t size, std::string_view alphabet) {
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < size; ++i) out.push_back(alphabet[i % alphabet.size()]);
  return out;
}

// Rows first..last as one string, 80 characters each.
std::string rows_joined(const PtySession& s, int first, int last) {
  std::string out;
  for (int row = first; row <= last; ++row) out += s.row_text(row);
  return out;
}

std::string padded(std::string text, std::size_t size) {
  text.resize(size, ' ');
  return text;
}

// ---- a 100 KB paste ----

TEST(HugePaste, TheMenuEntryHoldsItsLimitBeepsAndStillAnswers) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_menu(*s));
  const std::string menu_row = s->row_text(24).substr(0, 78);  // up to and with "? "
  const std::string paste = paste_of(100 * 1024, "0123456789abcdefghijklmnopqrstuvwxyz");

  const auto started = Clock::now();
  s->send(paste);
  // The entry, 255 characters from row 24 column 79 on, has scrolled the
  // prompt up four rows: 2 + 80 + 80 + 80 + 13 characters.
  const std::string want = padded(menu_row + paste.substr(0, kEntryLimit), 5 * 80);
  ASSERT_TRUE(s->wait_until([&] { return rows_joined(*s, 20, 24) == want; }, kScreenTimeout))
      << s->screen_text();
  EXPECT_TRUE(s->wait_until([&] { return s->bell_count() > 0; }, kScreenTimeout))
      << "no beep for a full entry";

  // Esc comes after the last pasted byte, so the cleared entry shows that
  // every byte was taken.
  s->send("\x1b");
  ASSERT_TRUE(s->wait_until([&] { return rows_joined(*s, 20, 24) == padded(menu_row, 5 * 80); },
                            kScreenTimeout))
      << s->screen_text();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
  ::testing::Test::RecordProperty("paste_and_clear_ms", std::to_string(took.count()));
  EXPECT_EQ(s->cursor_row(), 20);
  EXPECT_EQ(s->cursor_col(), 79);

  // A real letter after it: folder C's dialog.
  s->send("c\r");
  EXPECT_TRUE(s->wait_for_text(8, "SKIN FOLDER 109K (109E1)", kScreenTimeout)) << s->screen_text();
  ASSERT_TRUE(s->wait_for_text(16, "Do you really want", kScreenTimeout)) << s->screen_text();
  s->send("n");
  ASSERT_TRUE(reach_menu(*s));
  s->send("z\r");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(folder.changes(), "");
  expect_terminal_given_back(*s);
}

// 100 KB of digits at the count prompt make a number far beyond the single
// range: it is refused, nothing is written, and the next entry works.
TEST(HugePaste, AnOverlongCountIsRefusedAndTheNextOneIsStored) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_count_prompt(*s));
  s->send(paste_of(100 * 1024, "1"));
  s->send("\r");
  const std::string prompt_row = std::string(kCountPrompt) + "?";
  ASSERT_TRUE(s->wait_until(
      [&] {
        const std::string screen = s->screen_text();
        return screen.find("Overflow") != std::string::npos &&
               screen.find("Redo from start") != std::string::npos &&
               s->row_text_trimmed(24) == prompt_row;
      },
      kScreenTimeout))
      << s->screen_text();
  // The entry on screen is exactly 255 ones: 36 behind the prompt, 160 on
  // the next two rows, 59 on the one after.
  std::string typed;
  for (int row = 1; row <= 24; ++row) {
    const std::string text = s->row_text_trimmed(row);
    if (text.rfind(std::string(kCountPrompt) + "? 1", 0) == 0) {
      typed = text.substr(std::string(kCountPrompt).size() + 2);
      for (int next = row + 1;
           next <= 24 && s->row_text_trimmed(next).find_first_not_of('1') == std::string::npos &&
           !s->row_text_trimmed(next).empty();
           ++next) {
        typed += s->row_text_trimmed(next);
      }
      break;
    }
  }
  EXPECT_EQ(typed, std::string(kEntryLimit, '1'));
  EXPECT_EQ(folder.changes(), "");

  s->send("3\r");
  ASSERT_TRUE(reach_menu(*s));
  EXPECT_EQ(folder.dir().read_file("Randplan.fil"), folder.randplan_with(kRecordOfA, 3));
  s->send("z\r");
  ASSERT_TRUE(s->wait_exit(kScreenTimeout).has_value());
}

// ---- bytes that are no characters ----

// Invalid UTF-8 (stray continuation bytes, bytes that never start a
// character, a start cut short, an encoded surrogate) and NUL bytes
// between the real keys: only the real keys count, so the menu entry is
// the folder letter and the count is 127.
TEST(BytesThatAreNoCharacters, AreDroppedFromTheMenuEntryAndTheCount) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_menu(*s));
  s->send(std::string("\xff\x00\x80\xc3", 4) + "a" + std::string("\xe2\x82\x00\xfe", 4) + "\r");
  ASSERT_TRUE(s->wait_for_text(8, "SKIN FOLDER 109E (109E3)", kScreenTimeout))
      << "the entry was not the letter alone\n"
      << s->screen_text();
  ASSERT_TRUE(s->wait_for_text(16, "Do you really want", kScreenTimeout)) << s->screen_text();
  // The same bytes at the key poll are no answer to it.
  s->send(std::string("\x00\xff\xc3\x80\x80", 5));
  s->send("y");
  ASSERT_TRUE(s->wait_for_text(20, kCountPrompt, kScreenTimeout)) << s->screen_text();

  s->send(std::string("1\x00\xff", 3) + "2" + std::string("\xc3\xed\xa0\x80\x00", 5) + "7" +
          std::string("\xf8\x80", 2));
  ASSERT_TRUE(
      s->wait_until([&] { return s->row_text_trimmed(20) == std::string(kCountPrompt) + "? 127"; },
                    kScreenTimeout))
      << s->screen_text();
  s->send("\r");
  ASSERT_TRUE(reach_menu(*s));
  EXPECT_EQ(s->screen_text().find("Redo from start"), std::string::npos);
  EXPECT_EQ(folder.dir().read_file("Randplan.fil"), folder.randplan_with(kRecordOfA, 127));
  s->send("z\r");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->exited);
  expect_terminal_given_back(*s);
}

// The keys a terminal in its usual mode would act on itself: Ctrl+Z
// (stop), Ctrl+\\ (quit), Ctrl+C (interrupt), Ctrl+S and Ctrl+Q (output
// off and on). In raw mode they reach the programs as bytes, and the key
// polls ignore them: nothing stops, nothing ends, output keeps coming.
TEST(KeysATerminalWouldActOn, AreIgnoredByTheKeyPolls) {
  const std::string keys = "\x1a\x1c\x03\x13\x11\x13";
  {
    DataFolder folder;
    auto s = folder.start(Program::kFreqgen);
    ASSERT_TRUE(reach_question(*s));
    s->send(keys);
    s->send("y");
    ASSERT_TRUE(s->wait_for_text(20, " Type 0-9 or type <A> to abort", kScreenTimeout))
        << s->screen_text();
    s->send(keys);
    s->send("a");
    ASSERT_TRUE(reach_question(*s));
    s->send("n");
    const auto end = s->wait_exit(kScreenTimeout);
    ASSERT_TRUE(end.has_value()) << s->screen_text();
    EXPECT_TRUE(end->exited) << describe_end(end);
    EXPECT_EQ(folder.changes(), "");
  }
  {
    DataFolder folder;
    auto s = folder.start(Program::kSubedit);
    ASSERT_TRUE(reach_dialog_of_a(*s));
    s->send(keys);
    s->send("n");
    ASSERT_TRUE(reach_menu(*s));
    EXPECT_FALSE(s->has_ended());
    s->send("z\r");
    const auto end = s->wait_exit(kScreenTimeout);
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(end->exited) << describe_end(end);
    EXPECT_EQ(folder.changes(), "");
  }
}

// ---- escape sequences that mean nothing or never end ----

struct Garbage {
  const char* name;
  std::string bytes;
  // A sequence that has its final byte is dropped whole and the next key
  // counts at once; one without it is held until the terminal goes quiet.
  bool complete;
};

std::vector<Garbage> garbage_cases() {
  const std::string digits(10 * 1024, '7');
  return {
      {"unknown tilde key", "\x1b[99~", true},
      {"10 KB of digits then a final byte", "\x1b[" + digits + "~", true},
      {"overlong parameter list", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20H", true},
      {"SS3 with a parameter", "\x1bO?x", true},
      {"mouse report", "\x1b[<0;10;10M", true},
      {"paste markers", "\x1b[200~\x1b[201~", true},
      {"10 KB of digits without an end", "\x1b[" + digits, false},
      {"SS3 cut short", "\x1bO?", false},
      {"CSI cut short", "\x1b[", false},
  };
}

TEST(EscapeSequencesThatMeanNothing, LeaveTheEntryAloneAndTheKeysAfterThemWork) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_menu(*s));
  const std::string menu_row = s->row_text(24).substr(0, 78);
  const std::string row23 = s->row_text(23);

  for (const Garbage& g : garbage_cases()) {
    SCOPED_TRACE(g.name);
    if (g.complete) {
      // The entry stands in columns 79 and 80: a leaked character would
      // wrap and scroll the screen.
      s->send("z" + g.bytes + "Q");
      EXPECT_TRUE(s->wait_until([&] { return s->row_text(24) == menu_row + "zQ"; }, kScreenTimeout))
          << s->screen_text();
      EXPECT_EQ(s->row_text(23), row23);
      s->send("\x1b");
    } else {
      // Held until the quiet spell before the lone Esc is over; the Esc
      // itself still clears the entry.
      s->send("z");
      ASSERT_TRUE(s->wait_until([&] { return s->row_text(24) == menu_row + "z "; }, kScreenTimeout))
          << s->screen_text();
      s->send(g.bytes + "\x1b");
    }
    ASSERT_TRUE(
        s->wait_until([&] { return s->row_text(24) == padded(menu_row, 80); }, kScreenTimeout))
        << s->screen_text();
    s->send("Q");
    EXPECT_TRUE(s->wait_until([&] { return s->row_text(24) == menu_row + "Q "; }, kScreenTimeout))
        << "the key after the sequence was lost\n"
        << s->screen_text();
    s->send("\x1b");
    ASSERT_TRUE(
        s->wait_until([&] { return s->row_text(24) == padded(menu_row, 80); }, kScreenTimeout))
        << s->screen_text();
  }

  s->send("a\r");
  ASSERT_TRUE(s->wait_for_text(16, "Do you really want", kScreenTimeout)) << s->screen_text();
  s->send("n");
  ASSERT_TRUE(reach_menu(*s));
  s->send("z\r");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(folder.changes(), "");
}

// FREQGEN reads single keys only; the same sequences are no answer to its
// questions, and the keys after them are.
TEST(EscapeSequencesThatMeanNothing, AreNoAnswerToFreqgensQuestions) {
  DataFolder folder;
  auto s = folder.start(Program::kFreqgen);
  ASSERT_TRUE(reach_question(*s));
  for (const Garbage& g : garbage_cases()) {
    if (g.complete) s->send(g.bytes);
  }
  s->send("y");
  ASSERT_TRUE(s->wait_for_text(20, " Type 0-9 or type <A> to abort", kScreenTimeout))
      << s->screen_text();
  std::string sent;
  for (const Garbage& g : garbage_cases()) {
    if (g.complete) sent += g.bytes;
  }
  // Only once the program has read them all can the folder tell what they did.
  ASSERT_TRUE(send_and_wait_taken(*s, sent));
  EXPECT_EQ(folder.changes(), "");
  EXPECT_EQ(s->row_text_trimmed(20), " Type 0-9 or type <A> to abort") << s->screen_text();
  s->send("0");
  const auto end = s->wait_exit(kScreenTimeout);
  ASSERT_TRUE(end.has_value()) << s->screen_text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(folder.dir().read_file("TPN.fil"), folder.tpn_with_code(0));
}

// ---- a whole session typed in one burst ----

struct ScriptStep {
  std::string keys;
  // What the screen shows once the keys are taken; empty: the program has
  // ended.
  std::function<bool(const PtySession&)> done;
};

struct Script {
  const char* name;
  Program program;
  std::vector<ScriptStep> steps;
  const char* file;
  std::function<std::vector<std::uint8_t>(const DataFolder&)> expected;
};

void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

std::function<bool(const PtySession&)> row_is(int row, std::string text) {
  return [row, text](const PtySession& s) { return s.row_text_trimmed(row) == text; };
}

std::vector<Script> scripts() {
  const std::string prompt = std::string(kCountPrompt) + "?";
  // The menu of the next pass, with folder B's new count.
  auto menu_shows_42 = [](const PtySession& s) {
    return s.row_text(9).find("Folder 109G ( 109E3 )      42      B") != std::string::npos &&
           s.row_text(24).find(kMenuQuitText) != std::string::npos && s.cursor_visible() &&
           s.cursor_col() == 79;
  };
  return {
      // Folder B, a key the question ignores, Y, 45, Left, 6 over the 5,
      // Backspace over the 6, 2: the count is 42.
      {"SubeditCountWithEditingKeys",
       Program::kSubedit,
       {{"b\r",
         [](const PtySession& s) {
           return s.row_text(16).find("Do you really want") != std::string::npos;
         }},
        {"x", nullptr},
        {"y", row_is(20, prompt)},
        {"45", row_is(20, prompt + " 45")},
        {"\x1b[D", [](const PtySession& s) { return s.cursor_col() == 46; }},
        {"6", row_is(20, prompt + " 46")},
        {"\x7f", row_is(20, prompt + " 4")},
        {"2", row_is(20, prompt + " 42")},
        {"\r", menu_shows_42}},
       "Randplan.fil",
       [](const DataFolder& f) { return f.randplan_with(kRecordOfB, 42); }},
      // Y, A (the whole program over), an arrow the question ignores, Y, 3:
      // the 10 % level, code 20.
      {"FreqgenAbortThenChoice",
       Program::kFreqgen,
       {{"y", row_is(20, " Type 0-9 or type <A> to abort")},
        {"a",
         [](const PtySession& s) {
           return s.row_text(22).find("missions ? <Y/N>") != std::string::npos;
         }},
        {"\x1b[B", nullptr},
        {"y", row_is(20, " Type 0-9 or type <A> to abort")},
        {"3", {}}},
       "TPN.fil",
       [](const DataFolder& f) { return f.tpn_with_code(20); }},
  };
}

// Runs the script key by key, waiting for each visible effect (a step with
// no check waits for the program to sleep again), or all keys in one send.
// The screen at the end is the result.
::testing::AssertionResult run_script(PtySession& s, const Script& script, bool burst) {
  auto finished = [&](const ScriptStep& step) -> ::testing::AssertionResult {
    if (step.done) {
      if (!s.wait_until([&] { return step.done(s); }, kScreenTimeout)) {
        return ::testing::AssertionFailure() << "after [" << step.keys << "]\n" << s.screen_text();
      }
      return ::testing::AssertionSuccess();
    }
    // No check and this is no last step: nothing shows on the screen.
    if (&step != &script.steps.back()) return ::testing::AssertionSuccess();
    const auto end = s.wait_exit(kScreenTimeout);
    if (!end || !end->exited)
      return ::testing::AssertionFailure() << describe_end(end) << "\n" << s.screen_text();
    return ::testing::AssertionSuccess();
  };
  if (burst) {
    std::string all;
    for (const ScriptStep& step : script.steps) all += step.keys;
    s.send(all);
    return finished(script.steps.back());
  }
  for (const ScriptStep& step : script.steps) {
    const std::uint64_t before = bytes_read(s);
    s.send(step.keys);
    if (auto r = finished(step); !r) return r;
    if (!step.done && &step != &script.steps.back()) {
      if (auto r = wait_taken(s, before, step.keys.size()); !r) {
        return r << " after [" << step.keys << "]";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class TypedInOneBurst : public ::testing::TestWithParam<Script> {};

TEST_P(TypedInOneBurst, GivesTheSameScreenAndBytesAsTypingKeyByKey) {
  const Script& script = GetParam();
  DataFolder slow_folder;
  auto slow = slow_folder.start(script.program);
  ASSERT_TRUE(reach(
      *slow, script.program == Program::kSubedit ? WaitKind::kMenuLine : WaitKind::kQuestionKey));
  ASSERT_TRUE(run_script(*slow, script, false));
  EXPECT_EQ(slow_folder.dir().read_file(script.file), script.expected(slow_folder));

  DataFolder fast_folder;
  auto fast = fast_folder.start(script.program);
  ASSERT_TRUE(reach(
      *fast, script.program == Program::kSubedit ? WaitKind::kMenuLine : WaitKind::kQuestionKey));
  ASSERT_TRUE(run_script(*fast, script, true));
  EXPECT_EQ(fast_folder.dir().read_file(script.file), script.expected(fast_folder));
  // Both may still be taking in the last screen's bytes.
  const auto deadline = Clock::now() + kScreenTimeout;
  while (!copy_differences(*fast, copy_screen(*slow)).empty() && Clock::now() < deadline) {
    fast->pump(std::chrono::milliseconds(5));
    slow->pump();
  }
  EXPECT_EQ(copy_differences(*fast, copy_screen(*slow)), "")
      << "burst:\n"
      << fast->screen_text() << "key by key:\n"
      << slow->screen_text();
  if (!fast->has_ended()) {
    fast->send("z\r");
    slow->send("z\r");
    ASSERT_TRUE(fast->wait_exit(kScreenTimeout).has_value());
    ASSERT_TRUE(slow->wait_exit(kScreenTimeout).has_value());
  }
  expect_terminal_given_back(*fast);
}

INSTANTIATE_TEST_SUITE_P(Sessions, TypedInOneBurst, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<Script>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace addon::testing
