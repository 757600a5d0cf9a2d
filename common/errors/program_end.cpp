#include "errors/program_end.h"

#include <cstdint>

namespace addon {

namespace {

// The base name of a source file: the location must not depend on where
// the sources were built.
std::string_view base_name(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// 16 bits of the FNV-1a hash: the 32-bit hash folded onto itself.
std::uint16_t short_hash(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (char c : text) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

void put_hex4(char* out, std::uint32_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i) {
    out[i] = kDigits[value & 0xFu];
    value >>= 4;
  }
}

}  // namespace

std::string_view format_location(CallSite where, char (&buffer)[10]) {
  put_hex4(buffer, short_hash(base_name(where.file)));
  buffer[4] = ':';
  put_hex4(buffer + 5, where.line & 0xFFFFu);
  buffer[9] = '\0';
  return std::string_view(buffer, 9);
}

[[noreturn]] void raise_error(int error_number, CallSite where) {
  throw ProgramEnd{ProgramEnd::Kind::kFailure, error_number, where};
}

[[noreturn]] void break_end() { throw ProgramEnd{ProgramEnd::Kind::kBreak, 0, {}}; }

[[noreturn]] void end_program() { throw ProgramEnd{ProgramEnd::Kind::kNormal, 0, {}}; }

}  // namespace addon
