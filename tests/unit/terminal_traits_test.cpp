// What the POSIX console learns about its terminal: the compiled terminfo
// entry read directly (both formats, the folders searched, damaged files),
// the locale's character set read from the variables' names, and the
// traits decided from them. Every entry here is written by the test.
#include "platform/posix/terminal_traits.h"
#include "platform/posix/terminfo_entry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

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
