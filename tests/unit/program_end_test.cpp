// The three ends of a program: the failure report, the key prompt, the
// break end and the normal end, and the console handed back by each.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/banner.h"
#include "console/console_input.h"
#include "console/console_print.h"
#include "console_test_run.h"
#include "errors/call_site.h"
#include "errors/message_table.h"
#include "file_table_peer.h"
#include "file_table_scope.h"
#include "files/file_operations.h"
#include "platform/posix/posix_file_calls.h"
#include "temp_dir.h"

namespace addon::testing {
namespace {

using Kind = ProgramEnd::Kind;

constexpr std::string_view kShowCursor = "\x1b[?25h";

// The report a failure in a body leaves on row 2 of a cleared screen.
std::string report_of(int error_number, bool terminal = false) {
  MemoryTerminal term(terminal);
  term.type("k");
  const ProgramOutcome out = run_console(term, [&] {
    clear_screen();
    raise_error(error_number);
  });
  return trimmed_row(out.screen, 2);
}

TEST(FailureEnd, ReportLineNamesMessageModuleAndLocation) {
  const std::regex report(
      "Path/File access error in module SUBEDIT  at address [0-9A-F]{4}:[0-9A-F]{4}");
  EXPECT_TRUE(std::regex_match(report_of(75), report)) << report_of(75);
  EXPECT_TRUE(std::regex_match(report_of(200),
                               std::regex("Unprintable error in module SUBEDIT  at address .{9}")))
      << report_of(200);
}

TEST(FailureEnd, ModuleNameIsAnEightCharacterField) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"FREQGEN ", "FREQGEN  at"}, {"FREQGEN", "FREQGEN  at"}, {"LONGERNAME", "LONGERNA at"}};
  for (const auto& [module, shown] : cases) {
    MemoryTerminal term(false);
    const ProgramOutcome out = run_console(
        term,
        [] {
          clear_screen();
          raise_error(61);
        },
        module);
    EXPECT_NE(trimmed_row(out.screen, 2).find("Disk full in module " + shown), std::string::npos)
        << trimmed_row(out.screen, 2);
  }
}

std::string location_here(CallSite where = CallSite::current()) {
  char buffer[10];
  return std::string(format_location(where, buffer));
}

TEST(FailureEnd, LocationIsStablePerCallSite) {
  std::vector<std::string> seen;
  for (int i = 0; i < 2; ++i) seen.push_back(location_here());
  const std::string other = location_here();
  EXPECT_TRUE(std::regex_match(seen[0], std::regex("[0-9A-F]{4}:[0-9A-F]{4}"))) << seen[0];
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_NE(seen[0], other);
  EXPECT_EQ(seen[0].substr(0, 4), other.substr(0, 4));  // the same file
  // The location is made of the file's base name and the line only, so a
  // call site reports the same one in every build, wherever it was built.
  char a[10];
  char b[10];
  char c[10];
  const std::string built_here(
      format_location(CallSite{"/build/x/common/files/table.cpp", 120}, a));
  EXPECT_EQ(built_here, format_location(CallSite{"C:\\elsewhere\\table.cpp", 120}, b));
  EXPECT_EQ(built_here, format_location(CallSite{"table.cpp", 120}, c));
  EXPECT_EQ(built_here.substr(5), "0078") << "the line, in hexadecimal";
  EXPECT_NE(built_here.substr(0, 4),
            std::string(format_location(CallSite{"other.cpp", 120}, a)).substr(0, 4));
}

TEST(FailureEnd, TheReportNamesTheLocationOfTheFailingCall) {
  for (int run = 0; run < 2; ++run) {
    MemoryTerminal term;
    term.type("k");
    CallSite where;
    const ProgramOutcome out = run_console(term, [&] {
      clear_screen();
      where = CallSite::current();
      raise_error(57, where);
    });
    char location[10];
    const std::string want = std::string("Device I/O error in module SUBEDIT  at address ") +
                             std::string(format_location(where, location));
    EXPECT_EQ(trimmed_row(out.screen, 2), want) << "run " << run;
  }
}

TEST(FailureEnd, ScreenShowsReportEmptyRowAndKeyPrompt) {
  MemoryTerminal term;
  term.type_ahead("x");  // typed before the failure: must not answer the prompt
  term.type("k");
  const ProgramOutcome out = run_console(term, [] {
    clear_screen();
    print_text("Writing");
    raise_error(75);
  });
  EXPECT_EQ(out.end.kind, Kind::kFailure);
  EXPECT_EQ(out.end.error, 75);
  EXPECT_EQ(trimmed_row(out.screen, 1), "Writing");
  EXPECT_EQ(trimmed_row(out.screen, 2).substr(0, 23), "Path/File access error ");
  EXPECT_EQ(trimmed_row(out.screen, 3), "");
  EXPECT_EQ(trimmed_row(out.screen, 4), "Hit any key to return to system");
  EXPECT_EQ(out.screen.cursor_row(), 5);
  EXPECT_EQ(out.screen.cursor_col(), 1);
  EXPECT_EQ(term.chunks_left(), 0u);
  EXPECT_EQ(term.discards(), 1);
}

TEST(FailureEnd, NoKeyPromptWhenInputOrOutputIsRedirected) {
  struct Case {
    bool input_tty, output_tty;
  };
  for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(std::to_string(c.input_tty) + std::to_string(c.output_tty));
    MemoryTerminal term(c.input_tty, c.output_tty);
    term.type("k");
    const ProgramOutcome out = run_console(term, [] {
      clear_screen();
      raise_error(75);
    });
    EXPECT_EQ(out.end.error, 75);
    EXPECT_EQ(term.chunks_left(), 1u);  // nothing waited for a key
    EXPECT_EQ(trimmed_row(out.screen, 4), "");
    EXPECT_EQ(out.screen.cursor_row(), 3);
    EXPECT_EQ(term.output().find("Hit any key"), std::string::npos);
  }
}

TEST(FailureEnd, PlainOutputHasTheReportAndNoEscapeSequence) {
  MemoryTerminal term(true, false);
  run_console(term, [] {
    draw_heading("  sub", false);
    print_text("Choice");
    raise_error(70);
  });
  const std::string& text = term.output();
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_NE(text.find("  sub\n\nChoice\nPermission denied in module SUBEDIT  at address "),
            std::string::npos)
      << text;
  EXPECT_EQ(text.back(), '\n');
  EXPECT_FALSE(term.in_raw_mode());
}

// The failure is only thrown where it happens: the number and the call
// site travel with it, and finishing it (report, files closed) is the
// program run's work, so outside a run nothing else happens.
TEST(FailureEnd, OutsideAProgramRunItIsThrownWithItsNumberAndCallSite) {
  TempDir dir;
  testing::FileTableScope files;
  open_binary("data.fil", 1);
  ASSERT_TRUE(is_open(1));
  const CallSite here = CallSite::current();
  try {
    raise_error(52, here);
    FAIL() << "raise_error returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.kind, Kind::kFailure);
    EXPECT_EQ(end.error, 52);
    EXPECT_EQ(end.where.line, here.line);
    EXPECT_STREQ(end.where.file, here.file);
  }
  EXPECT_TRUE(is_open(1));
  close_all();
  EXPECT_FALSE(is_open(1));
}

// An end thrown inside a program run is finished by the run: the files
// the body left open are closed before the key prompt is given.
TEST(FailureEnd, TheRunClosesTheFilesBeforeTheKeyPrompt) {
  TempDir dir;
  MemoryTerminal term;
  term.type("k");
  static bool open_at_prompt = true;
  open_at_prompt = true;
  term.when_read("k", [] { open_at_prompt = is_open(1); });
  const ProgramOutcome out = run_console(term, [] {
    clear_screen();
    open_binary("data.fil", 1);
    raise_error(75);
  });
  EXPECT_EQ(term.read_hooks_left(), 0u) << "the prompt read no key";
  EXPECT_FALSE(open_at_prompt);
  EXPECT_EQ(out.files_open_after_end, 0);
}

TEST(FailureEnd, AFailingCloseDuringTheEndIsReportedTheSameWayAndTheEndCompletes) {
  TempDir dir;
  PosixCalls calls = posix_system_calls();
  static bool fail_next_close = false;
  fail_next_close = false;
  calls.close = [](int fd) {
    if (fail_next_close) {
      fail_next_close = false;
      ::close(fd);
      errno = EIO;
      return -1;
    }
    return ::close(fd);
  };
  MemoryTerminal term;
  term.type("k");
  const ProgramOutcome out = run_console(
      term,
      [] {
        clear_screen();
        open_binary("Randplan.fil", 1);
        open_binary("TPN.fil", 2);
        fail_next_close = true;
        raise_error(61);
      },
      "SUBEDIT ", file_calls_over(calls));
  EXPECT_EQ(out.end.kind, Kind::kFailure);
  // The close's input/output failure is what the program ends with.
  EXPECT_EQ(out.end.error, 57);
  EXPECT_EQ(out.files_open_after_end, 0);
  EXPECT_EQ(trimmed_row(out.screen, 2).substr(0, 20), "Disk full in module ");
  const std::string second(message_for(out.end.error));
  EXPECT_EQ(trimmed_row(out.screen, 4).substr(0, second.size() + 4), second + " in ");
  EXPECT_EQ(trimmed_row(out.screen, 6), "Hit any key to return to system");
  EXPECT_EQ(term.output().find("Hit any key"), term.output().rfind("Hit any key"));  // one prompt
}

TEST(ProgramEnds, EveryEndClosesFilesRestoresTheTerminalAndExitsWithZero) {
  struct Case {
    const char* name;
    std::vector<std::string> typed;
    void (*body)();
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"body returns", {}, [] { print_line("done"); }, Kind::kNormal},
      {"end_program", {}, [] { end_program(); }, Kind::kNormal},
      {"raise_error", {"k"}, [] { raise_error(75); }, Kind::kFailure},
      {"break_end", {"k"}, [] { break_end(); }, Kind::kBreak},
      {"Ctrl+C in line input", {"\x03", "k"}, [] { (void)read_line("A"); }, Kind::kBreak},
      {"poll at end of input", {}, [] { (void)poll_key(); }, Kind::kNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MemoryTerminal term;
    for (const std::string& chunk : c.typed) term.type(chunk);
    const ProgramOutcome out = run_console(term, [&c] {
      clear_screen();
      open_binary("Randplan.fil", 1);
      c.body();
    });
    EXPECT_EQ(out.exit_status, 0);
    EXPECT_EQ(out.files_open_after_end, 0);
    EXPECT_EQ(term.raw_mode_entries(), 1);
    EXPECT_FALSE(term.in_raw_mode());
    EXPECT_EQ(term.chunks_left(), 0u);
    // The cursor is shown again by the last bytes written.
    const std::string& output = term.output();
    ASSERT_NE(output.rfind(kShowCursor), std::string::npos);
    EXPECT_GT(output.rfind(kShowCursor), output.rfind("\x1b[?25l"));
    EXPECT_EQ(output.find(kShowCursor), output.rfind(kShowCursor));  // given back once
  }
}

// The files of a run are the run's own: a number open outside it is free
// inside, what the body opens is closed by its end, and the file open
// outside is untouched by either.
TEST(ProgramEnds, TheRunHasATableOfOpenFilesOfItsOwn) {
  TempDir dir;
  testing::FileTableScope outside;
  open_binary("outside.fil", 1);
  MemoryTerminal term(false, false);
  static bool free_inside = false;
  free_inside = false;
  const ProgramOutcome out = run_console(term, [] {
    free_inside = !is_open(1);
    open_binary("inside.fil", 1);
    open_binary("inside.fil", 2);
  });
  EXPECT_TRUE(free_inside);
  EXPECT_EQ(out.end.kind, Kind::kNormal);
  EXPECT_EQ(out.files_open_after_end, 0);
  EXPECT_TRUE(is_open(1));
  EXPECT_FALSE(is_open(2));
  write_at(1, 1, {7});
  close_all();
  EXPECT_EQ(dir.read_file("outside.fil"), (Bytes{7}));
}

// The file and console operations act only on what a run installed: outside
// one they refuse, create nothing and leave nothing open, before a run as
// after it.
TEST(ProgramEnds, OutsideARunTheFileAndConsoleOperationsRefuse) {
  TempDir dir;
  EXPECT_THROW(open_binary("data.fil", 1), std::logic_error);
  EXPECT_THROW(close_all(), std::logic_error);
  EXPECT_THROW(print_line("outside"), std::logic_error);
  EXPECT_FALSE(dir.exists("data.fil"));
  MemoryTerminal term(false, false);
  const ProgramOutcome out = run_console(term, [] { open_binary("data.fil", 1); });
  EXPECT_EQ(out.files_open_after_end, 0);
  EXPECT_TRUE(dir.exists("data.fil"));
  EXPECT_THROW(read_at(1, 1, 1), std::logic_error);
  EXPECT_THROW(print_line("after"), std::logic_error);
}

TEST(ProgramEnds, EndKindsAndTheScreenAreCaptured) {
  MemoryTerminal term;
  term.type("k");
  const ProgramOutcome out = run_console(term, [] {
    clear_screen();
    print_text("12");
    break_end();
  });
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(out.end.kind, Kind::kBreak);
  EXPECT_EQ(trimmed_row(out.screen, 1), "12*Break*");
  EXPECT_EQ(trimmed_row(out.screen, 2), "Hit any key to return to system");
}

TEST(ProgramEnds, NormalEndWritesNothingOfItsOwn) {
  MemoryTerminal term(false, false);
  const ProgramOutcome out = run_console(term, [] {
    print_line("last words");
    end_program();
  });
  EXPECT_EQ(out.end.kind, Kind::kNormal);
  EXPECT_EQ(term.output(), "last words\n");
}

TEST(ProgramEnds, OtherExceptionsGiveTheConsoleBackAndPassThrough) {
  MemoryTerminal term;
  EXPECT_THROW(run_console(term,
                           [] {
                             clear_screen();
                             throw std::runtime_error("unexpected");
                           }),
               std::runtime_error);
  EXPECT_FALSE(term.in_raw_mode());
  EXPECT_NE(term.output().rfind(kShowCursor), std::string::npos);
}

TEST(ProgramEnds, RedirectedInputIsNotPutIntoRawMode) {
  MemoryTerminal term(false, true);
  run_console(term, [] { clear_screen(); });
  EXPECT_EQ(term.raw_mode_entries(), 0);
}

}  // namespace
}  // namespace addon::testing
