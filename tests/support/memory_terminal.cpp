#include "memory_terminal.h"

#include <algorithm>
#include <cstring>

namespace addon::testing {

long MemoryTerminal::read_input(char* buffer, std::size_t size) {
  if (chunks_.empty()) return -1;
  std::string& chunk = chunks_.front().bytes;
  const std::size_t n = std::min(size, chunk.size());
  std::memcpy(buffer, chunk.data(), n);
  chunk.erase(0, n);
  if (chunk.empty()) chunks_.pop_front();
  // Time passes a little with every read, as it does on a real keyboard.
  clock_ += 1;
  const std::string_view bytes(buffer, n);
  const auto hook = std::find_if(read_hooks_.begin(), read_hooks_.end(),
                                 [&](const ReadHook& h) { return h.bytes == bytes; });
  if (hook != read_hooks_.end()) {
    const std::function<void()> action = std::move(hook->action);
    read_hooks_.erase(hook);
    action();
  }
  return static_cast<long>(n);
}

bool MemoryTerminal::wait_input(int timeout_ms) {
  wait_limits_.push_back(timeout_ms);
  // Input is "readable" while the script has bytes, and also at its end, so
  // that the reader sees the end of input instead of waiting for ever.
  if (!chunks_.empty() && !chunks_.front().bytes.empty()) return true;
  if (chunks_.empty()) return true;
  clock_ += timeout_ms < 0 ? 1 : timeout_ms;
  return false;
}

void MemoryTerminal::discard_input() {
  ++discards_;
  std::erase_if(chunks_, [](const Chunk& chunk) { return chunk.typed_ahead; });
}

}  // namespace addon::testing
