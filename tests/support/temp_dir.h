// A fresh temporary folder that a test works in (it becomes the current
// directory) and that is removed with everything in it afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace addon::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::vector<std::uint8_t> read_file(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// A TPN.fil image: the intact byte table 0..255 followed by filler bytes up
// to `length`, with the given frequency code at position 2063.
std::vector<std::uint8_t> make_tpn_image(std::size_t length = 4096,
                                         std::uint8_t frequency_code = 80);

}  // namespace addon::testing
