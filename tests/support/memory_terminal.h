// An in-memory terminal for running the console and whole programs inside
// a test: scripted key bytes in, every byte the console writes kept.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal_port.h"

namespace addon::testing {

class MemoryTerminal final : public TerminalPort {
 public:
  // is_terminal: what both standard input and output claim to be.
  explicit MemoryTerminal(bool is_terminal = true) : in_tty_(is_terminal), out_tty_(is_terminal) {}
  MemoryTerminal(bool input_is_tty, bool output_is_tty)
      : in_tty_(input_is_tty), out_tty_(output_is_tty) {}

  // Bytes the keyboard will deliver; each call is one chunk, handed out by
  // one read at most, so a test can split an escape sequence across reads.
  void type(std::string_view bytes) { chunks_.push_back(Chunk{std::string(bytes), false}); }
  // A chunk typed ahead: it already waits at the terminal, so a discard of
  // typed-ahead keys drops it while it is still unread.
  void type_ahead(std::string_view bytes) { chunks_.push_back(Chunk{std::string(bytes), true}); }
  // Runs the action once, when a read hands out exactly these bytes, before
  // the program sees them: a test's way of acting "while the user types"
  // (changing a data file, looking at what the terminal holds then).
  void when_read(std::string_view bytes, std::function<void()> action) {
    read_hooks_.push_back(ReadHook{std::string(bytes), std::move(action)});
  }
  std::size_t read_hooks_left() const { return read_hooks_.size(); }
  // Once the script is used up, reads report the end of input.
  std::size_t chunks_left() const { return chunks_.size(); }
  // Bytes typed that no read has taken yet.
  std::size_t bytes_left() const {
    std::size_t n = 0;
    for (const Chunk& chunk : chunks_) n += chunk.bytes.size();
    return n;
  }

  const std::string& output() const { return output_; }
  void clear_output() { output_.clear(); }
  int raw_mode_entries() const { return raw_entries_; }
  bool in_raw_mode() const { return raw_; }
  int discards() const { return discards_; }
  std::int64_t clock_ms() const { return clock_; }
  void set_window_size(WindowSize size) {
    size_ = size;
    repaint_ = true;
  }
  const std::string& restore_bytes() const { return restore_bytes_; }
  // A window of the program's own, which closes when the program ends.
  void set_window_closes_at_end(bool closes) { closes_at_end_ = closes; }
  bool window_closes_at_end() const override { return closes_at_end_; }

  // What the console is told the terminal can do.
  void set_traits(TerminalTraits traits) { traits_ = traits; }
  TerminalTraits traits() const override { return traits_; }
  // The limit of every wait so far (-1: none), in order.
  const std::vector<int>& wait_limits() const { return wait_limits_; }

  bool input_is_terminal() const override { return in_tty_; }
  bool output_is_terminal() const override { return out_tty_; }
  void enter_raw_mode() override {
    raw_ = true;
    ++raw_entries_;
  }
  void restore_mode() override { raw_ = false; }
  long read_input(char* buffer, std::size_t size) override;
  bool wait_input(int timeout_ms) override;
  void discard_input() override;
  void write_output(std::string_view bytes) override {
    output_.append(bytes);
    ++writes_;
  }
  WindowSize window_size() override { return size_; }
  bool take_repaint_request() override {
    bool r = repaint_;
    repaint_ = false;
    return r;
  }
  std::int64_t now_ms() override { return clock_; }
  void pause_ms(int ms) override { clock_ += ms; }
  void set_restore_bytes(std::string_view bytes) override { restore_bytes_ = bytes; }

  int write_calls() const { return writes_; }

 private:
  struct Chunk {
    std::string bytes;
    bool typed_ahead;
  };

  bool in_tty_;
  bool out_tty_;
  std::deque<Chunk> chunks_;
  struct ReadHook {
    std::string bytes;
    std::function<void()> action;
  };
  std::vector<ReadHook> read_hooks_;
  std::string output_;
  std::string restore_bytes_;
  TerminalTraits traits_{};
  std::vector<int> wait_limits_;
  WindowSize size_{};
  bool raw_ = false;
  bool repaint_ = false;
  bool closes_at_end_ = false;
  int raw_entries_ = 0;
  int discards_ = 0;
  int writes_ = 0;
  std::int64_t clock_ = 1000;
};

}  // namespace addon::testing
