/*
 * Prints the current frequency level or stores another one, depending on whether --set is among
 * the options. check_script must have accepted the options first, because run_script takes the
 * lack of a level to mean that the current one is to be shown. Storing goes through the steps
 * declared in freqgen.h, with a check of the fetched group between reading and writing.
 */
#include "freqgen_script.h"

#include "freqgen.h"
#include "frequency_levels.h"
#include "run/script_run.h"

namespace freqgen {
namespace {

constexpr std::string_view kProgramName = "FREQGEN";

// Returns a view into the same characters, so the text must outlive it. For "  ab " the first and
// last non-blanks are at 2 and 3, giving length 3 - 2 + 1 = 2.
std::string_view without_padding(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Text of blanks only has no last non-blank either, so it ends here as empty.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

const addon::GivenOption* find_given(std::span<const addon::GivenOption> options,
                                     std::string_view name) {
  for (const addon::GivenOption& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The chosen level's group must hold the level's code: a byte table that
// is short or damaged would store another frequency than the one asked for.
void store_level(const FrequencyLevel& level) {
  // This leaves the settings file open, and write_level_group needs it open, so nothing may close
  // it in between. A mismatch throws before anything is written.
  const addon::ByteGroup group = fetch_level_group(level);
  if (addon::group_value(group) != level.code) {
    throw addon::ScriptFailure{std::string(kSettingsFile),
                               "the byte table does not hold " + std::to_string(level.code) +
                                   " at position " + std::to_string(level.code + 1)};
  }
  write_level_group(group);
}

}  // namespace

std::string check_script(std::span<const addon::GivenOption> options) {
  int shows = 0;
  int sets = 0;
  for (const addon::GivenOption& option : options) {
    if (option.name == "--show") ++shows;
    if (option.name == "--set") ++sets;
  }
  if (shows > 0 && sets > 0) return "'--show' and '--set' go separately";
  if (shows > 1) return "'--show' is given twice";
  if (sets > 1) return "'--set' is given twice";
  // Looking at the first --set is enough, since more than one has been refused above.
  if (const addon::GivenOption* set = find_given(options, "--set");
      set != nullptr && level_by_key(set->value) == nullptr) {
    return "'--set' takes a digit 0 to 9, not " + addon::quoted_argument(set->value);
  }
  return {};
}

std::string level_line(int code) {
  const FrequencyLevel* level = level_by_code(code);
  if (level == nullptr) return "-\tnone of the ten\n";
  std::string line(1, level->key);
  line += '\t';
  line += without_padding(level->status_text);
  line += '\n';
  return line;
}

int run_script(std::span<const addon::GivenOption> options, std::string_view folder) {
  return run_script(options, folder, addon::system_file_calls());
}

int run_script(std::span<const addon::GivenOption> options, std::string_view folder,
               const addon::FileSystemCalls& calls) {
  const addon::GivenOption* set = find_given(options, "--set");
  // A wrong digit would also give nullptr and be taken for a request to show the level;
  // check_script has ruled that out.
  const FrequencyLevel* level = set != nullptr ? level_by_key(set->value) : nullptr;
  return addon::run_script_form(
      kProgramName, folder,
      [&](std::string& output) {
        if (level == nullptr) {
          output = level_line(read_current_code());
          return;
        }
        store_level(*level);
      },
      calls);
}

}  // namespace freqgen
