// The two keyboards agree: a cursor, editing or function key with any
// modifiers gives the same PC key whether it comes as a terminal sequence
// or as a console key record. The records carry no scan code of their own,
// so each key must be found by its virtual key.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "keys/key_records.h"
#include "keys/key_sequences.h"

namespace addon {
namespace {

struct KeyCase {
  const char* name;
  std::uint16_t virtual_key;
  // The xterm sequence ESC [ params final, with ";m" for the modifiers
  // added to params (a missing first parameter is 1).
  const char* params;
  char final_byte;
  std::uint8_t plain_scan;
};

constexpr KeyCase kKeys[] = {
    {"Up", vk::kUp, "", 'A', 72},          {"Down", vk::kDown, "", 'B', 80},
    {"Left", vk::kLeft, "", 'D', 75},      {"Right", vk::kRight, "", 'C', 77},
    {"Home", vk::kHome, "", 'H', 71},      {"End", vk::kEnd, "", 'F', 79},
    {"PageUp", vk::kPrior, "5", '~', 73},  {"PageDown", vk::kNext, "6", '~', 81},
    {"Insert", vk::kInsert, "2", '~', 82}, {"Delete", vk::kDelete, "3", '~', 83},
    {"F1", vk::kF1, "", 'P', 59},          {"F4", vk::kF1 + 3, "", 'S', 62},
    {"F5", vk::kF1 + 4, "15", '~', 63},    {"F6", vk::kF1 + 5, "17", '~', 64},
    {"F10", vk::kF1 + 9, "21", '~', 68},   {"F11", vk::kF1 + 10, "23", '~', 133},
    {"F12", vk::kF12, "24", '~', 134},
};

struct ModifierCase {
  const char* name;
  int terminal_parameter;  // 1 + the modifier bits
  std::uint32_t control_state;
};

constexpr ModifierCase kModifiers[] = {
    {"plain", 1, 0},
    {"Shift", 2, control_state::kShift},
    {"Alt", 3, control_state::kLeftAlt},
    {"Ctrl", 5, control_state::kLeftCtrl},
    {"right Ctrl", 5, control_state::kRightCtrl},
    {"Ctrl+Shift", 6, control_state::kLeftCtrl | control_state::kShift},
    {"Ctrl+Alt", 7, control_state::kLeftCtrl | control_state::kLeftAlt},
};

TEST(KeyForms, ConsoleRecordsAndTerminalSequencesGiveTheSamePcKey) {
  for (const KeyCase& key : kKeys) {
    for (const ModifierCase& mods : kModifiers) {
      SCOPED_TRACE(std::string(mods.name) + " " + key.name);
      std::string params = *key.params ? key.params : "1";
      if (mods.terminal_parameter > 1) {
        params.push_back(';');
        params.append(std::to_string(mods.terminal_parameter));
      }
      const std::optional<Key> from_terminal = keyseq::csi_key(params, key.final_byte);
      const std::optional<Key> from_console =
          key_from_record(KeyRecord{true, key.virtual_key, 0, 0, mods.control_state});
      ASSERT_TRUE(from_terminal.has_value());
      ASSERT_TRUE(from_console.has_value());
      EXPECT_EQ(*from_console, *from_terminal);
      EXPECT_EQ(from_console->code, 0);
      // Shift changes the code of a function key only.
      const bool shift_changes = key.virtual_key >= vk::kF1;
      if (mods.control_state == 0 ||
          (mods.control_state == control_state::kShift && !shift_changes)) {
        EXPECT_EQ(from_console->scan, key.plain_scan);
      }
    }
  }
}

}  // namespace
}  // namespace addon
