#include "console/console_session.h"

#include <array>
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

Console::Console(TerminalPort& port)
    : port_(port),
      renderer_(model_, port.output_is_terminal()),
      input_terminal_(port.input_is_terminal()),
      output_terminal_(port.output_is_terminal()) {}

void Console::set_colors(int foreground, int background, int border) {
  foreground_ = foreground;
  background_ = background;
  border_ = border;
  model_.set_current_attr(CellAttr{static_cast<std::uint8_t>(foreground % 16),
                                   static_cast<std::uint8_t>(background % 8), foreground >= 16});
}

void Console::paint(const CursorMark& mark) {
  if (port_.take_repaint_request()) renderer_.invalidate();
  std::string bytes = renderer_.present(mark, port_.window_size());
  if (bell_pending_) bytes.append(Renderer::kBell);
  bell_pending_ = false;
  if (!bytes.empty()) port_.write_output(bytes);
}

void Console::ring_bell() {
  // A bell in a redirected transcript would only be a stray control byte.
  if (output_terminal_) bell_pending_ = true;
}

void Console::pump_input() {
  if (input_ended_) return;
  std::array<char, 4096> buffer{};
  for (;;) {
    const long n = port_.read_input(buffer.data(), buffer.size());
    if (n < 0) {
      input_ended_ = true;
      break;
    }
    if (n == 0) break;
    const std::string_view bytes(buffer.data(), static_cast<std::size_t>(n));
    if (input_terminal_) {
      decoder_.feed(bytes, port_.now_ms());
    } else {
      redirected_decoder_.feed(bytes);
    }
    if (static_cast<std::size_t>(n) < buffer.size()) break;
  }
  move_decoded_keys();
}

void Console::move_decoded_keys() {
  if (input_terminal_) {
    // Once input has ended no further byte can complete a held sequence.
    const std::int64_t now = port_.now_ms() + (input_ended_ ? kEscTimeoutMs + 1 : 0);
    while (auto key = decoder_.next(now)) keys_.push_back(*key);
  } else {
    while (auto key = redirected_decoder_.next()) keys_.push_back(*key);
  }
}

Key Console::take_key() {
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void Console::wait_for_input(const CursorMark& mark) {
  paint(mark);
  if (!keys_.empty() || input_ended_) return;
  port_.set_restore_bytes(renderer_.restore_bytes());
  const int timeout = input_terminal_ ? decoder_.ms_until_timeout(port_.now_ms()) : -1;
  port_.wait_input(timeout);
}

void Console::discard_typed_ahead() {
  port_.discard_input();
  decoder_.clear();
  redirected_decoder_.clear();
  keys_.clear();
}

void Console::give_back() {
  if (given_back_) return;
  given_back_ = true;
  paint(CursorMark{});
  if (output_terminal_) {
    const std::string restore = renderer_.restore_bytes();
    if (!restore.empty()) port_.write_output(restore);
  }
  port_.restore_mode();
}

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

}  // namespace addon
