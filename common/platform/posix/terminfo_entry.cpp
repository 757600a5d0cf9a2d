#include "platform/posix/terminfo_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace addon {
namespace {

constexpr int kLegacyMagic = 0432;           // numbers of 16 bits
constexpr int kExtendedNumberMagic = 01036;  // numbers of 32 bits
// Entries are a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxEntrySize = 1 << 16;

// Reads the file's little-endian fields, never past its end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  void skip(std::size_t n) { take(n); }
  void align_even() {
    if (at_ % 2 != 0) take(1);
  }
  // A count or offset: 16 bits, signed (-1 means absent, -2 cancelled).
  int short_value() {
    const std::string_view b = take(2);
    if (b.size() < 2) return 0;
    const auto v = static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[0]) |
                                              (static_cast<std::uint8_t>(b[1]) << 8));
    return static_cast<std::int16_t>(v);
  }
  int count() {
    const int n = short_value();
    if (n < 0) ok_ = false;
    return n < 0 ? 0 : n;
  }
  std::string_view take(std::size_t n) {
    if (!ok_ || n > bytes_.size() - at_) {
      ok_ = false;
      return {};
    }
    const std::string_view part = bytes_.substr(at_, n);
    at_ += n;
    return part;
  }
  bool at_end() const { return at_ >= bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The string at an offset into a table, up to its NUL; empty when the
// offset is absent or outside the table.
std::optional<std::string_view> string_at(std::string_view table, int offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return std::nullopt;
  const std::string_view rest = table.substr(static_cast<std::size_t>(offset));
  const std::size_t end = rest.find('\0');
  if (end == std::string_view::npos) return std::nullopt;
  return rest.substr(0, end);
}

// The section of user-defined capabilities after the standard ones; what
// the console needs of it are the strings that have a value, by name.
void read_extended(Reader& in, std::size_t number_size, TerminfoEntry& entry) {
  const int bools = in.count();
  const int numbers = in.count();
  const int strings = in.count();
  in.count();  // items in the string table, values and names
  const int table_size = in.count();
  if (!in.ok()) return;
  in.skip(static_cast<std::size_t>(bools));
  in.align_even();
  in.skip(static_cast<std::size_t>(numbers) * number_size);
  std::vector<int> value_offsets;
  for (int i = 0; i < strings; ++i) value_offsets.push_back(in.short_value());
  std::vector<int> name_offsets;
  for (int i = 0; i < bools + numbers + strings; ++i) name_offsets.push_back(in.short_value());
  const std::string_view table = in.take(static_cast<std::size_t>(table_size));
  if (!in.ok()) return;
  // The names follow the values that are present, each value with its NUL.
  std::size_t names_start = 0;
  for (const int offset : value_offsets) {
    if (const auto value = string_at(table, offset)) names_start += value->size() + 1;
  }
  if (names_start > table.size()) return;
  const std::string_view names = table.substr(names_start);
  for (int i = 0; i < strings; ++i) {
    const auto value = string_at(table, value_offsets[static_cast<std::size_t>(i)]);
    if (!value) continue;
    const auto name = string_at(names, name_offsets[static_cast<std::size_t>(bools + numbers + i)]);
    if (name) entry.extended_strings[std::string(*name)] = std::string(*value);
  }
}

std::optional<std::string> read_small_file(const std::string& path) {
  // O_NONBLOCK: a FIFO at the place would wait for a writer, and a device
  // for its carrier; either opens at once and is then passed over as no
  // regular file. The reads of a regular file never wait on the flag.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) > kMaxEntrySize) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxEntrySize) break;
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::optional<TerminfoEntry> parse_terminfo_entry(std::string_view bytes) {
  Reader in(bytes);
  const int magic = in.short_value();
  if (!in.ok() || (magic != kLegacyMagic && magic != kExtendedNumberMagic)) return std::nullopt;
  const std::size_t number_size = magic == kLegacyMagic ? 2 : 4;
  const int names_size = in.count();
  const int bools = in.count();
  const int numbers = in.count();
  const int strings = in.count();
  const int table_size = in.count();
  if (!in.ok()) return std::nullopt;

  TerminfoEntry entry;
  const std::string_view names = in.take(static_cast<std::size_t>(names_size));
  entry.names = std::string(names.substr(0, names.find('\0')));
  for (const char b : in.take(static_cast<std::size_t>(bools))) entry.booleans.push_back(b == 1);
  in.align_even();
  in.skip(static_cast<std::size_t>(numbers) * number_size);
  std::vector<int> offsets;
  for (int i = 0; i < strings; ++i) offsets.push_back(in.short_value());
  const std::string_view table = in.take(static_cast<std::size_t>(table_size));
  if (!in.ok()) return std::nullopt;
  for (const int offset : offsets) entry.strings.push_back(string_at(table, offset).has_value());

  in.align_even();
  if (in.ok() && !in.at_end()) read_extended(in, number_size, entry);
  return entry;
}

std::vector<std::string> terminfo_directories(const EnvironmentLookup& env) {
  std::vector<std::string> dirs;
  auto set = [&env](const char* name) -> const char* {
    const char* value = env(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
  };
  if (const char* dir = set("TERMINFO")) dirs.emplace_back(dir);
  if (const char* home = set("HOME")) dirs.push_back(std::string(home) + "/.terminfo");
  if (const char* list = set("TERMINFO_DIRS")) {
    const std::string_view all(list);
    std::size_t from = 0;
    for (;;) {
      const std::size_t colon = all.find(':', from);
      const std::string_view dir = all.substr(from, colon - from);
      dirs.emplace_back(dir.empty() ? std::string_view("/usr/share/terminfo") : dir);
      if (colon == std::string_view::npos) break;
      from = colon + 1;
    }
  }
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    dirs.emplace_back(dir);
  return dirs;
}

std::optional<TerminfoEntry> load_terminfo_entry(std::string_view term,
                                                 const EnvironmentLookup& env) {
  // A name is one file name: no folder part, nothing that leaves the folder.
  if (term.empty() || term.size() > 255 || term.find('/') != std::string_view::npos ||
      term == "." || term == ".." || term.find('\0') != std::string_view::npos)
    return std::nullopt;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x",
                static_cast<unsigned>(static_cast<unsigned char>(term[0])));
  const std::string name(term);
  for (const std::string& dir : terminfo_directories(env)) {
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      const auto bytes = read_small_file(dir + "/" + sub + "/" + name);
      if (!bytes) continue;
      if (auto entry = parse_terminfo_entry(*bytes)) return entry;
    }
  }
  return std::nullopt;
}

}  // namespace addon
