// The table of open files. Every read and write is one positioned call
// straight to the operating system: no file data is buffered or cached and
// no file offset is kept between calls. Names are found through the
// table's folder lookup (files/folder_lookup.h).
#include "files/file_table.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "errors/message_table.h"
#include "errors/program_end.h"
#include "platform/system_errors.h"

namespace addon {
namespace {

constexpr int kHighestFileNumber = FileTable::kHighestFileNumber;

bool is_valid_number(int file_number) {
  return file_number >= 1 && file_number <= kHighestFileNumber;
}

struct OpenResult {
  FileHandle handle = kNoFile;
  SystemError error = 0;  // why the last attempt failed
  Access access = Access::kReadWrite;
};

// Read-write, else write-only, else read-only: each weaker mode is tried
// only when the stronger one was refused, for lack of access or because
// another program holds the file and does not share that access. The
// reason kept with the handle, and the reason of a refusal in all three
// modes, is the last refusal that was no such conflict: a conflict only
// counts when every mode met one, and a write refused by a handle that
// only a conflict kept from writing is a plain access error.
OpenResult open_with_fallback(const FileSystemCalls& calls, const std::string& path) {
  static constexpr std::array<Access, 3> kModes{Access::kReadWrite, Access::kWriteOnly,
                                                Access::kReadOnly};
  OpenResult result;
  SystemError plain_refusal = 0;
  for (const Access access : kModes) {
    SystemError error = 0;
    result.handle = calls.open(path, access, error);
    if (result.handle != kNoFile) {
      result.access = access;
      result.error = plain_refusal;
      return result;
    }
    result.error = error;
    if (!is_access_refusal(error)) return result;
    if (!is_sharing_conflict(error)) plain_refusal = error;
  }
  if (plain_refusal != 0) result.error = plain_refusal;
  return result;
}

// Creates a missing file empty, under the name asked for.
void create_empty(const FileSystemCalls& calls, const std::string& path, CallSite where) {
  const SystemError error = calls.create(path);
  // Someone else made it in the meantime: it exists now, which is all that
  // is needed.
  if (error != 0 && !is_existing_file(error)) {
    raise_error(error_number_for(FileOperation::kCreate, error), where);
  }
}

// Closes a handle that is being given up because of another failure; the
// failure already reported wins over anything the close might say.
void close_quietly(const FileSystemCalls& calls, FileHandle handle) { calls.close(handle); }

// The failure that a refused read or write stands for: a handle without the
// access asked for fails for the reason its open was refused that access.
SystemError transfer_error(SystemError refusal, SystemError error) {
  return is_handle_refusal(error) && refusal != 0 ? refusal : error;
}

}  // namespace

FileTable::FileTable(FileSystemCalls calls) : calls_(std::move(calls)) {}

FileTable::~FileTable() {
  for (const Entry& entry : entries_) {
    if (entry.handle != kNoFile) close_quietly(calls_, entry.handle);
  }
}

FileTable::Entry* FileTable::find_open(int file_number) {
  if (!is_valid_number(file_number)) return nullptr;
  Entry& entry = entries_[static_cast<std::size_t>(file_number - 1)];
  return entry.handle != kNoFile ? &entry : nullptr;
}

const FileTable::Entry* FileTable::find_open(int file_number) const {
  return const_cast<FileTable*>(this)->find_open(file_number);
}

void FileTable::open(std::string_view name, int file_number, CallSite where) {
  if (name.empty() || name.find('\0') != std::string_view::npos || !is_valid_number(file_number)) {
    raise_error(error::kBadFileNameOrNumber, where);
  }
  if (find_open(file_number) != nullptr) raise_error(error::kFileAlreadyOpen, where);
  const Entry opened = open_by_name(name, where);
  check_kind(opened.handle, where);
  entries_[static_cast<std::size_t>(file_number - 1)] = opened;
}

FileTable::Entry FileTable::open_by_name(std::string_view name, CallSite where) {
  // The name is looked up in the folder first, also when it is spelled as
  // on disk: another entry differing only in case may be the one that
  // every spelling reaches.
  std::string path(name);
  OpenResult opened;
  NameLookup found = lookup_.find(calls_, path, FolderLookup::Use::kKeptAnswerMayDo);
  if (found.kept) {
    opened = open_with_fallback(calls_, *found.match);
    // The name a kept listing gave has gone (a file system whose stamp did
    // not follow a rename): only a fresh listing can tell where it went.
    if (opened.handle == kNoFile && is_missing_file(opened.error)) {
      lookup_.forget();
      found = lookup_.find(calls_, path, FolderLookup::Use::kFresh);
    }
  }
  if (!found.kept) {
    if (found.error != 0) {
      // A listing that failed (a device failure part-way, say) may have
      // missed the very entry asked for: it ends the program as a failure
      // to reach the file does, and nothing is created.
      if (!is_access_refusal(found.error))
        raise_error(error_number_for(FileOperation::kOpen, found.error), where);
      // A folder that may be entered but not listed still opens a name
      // spelled as on disk. A name missing there may well exist in another
      // case, so nothing is created: the listing's refusal is the open's.
      opened = open_with_fallback(calls_, path);
      if (opened.handle == kNoFile && is_missing_file(opened.error))
        raise_error(error_number_for(FileOperation::kOpen, found.error), where);
    } else {
      // Only a fresh listing that shows no match creates the file.
      if (found.match) {
        path = *found.match;
      } else {
        create_empty(calls_, path, where);
      }
      opened = open_with_fallback(calls_, path);
    }
  }
  if (opened.handle == kNoFile)
    raise_error(error_number_for(FileOperation::kOpen, opened.error), where);
  return Entry{opened.handle, opened.access, opened.error};
}

void FileTable::check_kind(FileHandle handle, CallSite where) {
  // A directory may open read-only; it is no file to read bytes from.
  FileKind kind = FileKind::kRegular;
  if (const SystemError error = calls_.kind(handle, kind); error != 0) {
    close_quietly(calls_, handle);
    raise_error(error_number_for(FileOperation::kOpen, error), where);
  }
  if (kind == FileKind::kDirectory) {
    close_quietly(calls_, handle);
    raise_error(error::kPathFileAccessError, where);
  }
  // Nor is a device, a FIFO or a socket: reading one may never end, and
  // writing one is no change to a data file.
  if (kind == FileKind::kOther) {
    close_quietly(calls_, handle);
    raise_error(error::kDeviceUnavailable, where);
  }
}

void FileTable::drop(Entry& entry) {
  const FileHandle handle = entry.handle;
  entry = Entry{};
  close_quietly(calls_, handle);
}

Bytes FileTable::read_at(int file_number, std::int32_t position, std::size_t count,
                         CallSite where) {
  if (position < 1) raise_error(error::kBadRecordNumber, where);
  const Entry* file = find_open(file_number);
  if (file == nullptr) raise_error(error::kBadFileNameOrNumber, where);

  Bytes bytes(count, 0);
  if (count == 0) return bytes;
  const std::int64_t offset = std::int64_t{position} - 1;
  SystemError error = 0;
  const std::int64_t got = calls_.read_at(file->handle, bytes.data(), count, offset, error);
  if (got < 0)
    raise_error(error_number_for(FileOperation::kRead, transfer_error(file->refusal, error)),
                where);
  // Whatever lies past the end of the file reads as zero bytes.
  for (std::size_t i = static_cast<std::size_t>(got); i < count; ++i) bytes[i] = 0;
  return bytes;
}

void FileTable::write_at(int file_number, std::int32_t position, const Bytes& bytes,
                         CallSite where) {
  if (position < 1) raise_error(error::kBadRecordNumber, where);
  Entry* file = find_open(file_number);
  if (file == nullptr) raise_error(error::kBadFileNameOrNumber, where);
  if (bytes.empty()) return;

  const std::int64_t offset = std::int64_t{position} - 1;
  SystemError error = 0;
  const std::int64_t put = calls_.write_at(file->handle, bytes.data(), bytes.size(), offset, error);
  if (put >= 0 && static_cast<std::size_t>(put) == bytes.size()) return;

  // Fewer bytes than asked means the medium is full. A full medium gives up
  // the file before the report; the bytes that were written stay.
  const int error_number =
      put < 0 ? error_number_for(FileOperation::kWrite, transfer_error(file->refusal, error))
              : error::kDiskFull;
  if (error_number == error::kDiskFull) drop(*file);
  raise_error(error_number, where);
}

void FileTable::flush(int file_number, CallSite where) {
  Entry* file = find_open(file_number);
  if (file == nullptr) raise_error(error::kBadFileNameOrNumber, where);
  if (!calls_.flush) return;
  const SystemError error = calls_.flush(file->handle);
  if (error == 0) return;
  // What the device could not store is reported as the write's failure. The
  // file is given up before the report, so that the end closes nothing
  // that would report the same failure again.
  const int error_number =
      error_number_for(FileOperation::kWrite, transfer_error(file->refusal, error));
  drop(*file);
  raise_error(error_number, where);
}

void FileTable::close_all(CallSite where) {
  // Every entry leaves the table, also one whose close fails; the first
  // failure is reported once all are closed.
  SystemError failed = 0;
  for (Entry& entry : entries_) {
    if (entry.handle == kNoFile) continue;
    const FileHandle handle = entry.handle;
    entry = Entry{};
    if (const SystemError error = calls_.close(handle); error != 0 && failed == 0) {
      failed = error;
    }
  }
  if (failed != 0) raise_error(error_number_for(FileOperation::kClose, failed), where);
}

int FileTable::open_count() const {
  int count = 0;
  for (const Entry& entry : entries_) count += entry.handle != kNoFile ? 1 : 0;
  return count;
}

}  // namespace addon
