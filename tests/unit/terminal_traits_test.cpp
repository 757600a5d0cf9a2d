// What the POSIX console learns about its terminal: the compiled terminfo
// entry read directly (both formats, the folders searched, damaged files),
// the locale's character set read from the variables' names, and the
// traits decided from them. Every entry here is written by the test.
#include "platform/posix/terminal_traits.h"
#include "platform/posix/terminfo_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace addon {
namespace {

using testing::TempDir;

// A compiled terminfo entry, as tic writes one: numbers of 16 bits in the
// legacy format, of 32 bits in the extended-number one, in the standard
// part and in the extended part alike; a pad byte before the numbers and
// before the extended part when what precedes them ends at an odd offset.
struct EntryFields {
  std::string names = "test-term|a terminal of the tests";
  std::vector<int> booleans;  // indexes that are true
  int boolean_count = 37;
  std::vector<int> numbers = {80, 24, 256};
  std::vector<std::string> strings = {"\x1b[H\x1b[2J", "\x1b[J"};
  std::vector<std::pair<std::string, bool>> extended_booleans;
  std::vector<std::pair<std::string, int>> extended_numbers;
  std::vector<std::pair<std::string, std::string>> extended_strings;
  bool wide_numbers = false;  // the extended-number format
};

void put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}

void put_number(std::string& out, int v, bool wide) {
  put16(out, v);
  if (wide) put16(out, v >> 16);
}

void align(std::string& out) {
  if (out.size() % 2 != 0) out += '\0';
}

std::string compile(const EntryFields& fields) {
  std::string table;
  std::vector<int> offsets;
  for (const std::string& s : fields.strings) {
    offsets.push_back(static_cast<int>(table.size()));
    table += s + '\0';
  }
  std::string out;
  put16(out, fields.wide_numbers ? 01036 : 0432);
  put16(out, static_cast<int>(fields.names.size() + 1));
  put16(out, fields.boolean_count);
  put16(out, static_cast<int>(fields.numbers.size()));
  put16(out, static_cast<int>(offsets.size()));
  put16(out, static_cast<int>(table.size()));
  out += fields.names + '\0';
  for (int i = 0; i < fields.boolean_count; ++i) {
    bool on = false;
    for (const int b : fields.booleans) on = on || b == i;
    out += static_cast<char>(on ? 1 : 0);
  }
  align(out);
  for (const int n : fields.numbers) put_number(out, n, fields.wide_numbers);
  for (const int o : offsets) put16(out, o);
  out += table;
  if (fields.extended_booleans.empty() && fields.extended_numbers.empty() &&
      fields.extended_strings.empty())
    return out;

  align(out);
  std::string values;
  std::vector<int> value_offsets;
  for (const auto& [name, value] : fields.extended_strings) {
    value_offsets.push_back(static_cast<int>(values.size()));
    values += value + '\0';
  }
  std::string names;
  std::vector<int> name_offsets;
  auto add_name = [&](const std::string& name) {
    name_offsets.push_back(static_cast<int>(names.size()));
    names += name + '\0';
  };
  for (const auto& b : fields.extended_booleans) add_name(b.first);
  for (const auto& n : fields.extended_numbers) add_name(n.first);
  for (const auto& s : fields.extended_strings) add_name(s.first);
  put16(out, static_cast<int>(fields.extended_booleans.size()));
  put16(out, static_cast<int>(fields.extended_numbers.size()));
  put16(out, static_cast<int>(fields.extended_strings.size()));
  put16(out, static_cast<int>(value_offsets.size() + name_offsets.size()));
  put16(out, static_cast<int>(values.size() + names.size()));
  for (const auto& b : fields.extended_booleans) out += static_cast<char>(b.second ? 1 : 0);
  align(out);
  for (const auto& n : fields.extended_numbers) put_number(out, n.second, fields.wide_numbers);
  for (const int o : value_offsets) put16(out, o);
  for (const int o : name_offsets) put16(out, o);
  out += values + names;
  return out;
}

TEST(TerminfoEntry, BothFormatsGiveTheBooleansAndTheExtendedStrings) {
  struct Case {
    const char* what;
    EntryFields fields;
    bool bce;
    bool cursor_colour;  // Cs and Cr present
  };
  EntryFields with_bce;
  with_bce.booleans = {1, kTerminfoBackColorErase, 4};
  EntryFields without_bce;
  without_bce.booleans = {1, 4, 27, 29};  // its neighbours, not bce
  EntryFields short_list;                 // an old entry that stops before bce
  short_list.booleans = {1};
  short_list.boolean_count = 20;
  EntryFields odd_names = with_bce;  // names and booleans of odd length: a pad byte
  odd_names.names = "odd|x";
  odd_names.boolean_count = 30;
  EntryFields extended = with_bce;
  extended.extended_booleans = {{"AX", true}, {"XT", true}};
  extended.extended_strings = {{"Cr", "\x1b]112\a"}, {"Cs", "\x1b]12;%p1%s\a"}, {"Ms", "x"}};
  EntryFields numbers = extended;  // extended numbers ahead of the strings
  numbers.extended_numbers = {{"RGB", 8}, {"U8", 1}};
  EntryFields odd_table = numbers;  // a string table of odd size: a pad byte
  odd_table.strings = {"\x1b[H\x1b[2J", "\x1b[J", "\x1b[0m"};
  std::size_t odd_table_size = 0;
  for (const std::string& string : odd_table.strings) odd_table_size += string.size() + 1;
  ASSERT_EQ(odd_table_size % 2, 1U);
  EntryFields half = without_bce;
  half.extended_strings = {{"Cs", "\x1b]12;%p1%s\a"}};
  const Case cases[] = {
      {"bce", with_bce, true, false},
      {"no bce", without_bce, false, false},
      {"boolean list too short for bce", short_list, false, false},
      {"pad byte after odd sizes", odd_names, true, false},
      {"extended capabilities", extended, true, true},
      {"extended numbers", numbers, true, true},
      {"pad byte after an odd string table", odd_table, true, true},
      {"only Cs", half, false, false},
  };
  for (const Case& c : cases) {
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (wide ? ", 32-bit numbers" : ", 16-bit numbers"));
      EntryFields fields = c.fields;
      fields.wide_numbers = wide;
      const auto entry = parse_terminfo_entry(compile(fields));
      ASSERT_TRUE(entry.has_value());
      EXPECT_EQ(entry->names, fields.names);
      EXPECT_EQ(entry->has_boolean(kTerminfoBackColorErase), c.bce);
      EXPECT_EQ(entry->has_extended_string("Cs") && entry->has_extended_string("Cr"),
                c.cursor_colour);
      EXPECT_FALSE(entry->has_extended_string("AX")) << "a boolean is not a string";
      if (c.cursor_colour) {
        EXPECT_EQ(entry->extended_string("Cs"), "\x1b]12;%p1%s\a");
      }
      EXPECT_EQ(entry->extended_string("Se"), "") << "absent";
    }
  }
}

TEST(TerminfoEntry, DamagedFilesAreNoEntry) {
  EntryFields fields;
  fields.booleans = {kTerminfoBackColorErase};
  fields.extended_strings = {{"Cs", "x"}, {"Cr", "y"}};
  const std::string good = compile(fields);
  ASSERT_TRUE(parse_terminfo_entry(good).has_value());
  // Cut anywhere within the standard part: no entry, and no read past the end.
  EntryFields standard_only = fields;
  standard_only.extended_strings.clear();
  const std::size_t standard_end = compile(standard_only).size();
  for (std::size_t n = 0; n < standard_end; ++n)
    EXPECT_FALSE(parse_terminfo_entry(good.substr(0, n)).has_value()) << n << " bytes";
  // Cut within the extended part: the standard part still counts.
  for (std::size_t n = standard_end; n < good.size(); ++n) {
    const auto entry = parse_terminfo_entry(good.substr(0, n));
    ASSERT_TRUE(entry.has_value()) << n;
    EXPECT_TRUE(entry->has_boolean(kTerminfoBackColorErase));
  }
  std::string wrong_magic = good;
  wrong_magic[0] = 0x1b;
  EXPECT_FALSE(parse_terminfo_entry(wrong_magic).has_value());
  std::string negative_count = good;
  negative_count[4] = '\xff';
  negative_count[5] = '\xff';
  EXPECT_FALSE(parse_terminfo_entry(negative_count).has_value());
  EXPECT_FALSE(parse_terminfo_entry("#!/bin/sh\necho not an entry\n").has_value());
}

// An environment of the test's own making.
struct FakeEnvironment {
  std::map<std::string, std::string> vars;
  EnvironmentLookup lookup() const {
    return [this](const char* name) -> const char* {
      const auto it = vars.find(name);
      return it == vars.end() ? nullptr : it->second.c_str();
    };
  }
};

void install_entry(const std::filesystem::path& file, bool bce) {
  std::filesystem::create_directories(file.parent_path());
  EntryFields fields;
  fields.names = file.filename().string() + "|test";
  if (bce) fields.booleans = {kTerminfoBackColorErase};
  std::ofstream(file, std::ios::binary) << compile(fields);
}

TEST(TerminfoEntry, TheFirstFolderThatHoldsTheNameWins) {
  const TempDir dir;
  const auto root = dir.path();
  install_entry(root / "own/f/fancy", true);
  install_entry(root / "home/.terminfo/f/fancy", false);
  install_entry(root / "home/.terminfo/p/plain", false);
  install_entry(root / "dirs1/68/hexed", true);  // the hexadecimal layout
  install_entry(root / "dirs2/p/plain", true);
  FakeEnvironment env;
  env.vars = {{"TERMINFO", (root / "own").string()},
              {"HOME", (root / "home").string()},
              {"TERMINFO_DIRS", (root / "dirs1").string() + "::" + (root / "dirs2").string()}};
  const auto lookup = env.lookup();

  const std::vector<std::string> dirs = terminfo_directories(lookup);
  const std::vector<std::string> expected = {
      (root / "own").string(),   (root / "home/.terminfo").string(),
      (root / "dirs1").string(), "/usr/share/terminfo",
      (root / "dirs2").string(), "/etc/terminfo",
      "/lib/terminfo",           "/usr/share/terminfo"};
  EXPECT_EQ(dirs, expected);

  struct Case {
    const char* term;
    bool found;
    bool bce;
  } const cases[] = {
      {"fancy", true, true},   // $TERMINFO before ~/.terminfo
      {"plain", true, false},  // ~/.terminfo before $TERMINFO_DIRS
      {"hexed", true, true},     {"missing-here", false, false},
      {"", false, false},        {"../own/f/fancy", false, false},
      {"f/fancy", false, false}, {"..", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const auto entry = load_terminfo_entry(c.term, lookup);
    ASSERT_EQ(entry.has_value(), c.found);
    if (entry) {
      EXPECT_EQ(entry->has_boolean(kTerminfoBackColorErase), c.bce);
    }
  }
}

// A FIFO, a device or a folder at an entry's place is no entry: it is
// passed over at once (a FIFO with no writer would wait for one for ever),
// and the next folder's file is read. Run in a child with a time limit, so
// that a reader that waits is a failure and not a hung test.
TEST(TerminfoEntry, AFifoOrADeviceAtAnEntrysPlaceIsPassedOver) {
  const TempDir dir;
  const auto root = dir.path();
  std::filesystem::create_directories(root / "own/f");
  std::filesystem::create_directories(root / "own/d");
  ASSERT_EQ(::mkfifo((root / "own/f/fifo-term").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", root / "own/d/device-term");
  std::filesystem::create_directories(root / "own/f/folder-term");
  for (const char* term : {"fifo-term", "device-term", "folder-term"})
    install_entry(root / "dirs" / std::string(1, term[0]) / term, true);
  FakeEnvironment env;
  env.vars = {{"TERMINFO", (root / "own").string()}, {"TERMINFO_DIRS", (root / "dirs").string()}};
  const auto lookup = env.lookup();

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(5);
    int found = 0;
    for (const char* term : {"fifo-term", "device-term", "folder-term"}) {
      const auto entry = load_terminfo_entry(term, lookup);
      if (entry && entry->has_boolean(kTerminfoBackColorErase)) ++found;
    }
    ::_exit(found);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the reader waited on a FIFO (status " << status << ")";
  EXPECT_EQ(WEXITSTATUS(status), 3) << "entries found in the next folder";
}

// The system's own entries, read by this reader and by ncurses' infocmp:
// both must agree about bce and the cursor colour's strings.
TEST(TerminfoEntry, AgreesWithInfocmpOnTheSystemsEntries) {
  if (std::system("infocmp -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "infocmp is not installed";
  const FakeEnvironment env;  // only the system's folders
  int compared = 0;
  for (const char* term : {"xterm", "xterm-256color", "screen", "screen-256color", "tmux-256color",
                           "rxvt-unicode-256color", "linux", "vt100", "st-256color", "vte-256color",
                           "alacritty", "dumb"}) {
    const auto entry = load_terminfo_entry(term, env.lookup());
    const std::string command = std::string("infocmp -x -1 ") + term + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      text.append(buffer, n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      EXPECT_FALSE(entry.has_value()) << term << ": infocmp knows no such entry";
      continue;
    }
    ASSERT_TRUE(entry.has_value()) << term;
    ++compared;
    EXPECT_EQ(entry->has_boolean(kTerminfoBackColorErase),
              text.find("\n\tbce,\n") != std::string::npos)
        << term;
    EXPECT_EQ(entry->has_extended_string("Cs"), text.find("\n\tCs=") != std::string::npos) << term;
  }
  EXPECT_GT(compared, 3) << "too few of the entries are installed to compare";
}

TEST(LocaleCharset, OnlyUtf8NamesAreUtf8) {
  struct Case {
    const char* name;
    bool utf8;
  } const cases[] = {
      {"C.UTF-8", true},
      {"en_US.UTF-8", true},
      {"en_US.utf8", true},
      {"de_DE.UTF-8@euro", true},
      {"UTF-8", true},
      {"ja_JP.Utf-8", true},
      {"C", false},
      {"POSIX", false},
      {"", false},
      {"en_US", false},
      {"fr_FR.ISO-8859-1", false},
      {"ru_RU.KOI8-R", false},
      {"en_US.UTF-16", false},
      {"de_DE@euro", false},
      {"utf8x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(locale_name_is_utf8(c.name), c.utf8) << c.name;
}

TEST(LocaleCharset, LcAllThenLcCtypeThenLang) {
  struct Case {
    std::map<std::string, std::string> vars;
    bool utf8;
  } const cases[] = {
      {{}, false},  // nothing set is the C locale
      {{{"LANG", "en_US.UTF-8"}}, true},
      {{{"LANG", "en_US.UTF-8"}, {"LC_CTYPE", "C"}}, false},
      {{{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}, true},
      {{{"LC_ALL", "C"}, {"LC_CTYPE", "C.UTF-8"}, {"LANG", "C.UTF-8"}}, false},
      {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_CTYPE", "C"}}, true},
      {{{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "C.UTF-8"}}, true},  // empty is unset
      {{{"LC_ALL", "POSIX"}}, false},
  };
  for (const Case& c : cases) {
    FakeEnvironment env;
    env.vars = c.vars;
    std::string trace;
    for (const auto& [k, v] : c.vars) trace += k + "=" + v + " ";
    EXPECT_EQ(locale_is_utf8(env.lookup()), c.utf8) << trace;
  }
}

TEST(TerminalTraits, DecidedFromTermItsEntryAndTheLocale) {
  const TempDir dir;
  install_entry(dir.path() / "db/w/with-bce", true);
  install_entry(dir.path() / "db/w/without-bce", false);
  install_entry(dir.path() / "db/x/xterm-test", false);
  {
    std::filesystem::create_directories(dir.path() / "db/c");
    EntryFields fields;
    fields.names = "colour-cursor|test";
    fields.booleans = {kTerminfoBackColorErase};
    fields.extended_strings = {{"Cr", "\x1b]112\a"}, {"Cs", "\x1b]12;%p1%s\a"}};
    std::ofstream(dir.path() / "db/c/colour-cursor", std::ios::binary) << compile(fields);
  }
  struct Case {
    const char* term;  // nullptr: TERM not set
    bool bce;
    bool cursor_colour;
  } const cases[] = {
      {"with-bce", true, false},
      {"without-bce", false, false},
      {"colour-cursor", true, true},
      {"xterm-test", false, true},  // a family known to take it, whatever its entry says
      {"no-such-terminal", false, false},
      {"", false, false},
      {nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term == nullptr ? "unset" : c.term);
    FakeEnvironment env;
    env.vars["TERMINFO_DIRS"] = (dir.path() / "db").string();
    env.vars["LANG"] = "C.UTF-8";
    if (c.term != nullptr) env.vars["TERM"] = c.term;
    const TerminalTraits traits = traits_from_environment(env.lookup());
    EXPECT_EQ(traits.erases_in_current_colour, c.bce);
    EXPECT_EQ(traits.sets_cursor_colour, c.cursor_colour);
    EXPECT_TRUE(traits.utf8);
    env.vars["LANG"] = "C";
    EXPECT_FALSE(traits_from_environment(env.lookup()).utf8);
  }
}

// What is asked and given back of the cursor, terminal by terminal: the
// style asked where the terminal answers DECRQSS or drops it silently, and
// else given back by terminfo's Se (urxvt's, which has none, by its own
// default, a steady block); the colour reset with OSC 112 where
// that works, and elsewhere asked where the terminal answers OSC 12 ; ?
// or ignores it.
// Inside tmux (TMUX set) the pane's own come back with OSC 112 and the
// default style; inside GNU screen (STY set) the colour goes through its
// passthrough, nothing is asked in a DCS, which screen would print, and
// the default style stands for its terminal's own where no Se names one.
TEST(TerminalTraits, TheCursorsQuestionsAndGiveBacksByTerminal) {
  const TempDir dir;
  auto install = [&](const std::string& name, const char* se, bool colour) {
    std::filesystem::create_directories(dir.path() / "db" / name.substr(0, 1));
    EntryFields fields;
    fields.names = name + "|test";
    fields.booleans = {kTerminfoBackColorErase};
    if (colour) fields.extended_strings = {{"Cr", "\x1b]112\a"}, {"Cs", "\x1b]12;%p1%s\a"}};
    if (se != nullptr) fields.extended_strings.emplace_back("Se", se);
    std::ofstream(dir.path() / "db" / name.substr(0, 1) / name, std::ios::binary)
        << compile(fields);
  };
  install("xterm-256color", "\x1b[2 q", true);
  install("rxvt-unicode-256color", nullptr, false);
  install("st-256color", "\x1b[2 q", false);
  install("alacritty", "\x1b[0 q", true);
  install("screen", nullptr, false);
  install("screen.xterm-256color", "\x1b[2 q", true);
  install("linux", nullptr, false);
  install("odd-se", "\x1b[%p1%d q", false);
  struct Case {
    const char* term;
    const char* tmux;  // nullptr: not set
    const char* sty;
    bool asks_style, asks_colour, sets, resets, through_screen;
    int style_reset;
    bool lf_enter;
    bool draws_mark;  // the typed-line cursor drawn as a cell
  } const cases[] = {
      {"xterm-256color", nullptr, nullptr, true, false, true, true, false, 2, false, false},
      {"rxvt-unicode-256color", nullptr, nullptr, true, true, true, false, false, 2, false, true},
      {"st-256color", nullptr, nullptr, true, true, true, false, false, 2, false, false},
      {"alacritty", nullptr, nullptr, true, false, true, true, false, 0, true, false},
      {"linux", nullptr, nullptr, false, false, false, false, false, -1, false, false},
      {"odd-se", nullptr, nullptr, false, false, false, false, false, -1, false, false},
      {"no-such-terminal", nullptr, nullptr, false, false, false, false, false, -1, false, false},
      {"screen", nullptr, "1.pts-0.host", false, true, true, false, true, 0, false, false},
      {"screen.xterm-256color", nullptr, "1.x", false, true, true, false, true, 2, false, false},
      {"screen", "/tmp/tmux-0/default,1,0", nullptr, true, false, true, true, false, 0, false,
       false},
      // Both set: the program may talk to either, so only what both take.
      {"screen", "/tmp/tmux-0/default,1,0", "1.x", false, false, true, true, false, 0, false,
       false},
      {"screen", nullptr, nullptr, false, false, false, false, false, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.tmux ? " in tmux" : "") + (c.sty ? " in screen" : ""));
    FakeEnvironment env;
    env.vars["TERMINFO_DIRS"] = (dir.path() / "db").string();
    env.vars["TERM"] = c.term;
    if (c.tmux != nullptr) env.vars["TMUX"] = c.tmux;
    if (c.sty != nullptr) env.vars["STY"] = c.sty;
    const TerminalTraits traits = traits_from_environment(env.lookup());
    EXPECT_EQ(traits.asks_cursor_style, c.asks_style);
    EXPECT_EQ(traits.asks_cursor_colour, c.asks_colour);
    EXPECT_EQ(traits.sets_cursor_colour, c.sets);
    EXPECT_EQ(traits.resets_cursor_colour, c.resets);
    EXPECT_EQ(traits.cursor_colour_through_screen, c.through_screen);
    EXPECT_EQ(traits.cursor_style_reset, c.style_reset);
    EXPECT_EQ(traits.keypad_enter_is_lf, c.lf_enter);
    EXPECT_EQ(traits.draws_cursor_mark, c.draws_mark);
  }
}

TEST(TerminalTraits, CursorColourFamilies) {
  for (const char* term :
       {"xterm", "xterm-256color", "xterm-kitty", "rxvt-unicode-256color", "st", "st-256color",
        "stterm-256color", "mlterm", "alacritty", "foot", "tmux-256color", "vte-256color"})
    EXPECT_TRUE(terminal_family_sets_cursor_colour(term)) << term;
  for (const char* term : {"linux", "screen", "screen-256color", "screen.xterm-256color", "vt100",
                           "dumb", "sterm", "xtermish", ""})
    EXPECT_FALSE(terminal_family_sets_cursor_colour(term)) << term;
}

}  // namespace
}  // namespace addon

namespace addon {
namespace {

// Blinking is left to the terminal where its entry names the attribute
// ("blink", the 27th standard string), unless the terminal is one known to
// draw it otherwise; everywhere else the program blinks text itself.
TEST(TerminalTraits, BlinkingLeftToTheTerminalOnlyWhereItBlinks) {
  const TempDir dir;
  auto install = [&](const std::string& name, bool blink) {
    const auto file = dir.path() / "db" / name.substr(0, 1) / name;
    std::filesystem::create_directories(file.parent_path());
    EntryFields fields;
    fields.names = name + "|test";
    if (blink) {
      fields.strings.resize(kTerminfoEnterBlinkMode);
      fields.strings.emplace_back("\x1b[5m");
    }
    std::ofstream(file, std::ios::binary) << compile(fields);
  };
  for (const char* name : {"xterm-test", "st-256color", "screen", "rxvt-unicode-256color",
                           "xterm-kitty", "alacritty", "kitty"})
    install(name, true);
  install("no-blink", false);
  struct Case {
    const char* term;
    bool shows_blinking;
  } const cases[] = {
      {"xterm-test", true},
      {"st-256color", true},
      {"screen", true},
      {"no-blink", false},               // the entry names no blinking
      {"rxvt-unicode-256color", false},  // a bright background instead
      {"xterm-kitty", false},
      {"kitty", false},
      {"alacritty", false},  // ignored
      {"no-such-terminal", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    FakeEnvironment env;
    env.vars["TERMINFO_DIRS"] = (dir.path() / "db").string();
    env.vars["TERM"] = c.term;
    EXPECT_EQ(traits_from_environment(env.lookup()).shows_blinking, c.shows_blinking);
  }
  // The strings of an entry are read in their order, absent ones included.
  EntryFields fields;
  fields.strings = {"a", "b"};
  const auto entry = parse_terminfo_entry(compile(fields));
  ASSERT_TRUE(entry.has_value());
  EXPECT_TRUE(entry->has_string(1));
  EXPECT_FALSE(entry->has_string(kTerminfoEnterBlinkMode));
}

}  // namespace
}  // namespace addon
