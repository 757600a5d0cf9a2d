// The console of the running program: the console operations that the
// programs call as free functions (print_line, read_number ...) act on the
// console installed for the run. Only the program run installs one
// (run/run_context.h), for the whole run.
#pragma once

namespace addon {

class Console;

// The console installed for the run; a call outside a program run is a
// programming error and throws std::logic_error.
Console& installed_console();

// Installs a console for the lifetime of the object, restoring what was
// installed before.
class ConsoleInstallation {
 public:
  explicit ConsoleInstallation(Console& console);
  ~ConsoleInstallation();
  ConsoleInstallation(const ConsoleInstallation&) = delete;
  ConsoleInstallation& operator=(const ConsoleInstallation&) = delete;

 private:
  Console* previous_console_;
};

}  // namespace addon
