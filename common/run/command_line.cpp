#include "run/command_line.h"

#include <cstdio>
#include <string>

#include "project_version.h"

namespace addon {

namespace {

// The module name is an 8-character field padded with blanks; the program's
// own name is what stands before the padding.
std::string_view program_name_of(std::string_view module_name) {
  const std::size_t end = module_name.find_last_not_of(' ');
  return end == std::string_view::npos ? module_name : module_name.substr(0, end + 1);
}

void print_to_standard_output(std::string_view text) {
  // Nothing to be done when standard output has gone: the exit status is 0
  // either way.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

CommandLineRequest command_line_request(std::span<const char* const> arguments) {
  for (const char* argument : arguments) {
    const std::string_view a = argument == nullptr ? std::string_view() : argument;
    if (a == "-h" || a == "--help") return CommandLineRequest::kUsage;
    if (a == "--version") return CommandLineRequest::kVersion;
  }
  return CommandLineRequest::kRun;
}

std::string version_line(std::string_view program_name) {
  std::string line(program_name);
  line += ' ';
  line += kProjectVersion;
  return line;
}

int program_main(int argc, const char* const* argv, std::string_view module_name,
                 std::string_view usage, ProgramBody body) {
  const std::span<const char* const> arguments =
      argc > 1 ? std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))
               : std::span<const char* const>();
  switch (command_line_request(arguments)) {
    case CommandLineRequest::kUsage: print_to_standard_output(usage); return 0;
    case CommandLineRequest::kVersion:
      print_to_standard_output(version_line(program_name_of(module_name)) + "\n");
      return 0;
    case CommandLineRequest::kRun: break;
  }
  return run_program(module_name, body);
}

}  // namespace addon
