// An in-memory terminal that runs an action once, at the moment a given
// chunk of typed keys is handed to the program: a test's way of changing a
// data file "while the user types", between two reads of the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "memory_terminal.h"
#include "platform/terminal_port.h"

namespace flows {

class ChangingTerminal final : public addon::TerminalPort {
 public:
  // The chunks are typed one by one; when the chunk `trigger` is read, the
  // action runs before the program sees it.
  ChangingTerminal(std::initializer_list<std::string_view> chunks, std::string trigger,
                   std::function<void()> action)
      : trigger_(std::move(trigger)), action_(std::move(action)) {
    for (std::string_view chunk : chunks) inner_.type(chunk);
  }

  bool input_is_terminal() const override { return inner_.input_is_terminal(); }
  bool output_is_terminal() const override { return inner_.output_is_terminal(); }
  void enter_raw_mode() override { inner_.enter_raw_mode(); }
  void restore_mode() override { inner_.restore_mode(); }
  long read_input(char* buffer, std::size_t size) override {
    const long n = inner_.read_input(buffer, size);
    if (n > 0 && action_ && std::string_view(buffer, static_cast<std::size_t>(n)) == trigger_) {
      action_();
      action_ = nullptr;
    }
    return n;
  }
  bool wait_input(int timeout_ms) override { return inner_.wait_input(timeout_ms); }
  void discard_input() override { inner_.discard_input(); }
  void write_output(std::string_view bytes) override { inner_.write_output(bytes); }
  addon::WindowSize window_size() override { return inner_.window_size(); }
  bool take_repaint_request() override { return inner_.take_repaint_request(); }
  std::int64_t now_ms() override { return inner_.now_ms(); }
  void pause_ms(int ms) override { inner_.pause_ms(ms); }
  void set_restore_bytes(std::string_view bytes) override { inner_.set_restore_bytes(bytes); }

  bool triggered() const { return !action_; }

 private:
  addon::testing::MemoryTerminal inner_;
  std::string trigger_;
  std::function<void()> action_;
};

}  // namespace flows
