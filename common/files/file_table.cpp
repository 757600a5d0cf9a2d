// The table of open files and the four file operations. Every read and
// write is one positioned call straight to the operating system: no file
// data is buffered or cached and no file offset is kept between calls.
// Only the matches of a folder's listing are kept, while the folder is
// unchanged, and only as hints: a kept match that no longer opens, and a
// name about to be created, are looked up in a fresh listing.
#include "files/file_table.h"

#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "errors/message_table.h"
#include "errors/program_end.h"
#include "platform/system_errors.h"

namespace addon {
namespace {

constexpr int kHighestFileNumber = FileTable::kHighestFileNumber;

using OpenFile = FileTable::Entry;
using ListingAnswers = FileTable::ListingAnswers;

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

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// What a name lookup found: the entry to open, none (the file is missing),
// or the failure that kept the directory from being listed in full.
struct Lookup {
  std::optional<std::string> match;
  SystemError error = 0;
  // The match comes from a kept listing: a hint, true only as far as the
  // directory's stamp follows its entries.
  bool kept = false;
};

std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// Every entry of the directory whose name matches wanted without regard to
// ASCII letter case; of several, the one whose name sorts first byte by
// byte, so that every spelling of a name, in every program, reaches the
// same file whatever order the directory lists its entries in.
Lookup list_for(const FileSystemCalls& calls, const std::string& directory,
                const std::string& wanted) {
  Lookup found;
  found.error = calls.scan_directory(directory, [&](std::string_view name) {
    if (equal_ignoring_ascii_case(name, wanted) && (!found.match || name < *found.match))
      found.match = std::string(name);
  });
  if (found.error != 0) found.match.reset();
  return found;
}

enum class ListingUse { kKeptAnswerMayDo, kFresh };

// The entry that the last part of path names without regard to ASCII
// letter case. The matches of the last listings of a directory are kept
// while its stamp stays the same: a pass of the editor opens its file 30
// times, and a folder may hold many thousands of entries. Only matches are
// kept: a name found missing is listed again before it is created. Only
// the last part is matched this way; a directory part is taken as it is
// written.
Lookup find_ignoring_case(const FileSystemCalls& calls, ListingAnswers& kept,
                          const std::string& path, ListingUse use) {
  const std::size_t slash = path.rfind('/');
  const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string wanted = path.substr(prefix.size());
  if (wanted.empty()) return {};
  const std::string directory = prefix.empty() ? std::string(".") : prefix;
  const std::string key = folded(wanted);

  DirectoryStamp stamp;
  const auto& stamp_of = calls.directory_stamp;
  const bool stamped = stamp_of && stamp_of(directory, stamp) == 0;
  const bool same = stamped && kept.directory == directory && kept.stamp == stamp;
  if (same && use == ListingUse::kKeptAnswerMayDo) {
    if (auto it = kept.by_folded_name.find(key); it != kept.by_folded_name.end()) {
      Lookup hint;
      hint.match = prefix + it->second;
      hint.kept = true;
      return hint;
    }
  }
  Lookup found = list_for(calls, directory, wanted);
  if (found.error != 0) return found;
  if (stamped && stamp.settled) {
    if (!same) kept = ListingAnswers{directory, stamp, {}};
    if (found.match) {
      kept.by_folded_name[key] = *found.match;
    } else {
      kept.by_folded_name.erase(key);
    }
  }
  if (found.match) found.match = prefix + *found.match;
  return found;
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
SystemError transfer_error(const OpenFile& file, SystemError error) {
  return is_handle_refusal(error) && file.refusal != 0 ? file.refusal : error;
}

FileTable* g_installed = nullptr;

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

  // The name is looked up in the directory first, also when it is spelled
  // as on disk: another entry differing only in case may be the one that
  // every spelling reaches.
  std::string path(name);
  OpenResult opened;
  Lookup found = find_ignoring_case(calls_, listing_answers_, path, ListingUse::kKeptAnswerMayDo);
  if (found.kept) {
    opened = open_with_fallback(calls_, *found.match);
    // The name a kept listing gave has gone (a file system whose stamp did
    // not follow a rename): only a fresh listing can tell where it went.
    if (opened.handle == kNoFile && is_missing_file(opened.error)) {
      listing_answers_ = ListingAnswers{};
      found = find_ignoring_case(calls_, listing_answers_, path, ListingUse::kFresh);
    }
  }
  if (!found.kept) {
    if (found.error != 0) {
      // A listing that failed (a device failure part-way, say) may have
      // missed the very entry asked for: it ends the program as a failure
      // to reach the file does, and nothing is created.
      if (!is_access_refusal(found.error))
        raise_error(error_number_for(FileOperation::kOpen, found.error), where);
      // A directory that may be entered but not listed still opens a name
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

  // A directory may open read-only; it is no file to read bytes from.
  FileKind kind = FileKind::kRegular;
  if (const SystemError error = calls_.kind(opened.handle, kind); error != 0) {
    close_quietly(calls_, opened.handle);
    raise_error(error_number_for(FileOperation::kOpen, error), where);
  }
  if (kind == FileKind::kDirectory) {
    close_quietly(calls_, opened.handle);
    raise_error(error::kPathFileAccessError, where);
  }
  // Nor is a device, a FIFO or a socket: reading one may never end, and
  // writing one is no change to a data file.
  if (kind == FileKind::kOther) {
    close_quietly(calls_, opened.handle);
    raise_error(error::kDeviceUnavailable, where);
  }

  entries_[static_cast<std::size_t>(file_number - 1)] =
      Entry{opened.handle, opened.access, opened.error};
}

Bytes FileTable::read_at(int file_number, std::int32_t position, std::size_t count,
                         CallSite where) {
  if (position < 1) raise_error(error::kBadRecordNumber, where);
  const OpenFile* file = find_open(file_number);
  if (file == nullptr) raise_error(error::kBadFileNameOrNumber, where);

  Bytes bytes(count, 0);
  if (count == 0) return bytes;
  const std::int64_t offset = std::int64_t{position} - 1;
  SystemError error = 0;
  const std::int64_t got = calls_.read_at(file->handle, bytes.data(), count, offset, error);
  if (got < 0)
    raise_error(error_number_for(FileOperation::kRead, transfer_error(*file, error)), where);
  // Whatever lies past the end of the file reads as zero bytes.
  for (std::size_t i = static_cast<std::size_t>(got); i < count; ++i) bytes[i] = 0;
  return bytes;
}

void FileTable::write_at(int file_number, std::int32_t position, const Bytes& bytes,
                         CallSite where) {
  if (position < 1) raise_error(error::kBadRecordNumber, where);
  OpenFile* file = find_open(file_number);
  if (file == nullptr) raise_error(error::kBadFileNameOrNumber, where);
  if (bytes.empty()) return;

  const std::int64_t offset = std::int64_t{position} - 1;
  SystemError error = 0;
  const std::int64_t put = calls_.write_at(file->handle, bytes.data(), bytes.size(), offset, error);
  if (put >= 0 && static_cast<std::size_t>(put) == bytes.size()) return;

  // Fewer bytes than asked means the medium is full. A full medium gives up
  // the file before the report; the bytes that were written stay.
  const int error_number =
      put < 0 ? error_number_for(FileOperation::kWrite, transfer_error(*file, error))
              : error::kDiskFull;
  if (error_number == error::kDiskFull) {
    const FileHandle handle = file->handle;
    *file = Entry{};
    close_quietly(calls_, handle);
  }
  raise_error(error_number, where);
}

void FileTable::flush(int file_number, CallSite where) {
  OpenFile* file = find_open(file_number);
  if (file == nullptr) raise_error(error::kBadFileNameOrNumber, where);
  if (!calls_.flush) return;
  const SystemError error = calls_.flush(file->handle);
  if (error == 0) return;
  // What the device could not store is reported as the write's failure. The
  // file is given up before the report, so that the end closes nothing
  // that would report the same failure again.
  const int error_number = error_number_for(FileOperation::kWrite, transfer_error(*file, error));
  const FileHandle handle = file->handle;
  *file = Entry{};
  close_quietly(calls_, handle);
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

bool FileTable::is_open(int file_number) const { return find_open(file_number) != nullptr; }

Access FileTable::granted_access(int file_number) const {
  const Entry* file = find_open(file_number);
  if (file == nullptr) raise_error(error::kBadFileNameOrNumber);
  return file->access;
}

int FileTable::open_count() const {
  int count = 0;
  for (const Entry& entry : entries_) count += entry.handle != kNoFile ? 1 : 0;
  return count;
}

FileTable& installed_file_table() {
  if (g_installed == nullptr) throw std::logic_error("file operation outside a program run");
  return *g_installed;
}

FileTableInstallation::FileTableInstallation(FileTable& table) : previous_(g_installed) {
  g_installed = &table;
}

FileTableInstallation::~FileTableInstallation() { g_installed = previous_; }

void open_binary(std::string_view name, int file_number, CallSite where) {
  installed_file_table().open(name, file_number, where);
}

Bytes read_at(int file_number, std::int32_t position, std::size_t count, CallSite where) {
  return installed_file_table().read_at(file_number, position, count, where);
}

void write_at(int file_number, std::int32_t position, const Bytes& bytes, CallSite where) {
  installed_file_table().write_at(file_number, position, bytes, where);
}

void flush_file(int file_number, CallSite where) {
  installed_file_table().flush(file_number, where);
}

void close_all(CallSite where) { installed_file_table().close_all(where); }

bool is_open(int file_number) { return installed_file_table().is_open(file_number); }

Access granted_access(int file_number) {
  return installed_file_table().granted_access(file_number);
}

}  // namespace addon
