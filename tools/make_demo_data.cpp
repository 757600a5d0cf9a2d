// Writes the two demo data files into a folder: a TPN.fil with an intact
// byte table (each of the first 256 bytes holds its own offset), 4096 bytes
// long, with the frequency code 20 (a 10 % frequency) at position 2063; and
// a Randplan.fil of 30 records of 16 bytes with varied subfolder counts.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<std::uint8_t> demo_tpn() {
  std::vector<std::uint8_t> bytes(4096);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] =
        i < 256 ? static_cast<std::uint8_t>(i) : static_cast<std::uint8_t>((i * 37 + 11) % 251);
  }
  bytes[2062] = 20;  // position 2063: missions without enemy aircraft at 10 %
  return bytes;
}

std::vector<std::uint8_t> demo_randplan() {
  constexpr int kRecords = 30;
  // One count a record, from 0 up to 255, so that the menu shows every width.
  constexpr std::uint8_t kCounts[kRecords] = {3,  12, 1, 7,  0, 25, 4, 9,   2,  15,
                                              5,  1,  8, 6,  3, 14, 2, 11,  16, 4,
                                              20, 1,  6, 99, 3, 10, 2, 255, 5,  1};
  std::vector<std::uint8_t> bytes(kRecords * 16);
  for (int r = 0; r < kRecords; ++r) {
    for (int offset = 0; offset < 16; ++offset) {
      bytes[static_cast<std::size_t>(r * 16 + offset)] =
          static_cast<std::uint8_t>(0x40 + (r * 5 + offset) % 26);
    }
    bytes[static_cast<std::size_t>(r * 16 + 2)] = kCounts[r];
    bytes[static_cast<std::size_t>(r * 16 + 3)] = kCounts[r];
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_data FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!write_file(folder / "TPN.fil", demo_tpn()) ||
      !write_file(folder / "Randplan.fil", demo_randplan())) {
    std::fprintf(stderr, "make_demo_data: cannot write the demo files in %s\n", argv[1]);
    return 1;
  }
  std::printf("Demo data files written in %s\n", argv[1]);
  return 0;
}
