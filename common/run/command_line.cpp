/*
 * Turns the arguments into one request, then answers it on the spot or starts the program, in the
 * folder the user named if there is one. program_main drives this: read_command_line sorts the
 * arguments without touching the file system, folder_for_path then looks at the path, and only
 * after that is the folder entered. A refusal travels back as a problem text, which program_main
 * prints to standard error and turns into the wrong-argument status. Arguments repeated in the
 * texts built here go through quoted_argument first.
 */
#include "run/command_line.h"

#include <cstdio>
#include <string>

#include "platform/command_line_places.h"
#include "platform/file_calls.h"
#include "project_version.h"
#include "run/module_name.h"
#include "text/ascii_case.h"

namespace addon {

namespace {

// Nothing to be done when standard error has gone: the exit status says
// the same either way.
void print_to_errors(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// With kDashesOnly, "/?" is no request and read_command_line takes it as a path.
bool is_usage_request(std::string_view a, HelpForms forms) {
  return a == "-h" || a == "--help" || (forms == HelpForms::kWithSlashQuestion && a == "/?");
}

// The whole argument must match, letter case included, so a value joined on with "=" makes the
// option unknown. The result points into the caller's span; null means no match.
const ScriptOption* find_option(std::span<const ScriptOption> options, std::string_view name) {
  for (const ScriptOption& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Starts from a fresh answer, so options and a path gathered before the mistake are dropped.
CommandLineAnswer wrong(std::string problem) {
  CommandLineAnswer answer;
  answer.request = CommandLineRequest::kWrongArgument;
  answer.problem = std::move(problem);
  return answer;
}

// Whether the folder holds an entry of that name in any letter case.
bool has_entry_ignoring_case(const std::string& folder, std::string_view name) {
  bool found = false;
  const SystemError error = system_file_calls().scan_directory(
      folder.empty() ? std::string(".") : folder,
      [&](std::string_view entry) { found = found || equal_ignoring_ascii_case(entry, name); });
  // A listing that failed part-way counts as not found, even if the name had already turned up.
  return error == 0 && found;
}

// "Randplan.fil or TPN.fil".
std::string names_text(std::span<const std::string_view> names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += " or ";
    text += names[i];
  }
  return text;
}

// How many bytes of a well-formed UTF-8 sequence start at text[at] (no
// overlong form, no surrogate, nothing above U+10FFFF), and the code point
// it stands for; 0 when none does.
std::size_t utf8_sequence(std::string_view text, std::size_t at, char32_t& code) {
  // The bytes E2 82 AC show the steps: the lead leaves 2, the next byte makes 0x82, the last
  // 0x20AC, and the length is 3. The code is meaningful only when the result is not 0.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1FU, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0FU, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07U, least = 0x10000;
  } else {
    // ASCII ends here too, so 0 does not mean malformed text; quoted_argument handles such a byte
    // by itself.
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0U) != 0x80U) return 0;
    code = (code << 6) | (byte(i) & 0x3FU);
  }
  // The lead byte alone does not rule these out: E0 80 80 would give 0, below 0x800, and F4 90 80
  // 80 would give 0x110000.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

HelpForms platform_help_forms() {
  return takes_slash_question_help() ? HelpForms::kWithSlashQuestion : HelpForms::kDashesOnly;
}

// A mistake returns at once and so outranks a help or version request, even one that came earlier.
CommandLineAnswer read_command_line(std::span<const std::string> arguments,
                                    std::span<const ScriptOption> script_options, HelpForms forms) {
  CommandLineAnswer answer;
  std::string_view first_request;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    const bool is_request = is_usage_request(a, forms) || a == "--version";
    if (is_request) {
      if (first_request.empty()) {
        // The first request decides: "--version --help" shows the version.
        first_request = a;
        answer.request =
            a == "--version" ? CommandLineRequest::kVersion : CommandLineRequest::kUsage;
      }
      continue;
    }
    // Anything else that starts with a dash is an option: one of the
    // program's, or unknown. "-" alone is a name.
    if (a.size() > 1 && a[0] == '-') {
      const ScriptOption* option = find_option(script_options, a);
      if (option == nullptr) return wrong("unknown argument " + quoted_argument(a));
      GivenOption given{option->name, {}};
      if (option->takes_value) {
        if (i + 1 == arguments.size()) return wrong(quoted_argument(a) + " needs a value");
        // The next argument is the value whatever it looks like, even "--help" or another option;
        // stepping i keeps the loop from reading it again.
        given.value = arguments[++i];
      }
      // An option given twice is stored twice, in the order of the command line.
      answer.options.push_back(std::move(given));
      continue;
    }
    // The flag is tested, not the text: an empty argument also counts as the one path.
    if (answer.path_given) return wrong("one folder or file only, not also " + quoted_argument(a));
    answer.path_given = true;
    answer.path = a;
  }
  // Checked only after the loop, because the other arguments may stand before or after the
  // request.
  if (!first_request.empty()) {
    if (answer.path_given || !answer.options.empty())
      return wrong(quoted_argument(first_request) + " goes with no other argument");
    return answer;
  }
  if (!answer.options.empty()) answer.request = CommandLineRequest::kScript;
  return answer;
}

// An empty problem means success. The folder may then still be empty, for a bare data file name,
// and the caller stays where it is. "data/Randplan.fil" splits into "data/" and "Randplan.fil".
FolderChoice folder_for_path(const std::string& path,
                             std::span<const std::string_view> data_files) {
  std::size_t name_start = path.size();
  while (name_start > 0 && !ends_folder_part(path[name_start - 1])) --name_start;
  const std::string_view name = std::string_view(path).substr(name_start);
  // The folder part keeps its separator: "C:\" is the root, "C:" is not.
  const std::string folder = path.substr(0, name_start);
  bool names_data_file = false;
  for (const std::string_view data_file : data_files)
    names_data_file = names_data_file || equal_ignoring_ascii_case(name, data_file);

  switch (path_kind(path)) {
    case PathKind::kFolder: return {path, {}};
    case PathKind::kFile:
      if (names_data_file) return {folder, {}};
      break;
    case PathKind::kOther: break;
    case PathKind::kUnreachable: return {{}, "cannot reach " + quoted_argument(path)};
    case PathKind::kMissing:
      // The programs find their files without regard to letter case, and
      // so does a data file named here: "randplan.fil" for Randplan.fil.
      if (names_data_file && has_entry_ignoring_case(folder, name)) return {folder, {}};
      return {{}, "no such folder or file " + quoted_argument(path)};
  }
  // Reached by a file that is not one of the data files and by a path of another kind.
  return {{}, quoted_argument(path) + " is neither a folder nor " + names_text(data_files)};
}

std::string version_line(std::string_view program_name) {
  std::string line(program_name);
  line += ' ';
  line += kProjectVersion;
  return line;
}

// Makes an argument fit to print on a terminal by replacing control characters. C2 9B is one
// character, U+009B, and becomes a single '?'.
std::string quoted_argument(std::string_view argument) {
  std::string text = "'";
  for (std::size_t i = 0; i < argument.size();) {
    char32_t code = 0;
    if (const std::size_t length = utf8_sequence(argument, i, code); length > 0) {
      // U+0080 to U+009F are the C1 controls written in UTF-8.
      if (code <= 0x9F) {
        text += '?';
      } else {
        text += argument.substr(i, length);
      }
      i += length;
      continue;
    }
    // A byte of no UTF-8 sequence: C0, DEL and the C1 controls of an 8-bit
    // terminal show as '?'; other bytes pass as they are.
    const auto byte = static_cast<unsigned char>(argument[i]);
    text += byte < 0x20 || (byte >= 0x7F && byte <= 0x9F) ? '?' : argument[i];
    ++i;
  }
  text += '\'';
  return text;
}

std::string wrong_argument_line(std::string_view program_name, std::string_view problem) {
  std::string line(program_name);
  line += ": ";
  line += problem;
  line += "; try '";
  line += program_name;
  line += " --help'\n";
  return line;
}

bool write_standard_output(std::string_view text) {
  const bool whole = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // A flush that fails loses what the buffer held.
  const bool flushed = std::fflush(stdout) == 0;
  // The stream's error flag also catches a failure left by an earlier write.
  return whole && flushed && std::ferror(stdout) == 0;
}

void report_output_not_written(std::string_view program_name) {
  print_to_errors(std::string(program_name) + ": standard output could not be written\n");
}

// The program's own name, argv[0], is left out; a null entry becomes an empty argument, so
// positions are kept.
std::vector<std::string> main_arguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] == nullptr ? "" : argv[i]);
  return arguments;
}

int program_main(std::span<const std::string> arguments, const ProgramCommandLine& program) {
  const CommandLineAnswer answer = read_command_line(arguments, program.script_options);
  const ModuleName module(program.module_name);
  const std::string_view name = module.name();
  const auto refuse = [&](std::string_view problem) {
    print_to_errors(wrong_argument_line(name, problem));
    hold_own_window();
    return kWrongArgumentStatus;
  };
  const auto answer_with = [&](std::string_view text) {
    if (write_standard_output(text)) return 0;
    report_output_not_written(name);
    return kNotWrittenStatus;
  };
  switch (answer.request) {
    case CommandLineRequest::kUsage: return answer_with(program.usage);
    case CommandLineRequest::kVersion: return answer_with(version_line(name) + "\n");
    case CommandLineRequest::kWrongArgument: return refuse(answer.problem);
    case CommandLineRequest::kScript:
      // A program without both script calls has no options to offer. The list has a front here,
      // since kScript is set only when an option was given.
      if (program.check_script == nullptr || program.run_script == nullptr)
        return refuse("unknown argument " + quoted_argument(answer.options.front().name));
      // Runs before the folder is entered, so a bad option is refused while the current folder is
      // still the starting one.
      if (std::string problem = program.check_script(answer.options); !problem.empty())
        return refuse(problem);
      break;
    case CommandLineRequest::kRun: break;
  }
  std::string folder;
  if (answer.path_given) {
    const FolderChoice choice = folder_for_path(answer.path, program.data_files);
    if (!choice.problem.empty()) return refuse(choice.problem);
    folder = choice.folder;
    if (!folder.empty() && !enter_folder(folder))
      return refuse("cannot enter the folder " + quoted_argument(folder));
  }
  if (answer.request == CommandLineRequest::kScript) {
    prepare_run_without_screen();
    // The current folder has already changed here, while the folder passed on is still the text
    // from the command line: a relative one must not be applied a second time.
    return program.run_script(answer.options, folder);
  }
  return run_program(program.module_name, program.body);
}

}  // namespace addon
