// A FUSE file system for the tests: the files of a backing folder, passed
// through for lookups, opens, creates, reads and writes, whose folder
// listing fails with EIO after a given number of names (".." and "." not
// counted). The entries before the failure reach the reader first, so the
// listing fails part-way, as a failing device's does.
//
//   failing_listing_fs BACKING MOUNTPOINT NAMES_BEFORE_FAILURE
//
// It runs in the foreground until it is sent SIGTERM, then unmounts.
#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int backing_fd = -1;
std::size_t names_before_failure = 0;

// The path inside the backing folder ("." for the root).
std::string relative(const char* path) {
  std::string rel(path);
  while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
  return rel.empty() ? std::string(".") : rel;
}

void* on_init(fuse_conn_info*, fuse_config* config) {
  // Nothing cached by the kernel: every lookup and listing comes here.
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  config->use_ino = 1;
  return nullptr;
}

int on_getattr(const char* path, struct stat* status, fuse_file_info*) {
  return ::fstatat(backing_fd, relative(path).c_str(), status, AT_SYMLINK_NOFOLLOW) == 0 ? 0
                                                                                         : -errno;
}

// The names of the backing folder, sorted, after "." and "..".
std::vector<std::string> names_in_backing() {
  std::vector<std::string> names;
  const int fd = ::openat(backing_fd, ".", O_RDONLY | O_DIRECTORY);
  if (fd < 0) return names;
  DIR* stream = ::fdopendir(fd);
  if (stream == nullptr) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(stream)) {
    const std::string name(entry->d_name);
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(stream);
  std::sort(names.begin(), names.end());
  names.insert(names.begin(), {".", ".."});
  return names;
}

// Entry i of the listing has offset i + 1. An entry at or past the failure
// point ends this reply with the entries so far, or, when there are none,
// fails it: the reader gets the names before the failure, then EIO.
int on_readdir(const char*, void* buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info*,
               fuse_readdir_flags) {
  const std::vector<std::string> names = names_in_backing();
  const std::size_t failure_at = names_before_failure + 2;
  bool filled = false;
  for (std::size_t i = static_cast<std::size_t>(offset); i < names.size(); ++i) {
    if (i >= failure_at) return filled ? 0 : -EIO;
    if (fill(buffer, names[i].c_str(), nullptr, static_cast<off_t>(i + 1),
             static_cast<fuse_fill_dir_flags>(0)) != 0)
      return 0;
    filled = true;
  }
  return 0;
}

int on_open(const char* path, fuse_file_info* file) {
  const int fd = ::openat(backing_fd, relative(path).c_str(), file->flags & ~O_NOFOLLOW);
  if (fd < 0) return -errno;
  file->fh = static_cast<std::uint64_t>(fd);
  return 0;
}

int on_create(const char* path, mode_t mode, fuse_file_info* file) {
  const int fd = ::openat(backing_fd, relative(path).c_str(), file->flags | O_CREAT, mode);
  if (fd < 0) return -errno;
  file->fh = static_cast<std::uint64_t>(fd);
  return 0;
}

int on_read(const char*, char* buffer, std::size_t size, off_t offset, fuse_file_info* file) {
  const ssize_t got = ::pread(static_cast<int>(file->fh), buffer, size, offset);
  return got < 0 ? -errno : static_cast<int>(got);
}

int on_write(const char*, const char* buffer, std::size_t size, off_t offset,
             fuse_file_info* file) {
  const ssize_t put = ::pwrite(static_cast<int>(file->fh), buffer, size, offset);
  return put < 0 ? -errno : static_cast<int>(put);
}

int on_release(const char*, fuse_file_info* file) {
  ::close(static_cast<int>(file->fh));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  backing_fd = ::open(argv[1], O_RDONLY | O_DIRECTORY);
  if (backing_fd < 0) return 2;
  names_before_failure = static_cast<std::size_t>(std::strtoul(argv[3], nullptr, 10));

  fuse_operations operations{};
  operations.init = on_init;
  operations.getattr = on_getattr;
  operations.readdir = on_readdir;
  operations.open = on_open;
  operations.create = on_create;
  operations.read = on_read;
  operations.write = on_write;
  operations.release = on_release;
  // In the foreground, one thread.
  std::vector<char*> fuse_argv = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-s"),
                                  argv[2]};
  return fuse_main(static_cast<int>(fuse_argv.size()), fuse_argv.data(), &operations, nullptr);
}
