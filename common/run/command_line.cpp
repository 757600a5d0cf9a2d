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

// Nothing to be done when the stream has gone: the exit status is the
// same either way.
void print_to(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

CommandLineAnswer read_command_line(std::span<const char* const> arguments, HelpForms forms) {
  CommandLineAnswer answer;
  for (const char* argument : arguments) {
    const std::string_view a = argument == nullptr ? std::string_view() : argument;
    CommandLineRequest request = CommandLineRequest::kUnknownArgument;
    if (a == "-h" || a == "--help" || (forms == HelpForms::kWithSlashQuestion && a == "/?")) {
      request = CommandLineRequest::kUsage;
    } else if (a == "--version") {
      request = CommandLineRequest::kVersion;
    }
    if (request == CommandLineRequest::kUnknownArgument) {
      return CommandLineAnswer{request, a};
    }
    if (answer.request == CommandLineRequest::kRun) answer.request = request;
  }
  return answer;
}

std::string version_line(std::string_view program_name) {
  std::string line(program_name);
  line += ' ';
  line += kProjectVersion;
  return line;
}

std::string unknown_argument_line(std::string_view program_name, std::string_view argument) {
  std::string line(program_name);
  line += ": unknown argument '";
  for (const char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
    line += byte < 0x20 || byte == 0x7F ? '?' : c;
  }
  line += "'; try '";
  line += program_name;
  line += " --help'\n";
  return line;
}

int program_main(int argc, const char* const* argv, std::string_view module_name,
                 std::string_view usage, ProgramBody body) {
  const std::span<const char* const> arguments =
      argc > 1 ? std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))
               : std::span<const char* const>();
  const CommandLineAnswer answer = read_command_line(arguments);
  const std::string_view name = program_name_of(module_name);
  switch (answer.request) {
    case CommandLineRequest::kUsage: print_to(stdout, usage); return 0;
    case CommandLineRequest::kVersion: print_to(stdout, version_line(name) + "\n"); return 0;
    case CommandLineRequest::kUnknownArgument:
      print_to(stderr, unknown_argument_line(name, answer.unknown));
      return kUnknownArgumentStatus;
    case CommandLineRequest::kRun: break;
  }
  return run_program(module_name, body);
}

}  // namespace addon
