/*
 * Pins message_for() from both sides: each listed number must give exactly its text, and a sample
 * of other numbers must give the common fallback text.
 */
#include <gtest/gtest.h>

#include "errors/message_table.h"

namespace addon {
namespace {

TEST(MessageTableTest, EveryErrorNumberHasItsText) {
  const struct {
    int number;
    const char* text;
  } kCases[] = {
      {5, "Illegal function call"},    {6, "Overflow"},
      {13, "Type mismatch"},           {25, "Device fault"},
      {52, "Bad file name or number"}, {55, "File already open"},
      {57, "Device I/O error"},        {61, "Disk full"},
      {62, "Input past end of file"},  {63, "Bad record number"},
      {67, "Too many files"},          {68, "Device unavailable"},
      {70, "Permission denied"},       {71, "Disk not ready"},
      {72, "Disk-media error"},        {75, "Path/File access error"},
      {76, "Path not found"},
  };
  for (const auto& c : kCases) EXPECT_EQ(message_for(c.number), c.text) << c.number;
}

TEST(MessageTableTest, AnyOtherNumberIsUnprintable) {
  // The sample takes neighbours of the listed numbers, such as 4 and 7 around 5 and 6, with zero,
  // a negative number and both sides of the byte limit.
  for (int number : {0, 1, 4, 7, 53, 54, 56, 64, 74, 77, 255, 256, -5}) {
    EXPECT_EQ(message_for(number), "Unprintable error") << number;
  }
}

}  // namespace
}  // namespace addon
