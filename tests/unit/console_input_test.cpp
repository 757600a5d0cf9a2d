// The key poll and line input of the console, driven through an in-memory
// terminal with scripted key bytes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console_input.h"
#include "console/console_print.h"
#include "console_test_run.h"

namespace addon::testing {
namespace {

using Kind = ProgramEnd::Kind;

// Types each chunk in turn, then runs the body on a cleared screen.
ProgramOutcome run_typed(MemoryTerminal& terminal, const std::vector<std::string>& chunks,
                         std::function<void()> body) {
  for (const std::string& chunk : chunks) terminal.type(chunk);
  return run_console(terminal, [&] {
    clear_screen();
    body();
  });
}

TEST(ConsoleReadNumber, AcceptedEntries) {
  const std::vector<std::pair<std::string, float>> cases = {
      {"\r", 0.0f},      {"   \r", 0.0f}, {"2 5\r", 25.0f}, {"&HFF\r", 255.0f},
      {"300\r", 300.0f}, {"2.5\r", 2.5f}, {"-7\r", -7.0f},  {"&HFFFF\r", -1.0f},
  };
  for (const auto& [typed, expected] : cases) {
    SCOPED_TRACE(typed);
    MemoryTerminal terminal;
    float value = -99.0f;
    const ProgramOutcome out = run_typed(terminal, {typed}, [&] { value = read_number("Count"); });
    EXPECT_EQ(value, expected);
    std::string shown = "Count? " + typed.substr(0, typed.size() - 1);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(trimmed_row(out.screen, 1), shown);
    EXPECT_EQ(out.screen.cursor_row(), 2);  // one line end after the entry, nothing else
    EXPECT_EQ(out.screen.cursor_col(), 1);
  }
}

TEST(ConsoleReadNumber, RejectedEntriesShowTheirRowsAndAskAgain) {
  struct Case {
    std::string typed;
    std::vector<std::string> rows;  // the rows after the entry's own row
  };
  const std::vector<Case> cases = {
      {"abc", {"", "Redo from start", "N? 7"}},
      {"12,", {"", "Redo from start", "N? 7"}},
      {"5 x", {"", "Redo from start", "N? 7"}},
      {"1E40", {"", "Overflow", "Redo from start", "N? 7"}},
      {"2.5%", {"", "Type mismatch", "Redo from start", "N? 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    MemoryTerminal terminal;
    float value = -99.0f;
    const ProgramOutcome out =
        run_typed(terminal, {c.typed + "\r", "7\r"}, [&] { value = read_number("N"); });
    EXPECT_EQ(value, 7.0f);
    EXPECT_EQ(trimmed_row(out.screen, 1), "N? " + c.typed);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(trimmed_row(out.screen, static_cast<int>(i) + 2), c.rows[i]) << i;
    }
    EXPECT_EQ(out.screen.cursor_row(), static_cast<int>(c.rows.size()) + 2);
  }
}

TEST(ConsoleReadNumber, RejectionRowsUseTheCurrentColour) {
  MemoryTerminal terminal;
  const ProgramOutcome out = run_typed(terminal, {"x\r", "1\r"}, [] {
    set_color(14, 0, 0);
    (void)read_number("");
  });
  EXPECT_EQ(trimmed_row(out.screen, 1), "? x");
  EXPECT_EQ(trimmed_row(out.screen, 3), "Redo from start");
  EXPECT_EQ(out.screen.cell(3, 1).attr, (CellAttr{14, 0, false}));
}

TEST(ConsoleReadLine, ConvertedAndRejectedEntries) {
  struct Case {
    std::string typed;
    std::string value;
    bool rejected;
  };
  const std::vector<Case> cases = {
      {"\r", "", false},
      {"  Hello World  \r", "Hello World", false},
      {"\"a, b \"\r", "a, b ", false},
      {"\"open quote, to the end\r", "open quote, to the end", false},
      {"a,b\r", "ok", true},
      {"\"q\" x\r", "ok", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    MemoryTerminal terminal;
    std::string value = "unset";
    const ProgramOutcome out =
        run_typed(terminal, {c.typed, "ok\r"}, [&] { value = read_line("Letter"); });
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(trimmed_row(out.screen, 3), c.rejected ? "Redo from start" : "");
    EXPECT_EQ(terminal.chunks_left(), c.rejected ? 0u : 1u);
  }
}

TEST(ConsoleReadLine, PromptIsWrittenWithoutTheFitRule) {
  MemoryTerminal terminal;
  std::string value;
  const ProgramOutcome out = run_typed(terminal, {"ab\r"}, [&] {
    print_text(std::string(75, '.'));
    value = read_line("Long");
  });
  EXPECT_EQ(value, "ab");
  EXPECT_EQ(row_text(out.screen, 1), std::string(75, '.') + "Long?");
  EXPECT_EQ(trimmed_row(out.screen, 2), " ab");
}

TEST(ConsoleReadLine, BreakWritesBreakAfterTheTypedTextAndGivesTheKeyPrompt) {
  MemoryTerminal memory;
  for (const char* chunk : {"1", "2", "\x03"}) memory.type(chunk);
  // "x" waits at the terminal, typed ahead before the prompt; only "k" may answer it.
  memory.type_ahead("x");
  memory.type("k");
  // A signal while the prompt waits leaves the cursor on a fresh row below it.
  std::string give_back_at_answer;
  memory.when_read("k", [&] { give_back_at_answer = memory.restore_bytes(); });
  bool went_on = false;
  const ProgramOutcome out = run_console(memory, [&] {
    clear_screen();
    (void)read_number("New count");
    went_on = true;
  });
  EXPECT_FALSE(went_on);
  EXPECT_EQ(out.end.kind, Kind::kBreak);
  EXPECT_EQ(trimmed_row(out.screen, 1), "New count? 12*Break*");
  EXPECT_EQ(trimmed_row(out.screen, 2), "Hit any key to return to system");
  EXPECT_EQ(out.screen.cursor_row(), 3);
  EXPECT_EQ(out.screen.cursor_col(), 1);
  EXPECT_EQ(memory.chunks_left(), 0u);  // the prompt waited for "k"
  EXPECT_EQ(memory.discards(), 2);      // at the break, and after the prompt's pause
  // Behind the prompt the rest of the screen is erased in the terminal's own
  // colours; the line input's cursor shape is given back.
  EXPECT_EQ(give_back_at_answer, "\x1b[0 q\x1b[2;32H\x1b[0m\x1b[J\r\n\x1b[?25h");
  EXPECT_FALSE(memory.in_raw_mode());
}

TEST(ConsolePaint, EachPaintLeavesThePortTheBytesThatGiveBackThatScreen) {
  for (const bool output_is_terminal : {true, false}) {
    SCOPED_TRACE(output_is_terminal);
    MemoryTerminal terminal(true, output_is_terminal);
    std::vector<std::string> at_read;
    for (const char* key : {"a", "b"})
      terminal.when_read(key, [&] { at_read.push_back(terminal.restore_bytes()); });
    const auto wait_for = [](std::string_view wanted) {
      for (std::string key = poll_key(); key != wanted; key = poll_key()) {
        if (key.empty()) wait_for_key();
      }
    };
    run_typed(terminal, {"a", "b"}, [&] {
      print_text("Hello");
      wait_for("a");
      print_line("");
      print_text(std::string(80, '-'));  // the cursor waits in column 81
      wait_for("b");
    });
    ASSERT_EQ(at_read.size(), 2u);
    if (output_is_terminal) {
      // No cursor shape was set, so none is given back; a signal leaves the
      // cursor at the start of the row after the text.
      EXPECT_EQ(at_read[0], "\x1b[1;6H\x1b[0m\x1b[J\r\n\x1b[?25h");
      // A full row: the erase starts on the next one, and the cursor too.
      EXPECT_EQ(at_read[1], "\x1b[3H\x1b[0m\x1b[J\x1b[?25h");
    } else {
      EXPECT_EQ(at_read[0], "");  // a transcript has nothing to give back
      EXPECT_EQ(at_read[1], "");
    }
  }
}

TEST(ConsoleReadLine, KeysDecodedBeforeTheBreakDoNotAnswerThePrompt) {
  MemoryTerminal terminal;
  // Keys after Ctrl+C in the same read are typed ahead too.
  const ProgramOutcome out = run_typed(terminal, {"12\x03xy", "k"}, [] { (void)read_number("N"); });
  EXPECT_EQ(out.end.kind, Kind::kBreak);
  EXPECT_EQ(trimmed_row(out.screen, 1), "N? 12*Break*");
  EXPECT_EQ(terminal.chunks_left(), 0u);
}

TEST(ConsoleReadLine, BreakInTheMiddleOfTheTextMovesToItsEnd) {
  MemoryTerminal terminal(false, false);
  // "abc", Left twice, then Ctrl+C.
  const ProgramOutcome out = run_typed(terminal, {"abc\x1d\x1d\x03"}, [] { (void)read_line(""); });
  EXPECT_EQ(out.end.kind, Kind::kBreak);
  EXPECT_EQ(trimmed_row(out.screen, 1), "? abc*Break*");
  EXPECT_EQ(out.screen.cursor_row(), 1);  // no key prompt when redirected
  EXPECT_EQ(terminal.output(), "? abc*Break*");
}

TEST(ConsoleReadLine, RedirectedInputEndingDuringLineInputIsAFailure) {
  for (const bool output_is_terminal : {true, false}) {
    SCOPED_TRACE(output_is_terminal);
    MemoryTerminal terminal(false, output_is_terminal);
    const ProgramOutcome out = run_typed(terminal, {"first\n", "ab"}, [] {
      EXPECT_EQ(read_line("A"), "first");
      (void)read_line("B");
    });
    EXPECT_EQ(out.end.kind, Kind::kFailure);
    EXPECT_EQ(out.end.error, 62);
    EXPECT_EQ(trimmed_row(out.screen, 2), "B? ab");
    EXPECT_EQ(trimmed_row(out.screen, 3).substr(0, 42),
              "Input past end of file in module SUBEDIT  ");
    EXPECT_EQ(trimmed_row(out.screen, 4), "");
    EXPECT_EQ(out.screen.cursor_row(), 4);
    EXPECT_EQ(terminal.output().find("Hit any key"), std::string::npos);
  }
}

TEST(ConsoleReadLine, TerminalGoneDuringLineInputEndsQuietly) {
  MemoryTerminal terminal;
  const ProgramOutcome out = run_typed(terminal, {"12"}, [] { (void)read_number("N"); });
  EXPECT_EQ(out.end.kind, Kind::kNormal);
  EXPECT_EQ(trimmed_row(out.screen, 1), "N? 12");
  EXPECT_EQ(trimmed_row(out.screen, 2), "");
}

TEST(ConsoleReadLine, UnusedKeyRingsTheBellOnATerminalOnly) {
  for (const bool output_is_terminal : {true, false}) {
    SCOPED_TRACE(output_is_terminal);
    MemoryTerminal terminal(true, output_is_terminal);
    std::string value;
    run_typed(terminal, {"a", "\x1b[A", "b\r"}, [&] { value = read_line(""); });
    EXPECT_EQ(value, "ab");
    EXPECT_EQ(terminal.output().find('\a') != std::string::npos, output_is_terminal);
  }
}

TEST(ConsoleReadLine, PlainTranscriptShowsTheTypedEntries) {
  MemoryTerminal terminal(false, false);
  run_typed(terminal, {"abc\n", "4\n"}, [] {
    print_line("Menu");
    (void)read_line("Letter");
    (void)read_number("Count");
  });
  EXPECT_EQ(terminal.output(), "Menu\nLetter? abc\nCount? 4\n");
}

TEST(ConsolePollKey, KeysAsTheyArrive) {
  struct Case {
    std::string bytes;
    std::string key;
  };
  const std::vector<Case> cases = {
      {"", ""}, {"a", "a"}, {"\x1b[A", std::string{'\0', 'H'}}, {"\x03", "\x03"}, {"\r", "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    MemoryTerminal terminal;
    std::string key = "unset";
    run_typed(terminal, {c.bytes}, [&] { key = poll_key(); });
    EXPECT_EQ(key, c.key);
  }
}

TEST(ConsolePollKey, OldestKeyFirstAndALoneEscAfterItsTimeout) {
  MemoryTerminal terminal;
  std::vector<std::string> keys;
  // The empty chunks are reads that find nothing waiting; the wait between
  // them lets the terminal's clock pass the Esc timeout.
  const ProgramOutcome out = run_typed(terminal, {"yn", "\x1b", "", "", "z"}, [&] {
    for (;;) {
      std::string key = poll_key();
      if (!key.empty()) keys.push_back(key);
      if (key == "\x1b") break;
      if (key.empty()) wait_for_key();
    }
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"y", "n", "\x1b"}));
  EXPECT_EQ(terminal.chunks_left(), 1u);  // resolved by the timeout, not by the end of input
  EXPECT_EQ(out.end.kind, Kind::kNormal);
}

TEST(ConsolePollKey, EndOfRedirectedInputIsANormalEnd) {
  MemoryTerminal terminal(false, false);
  std::vector<std::string> keys;
  const ProgramOutcome out = run_typed(terminal, {"ab"}, [&] {
    for (;;) {
      std::string key = poll_key();
      keys.push_back(key);
      if (key.empty()) wait_for_key();
    }
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(out.end.kind, Kind::kNormal);
  EXPECT_EQ(terminal.output(), "");
}

TEST(ConsolePollKey, NothingIsWrittenWhenNothingChanged) {
  MemoryTerminal terminal;
  int writes_after_first = -1;
  int writes_after_second = -1;
  run_typed(terminal, {"", ""}, [&] {
    print_line("Choose");
    EXPECT_EQ(poll_key(), "");
    writes_after_first = terminal.write_calls();
    EXPECT_EQ(poll_key(), "");
    writes_after_second = terminal.write_calls();
  });
  EXPECT_GE(writes_after_first, 1);
  EXPECT_EQ(writes_after_second, writes_after_first);
}

TEST(ConsolePollKey, RepaintRequestPaintsTheWholeScreenAgain) {
  MemoryTerminal terminal;
  std::string repainted;
  run_typed(terminal, {"", ""}, [&] {
    print_line("Choose");
    EXPECT_EQ(poll_key(), "");
    terminal.clear_output();
    terminal.set_window_size(WindowSize{30, 100});  // a resize asks for a repaint
    EXPECT_EQ(poll_key(), "");
    repainted = terminal.output();
  });
  EXPECT_NE(repainted.find("Choose"), std::string::npos) << repainted;
}

}  // namespace
}  // namespace addon::testing
