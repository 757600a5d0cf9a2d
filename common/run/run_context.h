// What lives for one program run, made by the run and owned by it from
// the body's start to the end it comes to: the console on the run's
// terminal, the table of open files (with the file calls it uses and the
// folder listings it keeps) and the module name of the failure report.
//
// The programs' straight-line code calls the console and file operations
// as free functions (print_line, read_number, open_binary,
// read_byte_value ...). Those reach the run's objects through what the run
// installed: while a RunContext lives, its console is the installed
// console (console/console_session.h) and its table the installed file
// table (files/file_operations.h). A RunContext is the only thing that installs
// a console.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/console_session.h"
#include "files/file_operations.h"
#include "files/file_table.h"
#include "run/module_name.h"

namespace addon {

class RunContext {
 public:
  RunContext(TerminalPort& port, std::string_view module_name, FileSystemCalls calls);
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  Console& console() { return console_; }
  FileTable& files() { return files_; }
  // The 8-character module name of the failure report ("SUBEDIT ").
  const std::string& module_field() const { return module_.field(); }

 private:
  ModuleName module_;
  Console console_;
  FileTable files_;
  // Last, so that they go first: nothing reaches the objects once gone.
  ConsoleInstallation console_installed_;
  FileTableInstallation files_installed_;
};

}  // namespace addon
