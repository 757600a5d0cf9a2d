/*
 * Makes a new folder under the system's temporary directory, enters it, and on destruction goes
 * back and deletes it. The current directory belongs to the whole process, so objects that overlap
 * must be destroyed in reverse order of creation. The file helpers join names to path_, not to the
 * current directory.
 */
#include "temp_dir.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace addon::testing {

TempDir::TempDir() {
#ifdef _WIN32
  // No mkdtemp: a random name, taken only when the folder is new.
  std::random_device random;
  // create_directory returns false when the name is already taken, so the loop draws another; the
  // 101st such failure throws.
  for (int attempt = 0;; ++attempt) {
    const auto candidate =
        std::filesystem::temp_directory_path() / ("addon-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      break;
    }
    if (attempt == 100) throw std::runtime_error("cannot make a temporary folder");
  }
#else
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, which then holds
  // the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "addon-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
#endif
  // Must be read before the directory changes, or the destructor would have nowhere to return to.
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Leave the folder first, since Windows refuses to remove a current directory. The error_code
  // overloads report failures without throwing from the destructor.
  std::filesystem::current_path(previous_, ec);
  // Restore write access so that removal works after tests that took it away.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file " + name);
}

std::vector<std::uint8_t> TempDir::read_file(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read test file " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

std::vector<std::uint8_t> make_tpn_image(std::size_t length, std::uint8_t frequency_code) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) {
    // The byte table, then a pattern that is easy to tell apart from it.
    bytes[i] =
        i < 256 ? static_cast<std::uint8_t>(i) : static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
  }
  // Index 2062 is position 2063 counted from 1; a shorter image has no such byte and ignores the
  // code.
  if (length >= 2063) bytes[2062] = frequency_code;
  return bytes;
}

}  // namespace addon::testing
