/*
 * Finds the failure report's text for an error number in a table fixed at compile time. The lookup
 * scans from the front and the first match wins, so row order does not matter while each number
 * has one row. A number without a row gets a fallback text, so the caller needs no check for a
 * missing message.
 */
#include "errors/message_table.h"

#include <algorithm>
#include <array>

namespace addon {
namespace {

struct MessageEntry {
  int error_number;
  std::string_view text;
};

// The MessageTable: every error number that the programs can end with.
constexpr auto kMessageTable = std::to_array<MessageEntry>({
    {error::kIllegalFunctionCall, "Illegal function call"},
    {error::kOverflow, "Overflow"},
    {error::kTypeMismatch, "Type mismatch"},
    {error::kDeviceFault, "Device fault"},
    {error::kBadFileNameOrNumber, "Bad file name or number"},
    {error::kFileAlreadyOpen, "File already open"},
    {error::kDeviceIoError, "Device I/O error"},
    {error::kDiskFull, "Disk full"},
    {error::kInputPastEnd, "Input past end of file"},
    {error::kBadRecordNumber, "Bad record number"},
    {error::kTooManyFiles, "Too many files"},
    {error::kDeviceUnavailable, "Device unavailable"},
    {error::kPermissionDenied, "Permission denied"},
    {error::kDiskNotReady, "Disk not ready"},
    {error::kDiskMediaError, "Disk-media error"},
    {error::kPathFileAccessError, "Path/File access error"},
    {error::kPathNotFound, "Path not found"},
});

constexpr std::string_view kUnprintable = "Unprintable error";

}  // namespace

// The returned view points into a string literal, so it stays valid for the whole run.
std::string_view message_for(int error_number) {
  const auto* entry = std::find_if(
      kMessageTable.begin(), kMessageTable.end(),
      [error_number](const MessageEntry& e) { return e.error_number == error_number; });
  return entry == kMessageTable.end() ? kUnprintable : entry->text;
}

}  // namespace addon
