// The console of the running program: the console functions and the
// program ends act on the one installed as current, and the failure
// report names the program's module.
#pragma once

#include <string>
#include <string_view>

namespace addon {

class Console;

// The console installed by the program run, or nullptr outside one.
Console* current_console();
// The current console; a call outside a program run is a programming
// error and throws std::logic_error.
Console& active_console();

// Installs a console and the program's module name for the lifetime of the
// object, restoring what was installed before.
class ConsoleInstallation {
 public:
  ConsoleInstallation(Console& console, std::string_view module_name);
  ~ConsoleInstallation();
  ConsoleInstallation(const ConsoleInstallation&) = delete;
  ConsoleInstallation& operator=(const ConsoleInstallation&) = delete;

 private:
  Console* previous_console_;
  std::string previous_module_;
};

// The 8-character module name of the failure report ("SUBEDIT "), and the
// program's name in it without the padding ("SUBEDIT").
const std::string& module_name();
std::string_view program_name();

}  // namespace addon
