// Typed entries converted to a text item and to a number, accepted and
// rejected.
#include <cfloat>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "entry/number_entry_conversion.h"
#include "entry/text_entry_conversion.h"

namespace {

using addon::EntryFault;

// Makes a failed check print the fault by name. EXPECT_EQ on two `const char*` compares addresses,
// not text, so both sides of a check must come from this function, where each fault has its own
// literal; comparing with a literal written in a test would not be reliable.
const char* fault_name(EntryFault f) {
  switch (f) {
    case EntryFault::kNone: return "none";
    case EntryFault::kRedoFromStart: return "Redo from start";
    case EntryFault::kOverflow: return "Overflow";
    case EntryFault::kTypeMismatch: return "Type mismatch";
  }
  // Reached only by a value that is none of the enumerators above. With no default in the switch,
  // compilers that check for it can warn when a new fault has no name here.
  return "?";
}

// Blanks around an unquoted value are trimmed, while an opening quote keeps blanks and commas up
// to the closing quote. Without a closing quote the value runs to the end of the entry, trailing
// blank included. An empty or blank entry is an empty text, not a fault.
TEST(TextEntryConversion, AcceptedEntries) {
  const struct {
    std::string typed, value;
  } cases[] = {
      {"", ""},
      {"     ", ""},
      {"A", "A"},
      {"  hello world  ", "hello world"},
      {"MiXeD", "MiXeD"},
      {"\"  quoted, with comma  \"", "  quoted, with comma  "},
      {"   \"lead\"   ", "lead"},
      {"\"no closing quote, ok ", "no closing quote, ok "},
      {"\"\"", ""},
      {"\"", ""},
      {"a\"b", "a\"b"},  // a quote that does not open the value is kept
      {"tab\there", "tab\there"},
  };
  for (const auto& c : cases) {
    const auto r = addon::convert_text_entry(c.typed);
    EXPECT_EQ(fault_name(r.fault), fault_name(EntryFault::kNone)) << '[' << c.typed << ']';
    EXPECT_EQ(r.value, c.value) << '[' << c.typed << ']';
  }
}

// An entry holds one value, so a comma outside quotes is left over even when nothing follows it.
// In three quotes in a row the first two make an empty value and the third is left over. A
// rejected entry also gives an empty value, never the part read so far.
TEST(TextEntryConversion, SomethingAfterTheValueIsRedoFromStart) {
  for (const std::string typed :
       {"a,b", "a,", ",", "  ,a", "\"x\"y", "\"x\" ,", "\"a,b\"c", "\"\"\""}) {
    const auto r = addon::convert_text_entry(typed);
    EXPECT_EQ(fault_name(r.fault), fault_name(EntryFault::kRedoFromStart)) << '[' << typed << ']';
    EXPECT_EQ(r.value, "") << '[' << typed << ']';
  }
}

// Hexadecimal and octal entries are 16-bit patterns read as signed: &H7FFF is 32767, but &H8000 is
// 32768 - 65536 = -32768 and &177777 is 65535 - 65536 = -1. Leading zeros do not count towards the
// 16 bits. A lone sign, point or &H is zero, and so is a number too small for single precision.
TEST(NumberEntryConversion, AcceptedNumbers) {
  const struct {
    std::string typed;
    float value;
  } cases[] = {
      {"", 0.0f},
      {"    ", 0.0f},
      {"0", 0.0f},
      {"7", 7.0f},
      {"  255  ", 255.0f},
      {"300", 300.0f},
      {"2.5", 2.5f},
      {"-2.5", -2.5f},
      {"+12", 12.0f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {".", 0.0f},
      {"-", 0.0f},
      {"2 5", 25.0f},
      {"1 2 . 5", 12.5f},
      {"- 3", -3.0f},
      {"007", 7.0f},
      {"1E3", 1000.0f},
      {"1e3", 1000.0f},
      {"2D2", 200.0f},
      {"2d-1", 0.2f},
      {"1.5E+2", 150.0f},
      {"1 E 2", 100.0f},
      {"1E-50", 0.0f},  // too small for single precision: zero
      {"0E999999999999", 0.0f},
      {"3.4E38", 3.4e38f},
      {"340282350000000000000000000000000000000", FLT_MAX},
      {"0.000000000000000000000000000000000000000000000000000000000000000001", 0.0f},
      {"16777217", 16777216.0f},  // rounded to single precision
      // Just above the halfway point between two floats: rounded once, up
      // (through a double it would land on the halfway point and go down).
      {"16777217.000000001", 16777218.0f},
      {"600100000.00000000000000000002", 600100032.0f},
      {"600100000", 600099968.0f},  // exactly halfway: to the even one
      {"&HFF", 255.0f},
      {"&hff", 255.0f},
      {"&H7FFF", 32767.0f},
      {"&H8000", -32768.0f},
      {"&HFFFF", -1.0f},
      {"&H", 0.0f},
      {"&O17", 15.0f},
      {"&o17", 15.0f},
      {"&17", 15.0f},
      {"&177777", -1.0f},
      {"&H0000FF", 255.0f},
      {"  &H10  ", 16.0f},
      {"12!", 12.0f},
      {"12#", 12.0f},
      {"1.5#", 1.5f},
      {"1E2!", 100.0f},
      {"12%", 12.0f},
      {"-32768%", -32768.0f},
      {"32767%", 32767.0f},
      {"70000&", 70000.0f},
      {"&HFFFF%", -1.0f},
      {"12 %", 12.0f},  // blanks inside a decimal number are skipped
      {"&HFF%", 255.0f},
      {"&O17!", 15.0f},
      {"&HFF ", 255.0f},
      {"1E+0", 1.0f},
  };
  for (const auto& c : cases) {
    const auto r = addon::convert_number_entry(c.typed);
    EXPECT_EQ(fault_name(r.fault), fault_name(EntryFault::kNone)) << '[' << c.typed << ']';
    // The comparison is exact on purpose, since a tolerance would hide the rounding rows. Near
    // 600100000 floats are 64 apart, so it lies midway between 600099968 and 600100032, and a tiny
    // excess must tip it upwards.
    EXPECT_EQ(r.value, c.value) << '[' << c.typed << ']';
    // Negative zero compares equal to 0.0f, so the check above cannot see it; a lone "-" is the
    // row that could produce it.
    EXPECT_FALSE(std::signbit(r.value) && r.value == 0.0f)
        << "negative zero from [" << c.typed << ']';
  }
}

// A point or an exponent rules out the % and & marks even when the value is whole, so 2.% and 1E2%
// are mismatches. That fault comes before overflow: 1E40 alone overflows, but 1E40& is a type
// mismatch. With %, the range is -32768 to 32767.
TEST(NumberEntryConversion, RejectedNumbers) {
  const struct {
    std::string typed;
    EntryFault fault;
  } cases[] = {
      {"abc", EntryFault::kRedoFromStart},
      {"12abc", EntryFault::kRedoFromStart},
      {"1,2", EntryFault::kRedoFromStart},
      {"5,", EntryFault::kRedoFromStart},
      {"1.2.3", EntryFault::kRedoFromStart},
      {"--1", EntryFault::kRedoFromStart},
      {"5-3", EntryFault::kRedoFromStart},
      {"E5", EntryFault::kRedoFromStart},
      {"1E5E5", EntryFault::kRedoFromStart},
      // An exponent needs digits after its mark and sign.
      {"1E", EntryFault::kRedoFromStart},
      {"1E+", EntryFault::kRedoFromStart},
      {"1D-", EntryFault::kRedoFromStart},
      {"2.5d", EntryFault::kRedoFromStart},
      {"1 E - ", EntryFault::kRedoFromStart},
      {"1E%", EntryFault::kRedoFromStart},
      {"&H1G", EntryFault::kRedoFromStart},
      {"&H 1F", EntryFault::kRedoFromStart},  // a blank ends the hexadecimal digits
      // The blank has ended the number; a type mark must stand right after it.
      {"&HFF %", EntryFault::kRedoFromStart},
      {"&HFF !", EntryFault::kRedoFromStart},
      {"&O17 #", EntryFault::kRedoFromStart},
      {"&17 &", EntryFault::kRedoFromStart},
      {"&H %", EntryFault::kRedoFromStart},
      {"&O8", EntryFault::kRedoFromStart},
      {"&8", EntryFault::kRedoFromStart},
      {"-&H1", EntryFault::kRedoFromStart},
      {"12%%", EntryFault::kRedoFromStart},
      {"12!x", EntryFault::kRedoFromStart},
      {"\"5\"", EntryFault::kRedoFromStart},
      {"1E40", EntryFault::kOverflow},
      {"-1E40", EntryFault::kOverflow},
      {"3.5E38", EntryFault::kOverflow},
      {"1D39", EntryFault::kOverflow},
      {"1E999999999999999", EntryFault::kOverflow},
      {std::string(60, '9'), EntryFault::kOverflow},
      {"&H10000", EntryFault::kOverflow},  // beyond 16 bits
      {"&200000", EntryFault::kOverflow},
      {"1.5%", EntryFault::kTypeMismatch},
      {"2.%", EntryFault::kTypeMismatch},
      {"1E2%", EntryFault::kTypeMismatch},
      {"32768%", EntryFault::kTypeMismatch},
      {"-32769%", EntryFault::kTypeMismatch},
      {"1.5&", EntryFault::kTypeMismatch},
      {"1E40&", EntryFault::kTypeMismatch},
  };
  for (const auto& c : cases) {
    const auto r = addon::convert_number_entry(c.typed);
    EXPECT_EQ(fault_name(r.fault), fault_name(c.fault)) << '[' << c.typed << ']';
  }
}

TEST(NumberEntryConversion, LimitOfSinglePrecision) {
  // The largest single-precision value is accepted; a value that would
  // round past it is not.
  const auto largest = addon::convert_number_entry("3.40282347E38");
  // The typed value lies slightly above FLT_MAX, about 3.402823466E38, but less than half a step
  // away, so it rounds down to it.
  EXPECT_EQ(fault_name(largest.fault), fault_name(EntryFault::kNone));
  EXPECT_EQ(largest.value, FLT_MAX);
  // The halfway point to the next step is about 3.40282357E38; this value is past it and would
  // round up to 2^128, which single precision cannot hold.
  const auto beyond = addon::convert_number_entry("3.4028236E38");
  EXPECT_EQ(fault_name(beyond.fault), fault_name(EntryFault::kOverflow));
}

}  // namespace
