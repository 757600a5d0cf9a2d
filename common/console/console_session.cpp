#include "console/console_session.h"

#include <stdexcept>

namespace addon {

namespace {

Console* g_console = nullptr;
std::string g_module_name = "        ";

// The report prints exactly eight characters: shorter names are padded
// with blanks, longer ones cut.
std::string module_field(std::string_view name) {
  std::string field(name.substr(0, 8));
  field.resize(8, ' ');
  return field;
}

}  // namespace

Console* current_console() { return g_console; }

Console& active_console() {
  if (g_console == nullptr) throw std::logic_error("console operation outside a program run");
  return *g_console;
}

ConsoleInstallation::ConsoleInstallation(Console& console, std::string_view module_name)
    : previous_console_(g_console), previous_module_(g_module_name) {
  g_console = &console;
  g_module_name = module_field(module_name);
}

ConsoleInstallation::~ConsoleInstallation() {
  g_console = previous_console_;
  g_module_name = previous_module_;
}

const std::string& module_name() { return g_module_name; }

std::string_view program_name() {
  const std::string_view field(g_module_name);
  const std::size_t end = field.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1);
}

}  // namespace addon
