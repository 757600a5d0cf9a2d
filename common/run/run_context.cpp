#include "run/run_context.h"

#include <utility>

namespace addon {
namespace {

std::string padded_module_field(std::string_view name) {
  std::string field(name.substr(0, 8));
  field.resize(8, ' ');
  return field;
}

// The program's name in the module field, without the padding.
std::string_view without_padding(std::string_view field) {
  const std::size_t end = field.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1);
}

}  // namespace

RunContext::RunContext(TerminalPort& port, std::string_view module_name, FileSystemCalls calls)
    : module_field_(padded_module_field(module_name)),
      console_(port, without_padding(module_field_)),
      files_(std::move(calls)),
      console_installed_(console_),
      files_installed_(files_) {}

}  // namespace addon
