// How a failure code of the operating system's file calls becomes the
// error number that the program ends with, and the few codes the file
// layer acts on. Each platform sorts its own codes in a table of rows
// (system_error_rows) with a row for every other code
// (system_error_fallback), and names the codes that the file layer checks
// one by one; the lookups in the table are made here, once.
#pragma once

#include <span>

#include "errors/message_table.h"
#include "platform/file_calls.h"

namespace addon {

enum class FileOperation {
  kOpen,    // opening a file that exists, in any access mode
  kCreate,  // creating a missing file
  kRead,
  kWrite,
  kClose,
};

// The error number for a failure met by operation.
int error_number_for(FileOperation operation, SystemError code);

// One row of a platform's table of failure codes: the error number that
// each operation ends with, whether an open so refused is tried again with
// less access, and whether the code is a sharing or lock conflict with
// another program.
struct SystemErrorRow {
  SystemError code;
  int open;
  int create;
  int read;
  int write;
  int close;
  bool access_refusal;
  bool sharing_conflict = false;

  int number_for(FileOperation operation) const;
};

// A row whose code gives the same error number for every operation.
constexpr SystemErrorRow same_for_every_operation(SystemError code, int number,
                                                  bool access_refusal = false) {
  return SystemErrorRow{code, number, number, number, number, number, access_refusal};
}

// A sharing or lock conflict: "Permission denied" for every operation, and
// an open so refused is tried again with less access, which the other
// program may share.
constexpr SystemErrorRow sharing_conflict_row(SystemError code) {
  constexpr int kDenied = error::kPermissionDenied;
  return SystemErrorRow{code, kDenied, kDenied, kDenied, kDenied, kDenied, true, true};
}

// The platform's table: every code that has a row, and the row of any other
// code.
std::span<const SystemErrorRow> system_error_rows();
const SystemErrorRow& system_error_fallback();

// An open refused for lack of access or by a sharing or lock conflict:
// tried again with less access (read-write, then write-only, then
// read-only).
bool is_access_refusal(SystemError code);
// Another program holds the file or its bytes and does not share them.
bool is_sharing_conflict(SystemError code);

// The platform's own checks of single codes.
// The name does not exist (the directory part does).
bool is_missing_file(SystemError code);
// The name exists already (a create that lost a race).
bool is_existing_file(SystemError code);
// A read or write that the handle was not opened for.
bool is_handle_refusal(SystemError code);

}  // namespace addon
