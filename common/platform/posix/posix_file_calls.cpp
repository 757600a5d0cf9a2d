// The file calls of a POSIX system: one positioned pread or pwrite per
// transfer, no buffering, an interrupted call tried again.
#include "platform/posix/posix_file_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/posix/posix_compat.h"

namespace addon {
namespace {

// No controlling terminal is taken over and no handle leaks into programs
// started later; no lock and no exclusive use are asked for.
constexpr int kCommonOpenFlags = O_CLOEXEC | O_NOCTTY;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask
// How long after a directory's last change a further change is sure to
// give it another time stamp. Times with nanoseconds come from the
// kernel's tick clock (at most 10 ms a tick); times in whole seconds from
// a file system that keeps no more (FAT keeps every other second).
std::int64_t settling_ns(std::int64_t stamp_ns) {
  return stamp_ns % 1'000'000'000 != 0 ? 50'000'000 : 3'000'000'000;
}

int open_flags(Access access) {
  switch (access) {
    case Access::kReadWrite: return O_RDWR;
    case Access::kWriteOnly: return O_WRONLY;
    case Access::kReadOnly: return O_RDONLY;
  }
  return O_RDONLY;
}

int descriptor(FileHandle file) { return static_cast<int>(file); }

// Makes call until it is not interrupted by a signal.
template <typename Call>
auto retrying(const Call& call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// Visits every entry of the directory once. readdir gives nullptr both at
// the end and on a failure, told apart only by errno: a listing that fails
// part-way has not shown every name, and is a failure, not the end of the
// directory.
SystemError scan_once(const PosixCalls& raw, const char* directory,
                      const std::function<void(std::string_view)>& visit) {
  DIR* stream = raw.opendir(directory);
  if (stream == nullptr) return errno;
  SystemError failure = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = raw.readdir(stream);
    if (entry == nullptr) {
      failure = errno;
      break;
    }
    visit(entry->d_name);
  }
  raw.closedir(stream);
  return failure;
}

PosixCalls make_system_calls() {
  PosixCalls calls;
  calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
  calls.pread = [](int fd, void* buffer, std::size_t count, off_t offset) {
    return ::pread(fd, buffer, count, offset);
  };
  calls.pwrite = [](int fd, const void* buffer, std::size_t count, off_t offset) {
    return ::pwrite(fd, buffer, count, offset);
  };
  calls.fdatasync = [](int fd) { return posix_compat::sync_data(fd); };
  calls.close = [](int fd) { return ::close(fd); };
  calls.fstat = [](int fd, struct stat* status) { return ::fstat(fd, status); };
  calls.stat = [](const char* path, struct stat* status) { return ::stat(path, status); };
  calls.opendir = [](const char* directory) { return ::opendir(directory); };
  calls.readdir = [](DIR* stream) { return ::readdir(stream); };
  calls.closedir = [](DIR* stream) { return ::closedir(stream); };
  return calls;
}

}  // namespace

const PosixCalls& posix_system_calls() {
  static const PosixCalls calls = make_system_calls();
  return calls;
}

FileSystemCalls file_calls_over(PosixCalls raw_calls) {
  const auto raw = std::make_shared<const PosixCalls>(std::move(raw_calls));
  FileSystemCalls calls;
  calls.open = [raw](const std::string& path, Access access, SystemError& error) -> FileHandle {
    // O_NONBLOCK: a FIFO opened for reading would wait for a writer, and a
    // device for its carrier; the open returns at once and the file layer
    // refuses what is no regular file. Transfers then block as usual.
    int fd = retrying([&] {
      return raw->open(path.c_str(), open_flags(access) | O_NONBLOCK | kCommonOpenFlags, 0);
    });
    // Without waiting, an open of a file that another program holds a
    // lease on (an NFSv4 delegation, a Samba oplock) fails at once. A
    // regular file is opened again waiting: the kernel breaks the lease
    // within its bounded time, and nothing else there waits.
    if (fd < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int refusal = errno;
      struct stat status {};
      if (raw->stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        fd = retrying(
            [&] { return raw->open(path.c_str(), open_flags(access) | kCommonOpenFlags, 0); });
      } else {
        errno = refusal;
      }
    }
    error = fd < 0 ? errno : 0;
    if (fd < 0) return kNoFile;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
  };
  calls.create = [raw](const std::string& path) -> SystemError {
    const int fd = retrying([&] {
      return raw->open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kCommonOpenFlags, kNewFileMode);
    });
    if (fd < 0) return errno;
    // After EINTR the descriptor is released all the same.
    if (raw->close(fd) != 0 && errno != EINTR) return errno;
    return 0;
  };
  calls.read_at = [raw](FileHandle file, void* buffer, std::size_t count, std::int64_t offset,
                        SystemError& error) -> std::int64_t {
    const ssize_t got = retrying(
        [&] { return raw->pread(descriptor(file), buffer, count, static_cast<off_t>(offset)); });
    error = got < 0 ? errno : 0;
    return got;
  };
  calls.write_at = [raw](FileHandle file, const void* buffer, std::size_t count,
                         std::int64_t offset, SystemError& error) -> std::int64_t {
    const ssize_t put = retrying(
        [&] { return raw->pwrite(descriptor(file), buffer, count, static_cast<off_t>(offset)); });
    error = put < 0 ? errno : 0;
    return put;
  };
  calls.flush = [raw](FileHandle file) -> SystemError {
    if (retrying([&] { return raw->fdatasync(descriptor(file)); }) == 0) return 0;
    // A file system that keeps no cache of its own offers no flush (EINVAL,
    // ENOSYS, ENOTSUP): what it took is as stored as it gets.
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) return 0;
    return errno;
  };
  calls.close = [raw](FileHandle file) -> SystemError {
    // After EINTR the descriptor is released, and nothing is buffered that
    // could have been lost.
    if (raw->close(descriptor(file)) != 0 && errno != EINTR) return errno;
    return 0;
  };
  calls.kind = [raw](FileHandle file, FileKind& kind) -> SystemError {
    struct stat status {};
    if (raw->fstat(descriptor(file), &status) != 0) return errno;
    kind = S_ISREG(status.st_mode)   ? FileKind::kRegular
           : S_ISDIR(status.st_mode) ? FileKind::kDirectory
                                     : FileKind::kOther;
    return 0;
  };
  calls.directory_stamp = [raw](const std::string& directory,
                                DirectoryStamp& stamp) -> SystemError {
    struct stat status {};
    if (raw->stat(directory.c_str(), &status) != 0) return errno;
    stamp.parts[0] = static_cast<std::int64_t>(status.st_dev);
    stamp.parts[1] = static_cast<std::int64_t>(status.st_ino);
    const posix_compat::FileTimes times = posix_compat::file_times(status);
    stamp.parts[2] = times.modified_ns;
    // The change time moves with any change, also a modification time
    // set back by hand.
    stamp.parts[3] = times.changed_ns;
    // An entry added, removed or renamed sets both times from the file
    // system's clock, which ticks coarsely: a change within the tick of the
    // last one may leave a time as it was. Only a time that lies more than
    // a tick back is sure to move on the next change, and the modification
    // time may have been put back by hand after a change (as unpacking or
    // copying with times kept does), so both must lie that far back.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t now_ns = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    stamp.settled = now_ns - stamp.parts[2] > settling_ns(times.modified_ns) &&
                    now_ns - stamp.parts[3] > settling_ns(times.changed_ns);
    return 0;
  };
  calls.scan_directory = [raw](const std::string& directory,
                               const std::function<void(std::string_view)>& visit) -> SystemError {
    SystemError failure = 0;
    // An interrupted listing is made again from the start.
    do {
      failure = scan_once(*raw, directory.c_str(), visit);
    } while (failure == EINTR);
    return failure;
  };
  return calls;
}

const FileSystemCalls& system_file_calls() {
  static const FileSystemCalls calls = file_calls_over(posix_system_calls());
  return calls;
}

}  // namespace addon
