// Byte groups and their decode. A group's value goes through the
// hexadecimal text of its first byte and a table of all 256 texts, so that
// every byte value, 0x80 and above included, comes out unsigned.
#include "files/byte_group.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "errors/message_table.h"
#include "errors/program_end.h"
#include "files/file_operations.h"

namespace addon {
namespace {

constexpr std::size_t kGroupSize = 4;

// Upper-case hexadecimal text without leading zeros: "0" to "F", "10" to "FF".
struct HexText {
  std::array<char, 2> digits{};
  std::size_t length = 0;
  constexpr std::string_view view() const { return {digits.data(), length}; }
};

constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr HexText hex_text(std::uint8_t byte) {
  HexText text;
  if (byte >= 16) text.digits[text.length++] = kHexDigits[byte / 16];
  text.digits[text.length++] = kHexDigits[byte % 16];
  return text;
}

struct HexEntry {
  HexText text;
  int value;
};

// Ascending by value. Without leading zeros a shorter text is the smaller
// number, and texts of one length sort like their numbers (digits come
// before letters in ASCII), so the table is also ordered by (length, text).
constexpr std::array<HexEntry, 256> make_hex_table() {
  std::array<HexEntry, 256> table{};
  for (std::size_t value = 0; value < table.size(); ++value) {
    table[value] = HexEntry{hex_text(static_cast<std::uint8_t>(value)), static_cast<int>(value)};
  }
  return table;
}

constexpr std::array<HexEntry, 256> kHexTable = make_hex_table();

bool text_before(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

ByteGroup read_byte_group(int file_number, std::int32_t position, CallSite where) {
  const Bytes bytes = read_at(file_number, position, kGroupSize, where);
  ByteGroup group;
  std::copy(bytes.begin(), bytes.end(), group.bytes.begin());
  return group;
}

int group_value(const ByteGroup& group) {
  const HexText text = hex_text(group.bytes[0]);
  const auto* entry = std::lower_bound(kHexTable.begin(), kHexTable.end(), text.view(),
                                       [](const HexEntry& e, std::string_view wanted) {
                                         return text_before(e.text.view(), wanted);
                                       });
  // Every byte value has its entry; a text without one would be a first
  // character that is not there.
  if (entry == kHexTable.end() || entry->text.view() != text.view())
    raise_error(error::kIllegalFunctionCall);
  return entry->value;
}

int read_byte_value(int file_number, std::int32_t position, CallSite where) {
  return group_value(read_byte_group(file_number, position, where));
}

void write_byte_group(int file_number, std::int32_t position, const ByteGroup& group,
                      CallSite where) {
  write_at(file_number, position, Bytes(group.bytes.begin(), group.bytes.end()), where);
}

}  // namespace addon
