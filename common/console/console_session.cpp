/*
 * Holds a non-owning global pointer to the current console, which must outlive its installation.
 */
#include "console/console_session.h"

#include <stdexcept>

namespace addon {

namespace {

Console* g_console = nullptr;

}  // namespace

Console& installed_console() {
  if (g_console == nullptr) throw std::logic_error("console operation outside a program run");
  return *g_console;
}

ConsoleInstallation::ConsoleInstallation(Console& console) : previous_console_(g_console) {
  g_console = &console;
}

// Nested installations must end in reverse order of their construction.
ConsoleInstallation::~ConsoleInstallation() { g_console = previous_console_; }

}  // namespace addon
