// Runs a test's own code as a program body on an in-memory terminal, and
// reads the rows of the screen it left.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "ends/program_run.h"
#include "memory_terminal.h"
#include "screen/screen_model.h"

namespace addon::testing {

inline std::function<void()>& console_test_body() {
  static std::function<void()> body;
  return body;
}

// A terminal whose first chunks stand for keys typed ahead: bytes that
// wait at the terminal until a read or a discard takes them. A discard
// drops them; the in-memory terminal itself only counts discards.
class TypedAheadTerminal final : public TerminalPort {
 public:
  TypedAheadTerminal(MemoryTerminal& inner, std::size_t typed_ahead_chunks)
      : inner_(inner), typed_ahead_(typed_ahead_chunks) {}

  bool input_is_terminal() const override { return inner_.input_is_terminal(); }
  bool output_is_terminal() const override { return inner_.output_is_terminal(); }
  void enter_raw_mode() override { inner_.enter_raw_mode(); }
  void restore_mode() override { inner_.restore_mode(); }
  long read_input(char* buffer, std::size_t size) override {
    if (typed_ahead_ > 0) --typed_ahead_;
    return inner_.read_input(buffer, size);
  }
  bool wait_input(int timeout_ms) override { return inner_.wait_input(timeout_ms); }
  void discard_input() override {
    inner_.discard_input();
    char buffer[256];
    for (; typed_ahead_ > 0; --typed_ahead_) (void)inner_.read_input(buffer, sizeof buffer);
  }
  void write_output(std::string_view bytes) override { inner_.write_output(bytes); }
  WindowSize window_size() override { return inner_.window_size(); }
  bool take_repaint_request() override { return inner_.take_repaint_request(); }
  std::int64_t now_ms() override { return inner_.now_ms(); }
  void pause_ms(int ms) override { inner_.pause_ms(ms); }
  void set_restore_bytes(std::string_view bytes) override { inner_.set_restore_bytes(bytes); }

 private:
  MemoryTerminal& inner_;
  std::size_t typed_ahead_;
};

// A program body may be any callable here; the run takes a plain function.
inline ProgramOutcome run_console(TerminalPort& terminal, std::function<void()> body,
                                  std::string_view module = "SUBEDIT ") {
  console_test_body() = std::move(body);
  ProgramOutcome outcome = run_program_captured(terminal, module, [] { console_test_body()(); });
  console_test_body() = nullptr;
  return outcome;
}

// The 80 characters of a row.
inline std::string row_text(const ScreenModel& screen, int row) {
  std::string text;
  for (int col = 1; col <= kScreenCols; ++col)
    text.push_back(static_cast<char>(screen.cell(row, col).code));
  return text;
}

// A row without its trailing blanks.
inline std::string row_trimmed(const ScreenModel& screen, int row) {
  std::string text = row_text(screen, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

inline std::string padded(std::string_view text) {
  std::string row(text);
  row.resize(kScreenCols, ' ');
  return row;
}

}  // namespace addon::testing
