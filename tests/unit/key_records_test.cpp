// The PC key presses that console key records stand for: characters, the
// keys without one (with the codes Shift, Ctrl and Alt give them), Esc and
// Ctrl+Break as consoles send them, and records that are no key press.
#include "keys/key_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "keys/scan_codes.h"

namespace addon {
namespace {

using namespace control_state;

struct RecordCase {
  const char* name;
  KeyRecord record;
  std::optional<Key> want;
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

KeyRecord down(std::uint16_t virtual_key, std::uint16_t scan_code, char16_t ch,
               std::uint32_t state = 0) {
  return KeyRecord{true, virtual_key, scan_code, ch, state};
}

class KeyRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(KeyRecordTest, GivesThePcKey) {
  const RecordCase& c = GetParam();
  const std::optional<Key> got = key_from_record(c.record);
  ASSERT_EQ(got.has_value(), c.want.has_value());
  if (got) {
    EXPECT_EQ(got->code, c.want->code);
    EXPECT_EQ(got->scan, c.want->scan);
    EXPECT_EQ(got->is_break, c.want->is_break);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Records, KeyRecordTest,
    ::testing::Values(
        // Characters come as their code.
        RecordCase{"Letter", down('A', 30, u'a'), Key::character('a')},
        RecordCase{"ShiftLetter", down('A', 30, u'A', kShift), Key::character('A')},
        RecordCase{"Digit", down('7', 8, u'7'), Key::character('7')},
        RecordCase{"Enter", down(vk::kReturn, 28, u'\r'), Key::character(13)},
        RecordCase{"CtrlEnter", down(vk::kReturn, 28, u'\n', kLeftCtrl), Key::character(10)},
        RecordCase{"Backspace", down(vk::kBack, 14, u'\b'), Key::character(8)},
        RecordCase{"Tab", down(vk::kTab, 15, u'\t'), Key::character(9)},
        RecordCase{"ShiftTab", down(vk::kTab, 15, u'\t', kShift), Key::extended(scan::kShiftTab)},
        RecordCase{"CtrlC", down('C', 46, u'\x03', kLeftCtrl), Key::character(3)},
        RecordCase{"CtrlU", down('U', 22, u'\x15', kRightCtrl), Key::character(21)},
        RecordCase{"CtrlSpace", down(vk::kSpace, 57, u' ', kLeftCtrl), Key::extended(scan::kCtrl2)},
        // A character beyond ASCII: its code page 437 code, or nothing.
        RecordCase{"EWithAcute", down(0xDE, 40, u'\u00e9'), Key::character(130)},
        RecordCase{"NoCp437Code", down('E', 18, u'\u20ac', kLeftCtrl | kRightAlt), std::nullopt},
        RecordCase{"AltGrCharacter", down('Q', 16, u'@', kLeftCtrl | kRightAlt),
                   Key::character('@')},
        // Esc: Windows gives 27, some consoles 0; both are Esc.
        RecordCase{"Esc", down(vk::kEscape, 1, u'\x1b'), Key::character(27)},
        RecordCase{"EscWithoutCode", down(vk::kEscape, 1, 0), Key::character(27)},
        // Keys without a code: 0 and the PC scan code, with the codes of
        // Ctrl and Alt.
        RecordCase{"Home", down(vk::kHome, 71, 0), Key::extended(71)},
        RecordCase{"Up", down(vk::kUp, 72, 0), Key::extended(72)},
        RecordCase{"ShiftUp", down(vk::kUp, 72, 0, kShift), Key::extended(72)},
        RecordCase{"Left", down(vk::kLeft, 75, 0), Key::extended(75)},
        RecordCase{"CtrlLeft", down(vk::kLeft, 75, 0, kLeftCtrl), Key::extended(115)},
        RecordCase{"CtrlRight", down(vk::kRight, 77, 0, kRightCtrl), Key::extended(116)},
        RecordCase{"End", down(vk::kEnd, 79, 0), Key::extended(79)},
        RecordCase{"CtrlEnd", down(vk::kEnd, 79, 0, kLeftCtrl), Key::extended(117)},
        RecordCase{"AltEnd", down(vk::kEnd, 79, 0, kLeftAlt), Key::extended(159)},
        RecordCase{"Insert", down(vk::kInsert, 82, 0), Key::extended(82)},
        RecordCase{"Delete", down(vk::kDelete, 83, 0), Key::extended(83)},
        RecordCase{"PageDown", down(vk::kNext, 81, 0), Key::extended(81)},
        RecordCase{"F1", down(vk::kF1, 59, 0), Key::extended(59)},
        RecordCase{"F5", down(vk::kF1 + 4, 63, 0), Key::extended(63)},
        RecordCase{"ShiftF5", down(vk::kF1 + 4, 63, 0, kShift), Key::extended(88)},
        RecordCase{"CtrlF1", down(vk::kF1, 59, 0, kLeftCtrl), Key::extended(94)},
        RecordCase{"AltF10", down(vk::kF1 + 9, 68, 0, kLeftAlt), Key::extended(113)},
        RecordCase{"F12", down(vk::kF12, 88, 0), Key::extended(134)},
        RecordCase{"AltLetter", down('Q', 16, u'q', kLeftAlt), Key::extended(16)},
        RecordCase{"AltLetterWithoutCode", down('M', 50, 0, kRightAlt), Key::extended(50)},
        // Alt with a key that is no letter: the chord's PC code, which line
        // input answers with the bell; a chord without one gets the code
        // kept for them.
        RecordCase{"AltDigit", down('1', 2, u'1', kLeftAlt), Key::extended(scan::kAlt1)},
        RecordCase{"AltDigitWithoutCode", down('1', 2, 0, kLeftAlt), Key::extended(scan::kAlt1)},
        RecordCase{"AltShiftDigit", down('1', 2, u'!', kLeftAlt | kShift),
                   Key::extended(scan::kAlt1)},
        RecordCase{"AltZero", down('0', 11, u'0', kRightAlt), Key::extended(scan::kAlt0)},
        RecordCase{"AltMinus", down(0xBD, 12, u'-', kLeftAlt), Key::extended(130)},
        RecordCase{"AltEnter", down(vk::kReturn, 28, u'\r', kLeftAlt),
                   Key::extended(scan::kAltEnter)},
        RecordCase{"AltEnterWithoutCode", down(vk::kReturn, 28, 0, kLeftAlt),
                   Key::extended(scan::kAltEnter)},
        RecordCase{"AltBackspace", down(vk::kBack, 14, u'\b', kLeftAlt),
                   Key::extended(scan::kAltBackspace)},
        RecordCase{"AltWithoutPcCode", down(0xDE, 40, u'\u00e9', kLeftAlt),
                   Key::extended(scan::kAltOther)},
        RecordCase{"CtrlTwo", down('2', 3, 0, kLeftCtrl), Key::extended(scan::kCtrl2)},
        RecordCase{"CtrlSix", down('6', 7, 0, kLeftCtrl), Key::character(30)},
        // Any other key without a code: its scan code as the record has it.
        RecordCase{"NumPadFive", down(0x0C, 76, 0), Key::extended(76)},
        // Ctrl+Break.
        RecordCase{"CtrlBreak", down(vk::kCancel, 70, 0, kLeftCtrl), Key::break_key()},
        // No key press of their own.
        RecordCase{"Release", KeyRecord{false, 'A', 30, u'a', 0}, std::nullopt},
        RecordCase{"ShiftAlone", down(vk::kShift, 42, 0, kShift), std::nullopt},
        RecordCase{"CtrlAlone", down(vk::kControl, 29, 0, kLeftCtrl), std::nullopt},
        RecordCase{"CapsLock", down(vk::kCapital, 58, 0), std::nullopt},
        // A digit held with Alt on the number pad makes no key of its own.
        RecordCase{"AltNumPadDigit", down(0x61, 79, 0, kLeftAlt), std::nullopt},
        // Alt with digits on the number pad: the character comes with the
        // release of Alt.
        RecordCase{"AltNumPadCharacter", KeyRecord{false, vk::kMenu, 56, u'\u00e9', 0},
                   Key::character(130)}),
    [](const ::testing::TestParamInfo<RecordCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace addon
