// Whatever the screen holds, the bytes sent to the terminal contain no
// control character except the escape sequences, carriage returns, line
// feeds and bell the renderer means to send (the cursor colour's two only
// where the terminal takes them); plain output has no escape. Outside
// UTF-8 no byte above 127 is sent at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "screen/screen_model.h"
#include "screen/screen_output.h"

namespace {

void check_terminal_bytes(std::string_view out, const addon::TerminalTraits& traits) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (!traits.utf8 && c > 127) std::abort();
    if (c == 0x1b && i + 1 < out.size() && out[i + 1] == ']') {
      if (!traits.sets_cursor_colour) std::abort();
      const std::string_view rest = out.substr(i);
      std::size_t length = 0;
      for (const std::string_view osc : {"\x1b]12;rgb:c0/c0/c0\a", "\x1b]112\a"}) {
        if (rest.substr(0, osc.size()) == osc) length = osc.size();
      }
      if (length == 0) std::abort();
      i += length - 1;
      continue;
    }
    if (c == 0x1b) {
      // A CSI sequence: parameters and intermediates, then a final byte.
      if (i + 1 >= out.size() || out[i + 1] != '[') std::abort();
      i += 2;
      while (i < out.size() && static_cast<unsigned char>(out[i]) >= 0x20 &&
             static_cast<unsigned char>(out[i]) <= 0x3f)
        ++i;
      if (i >= out.size() || static_cast<unsigned char>(out[i]) < 0x40 ||
          static_cast<unsigned char>(out[i]) > 0x7e)
        std::abort();
    } else if (c < 0x20 && c != '\r' && c != '\n' && c != '\a') {
      std::abort();
    } else if (c == 0x7f) {
      std::abort();
    }
  }
}

void check_plain_bytes(std::string_view out, const addon::TerminalTraits& traits) {
  for (char ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\n') || c == 0x7f) std::abort();
    if (!traits.utf8 && c > 127) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool terminal = (data[0] & 1) != 0;
  const bool clear_first = (data[0] & 2) != 0;
  addon::ScreenModel screen;
  const addon::TerminalTraits traits{(data[0] & 4) == 0, (data[0] & 8) != 0, (data[0] & 16) == 0};
  const std::unique_ptr<addon::ScreenOutput> output =
      addon::make_screen_output(screen, terminal, traits);
  addon::ScreenOutput& renderer = *output;
  if (clear_first) screen.clear();
  const addon::WindowSize window{1 + data[1] % 40, 1 + data[2] % 100};
  std::string out;
  for (std::size_t i = 3; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0xff)
      screen.line_end();
    else if (b == 0xfe)
      screen.clear();
    else if (b == 0xfd && i + 1 < size)
      screen.set_current_attr(addon::CellAttr{static_cast<std::uint8_t>(data[++i] % 16),
                                              static_cast<std::uint8_t>(data[i] % 8),
                                              (data[i] & 0x80) != 0});
    else if (b == 0xfc)
      out += renderer.present(
          addon::CursorMark{(i & 1) != 0, (i & 2) != 0, 1 + static_cast<int>(i % 24),
                            1 + static_cast<int>(i % 80)},
          window);
    else if (b == 0xfb)
      renderer.invalidate();
    else
      screen.put_char(b);
  }
  out += renderer.present(addon::CursorMark{}, window);
  if (terminal) out += renderer.restore_bytes();
  if (terminal)
    check_terminal_bytes(out, traits);
  else
    check_plain_bytes(out, traits);
  return 0;
}
