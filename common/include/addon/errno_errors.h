// How the errno of a failed operating-system call becomes the error number
// that the program ends with. One table holds every sorting; the error
// number depends on the operation only where the same errno means
// different things (ENOSPC is a full disk for a write, but no room for a
// new directory entry for a create).
#pragma once

#include <span>

namespace addon {

enum class FileOperation {
  kOpen,    // opening a file that exists, in any access mode
  kCreate,  // creating a missing file
  kRead,
  kWrite,
  kClose,
};

// The error number for errno_value met by operation.
int error_for_errno(FileOperation operation, int errno_value);

// Whether an open refused with errno_value is to be tried again with less
// access (read-write, then write-only, then read-only).
bool is_access_refusal(int errno_value);

// One row of the table: the error number per operation.
struct ErrnoErrors {
  int errno_value;
  int open;
  int create;
  int read;
  int write;
  int close;
  bool access_refusal;
};

// Every errno that has a row; any other errno gets the fallback row.
std::span<const ErrnoErrors> errno_error_table();
// The error numbers of an errno that has no row of its own.
const ErrnoErrors& errno_error_fallback();

}  // namespace addon
