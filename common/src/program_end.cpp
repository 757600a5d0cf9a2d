// First version of the ends: closes files and leaves the program body.
// The report, the key prompt and the console hand-back come with the console.
#include "addon/program_end.h"

#include "addon/file_table.h"

namespace addon {

[[noreturn]] void raise_error(int error_number, std::source_location where) {
  close_all(where);
  throw ProgramEnd{ProgramEnd::Kind::kFailure, error_number};
}

[[noreturn]] void break_end() {
  close_all();
  throw ProgramEnd{ProgramEnd::Kind::kBreak, 0};
}

[[noreturn]] void end_program() {
  close_all();
  throw ProgramEnd{ProgramEnd::Kind::kNormal, 0};
}

}  // namespace addon
