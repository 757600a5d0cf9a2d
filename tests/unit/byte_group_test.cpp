// Byte groups, their decode, and the fetch from the byte table of TPN.fil.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "errors/message_table.h"
#include "failure_capture.h"
#include "file_table_scope.h"
#include "files/byte_group.h"
#include "files/byte_table.h"
#include "files/file_operations.h"
#include "freqgen.h"
#include "temp_dir.h"

namespace addon {
namespace {

using freqgen::kFrequencyCodePosition;
using testing::raised_error;
using testing::TempDir;

// Gives each test its own folder and file table. Members are destroyed in reverse order, so the
// table scope ends before the folder is deleted.
class ByteGroupTest : public ::testing::Test {
 protected:
  void SetUp() override { close_all(); }
  void TearDown() override {
    // Files are closed here, while the folder still exists. Running the close inside raised_error
    // captures an error it raises, so that a test which left files in a bad state still finishes
    // its teardown.
    raised_error([] { close_all(); });
  }
  TempDir dir_;
  // The table the test's file operations act on, as a program run's.
  testing::FileTableScope files_;
};

TEST(GroupValueTest, EveryFirstByteDecodesToItsUnsignedValue) {
  for (int byte = 0; byte <= 255; ++byte) {
    const auto first = static_cast<std::uint8_t>(byte);
    // The other three bytes are deliberately not zero, so a decode that mixed any of them into the
    // result would give a wrong value.
    const ByteGroup group{{first, 0xFF, 0x80, static_cast<std::uint8_t>(~first)}};
    ASSERT_EQ(group_value(group), byte);
  }
}

TEST(GroupValueTest, OnlyTheFirstByteCounts) {
  // 0x80 is the first value that a signed reading would turn negative, giving -128 instead of 128.
  EXPECT_EQ(group_value(ByteGroup{{0x80, 0, 0, 0}}), 128);
  EXPECT_EQ(group_value(ByteGroup{{0xFF, 0xFF, 0xFF, 0xFF}}), 255);
  EXPECT_EQ(group_value(ByteGroup{{0, 0xFF, 0xFF, 0xFF}}), 0);
  EXPECT_EQ(group_value(ByteGroup{{0x0F, 0x10, 0, 0}}), 15);
  EXPECT_EQ(group_value(ByteGroup{{0x10, 0x0F, 0, 0}}), 16);
}

TEST_F(ByteGroupTest, AGroupIsTheFourBytesFromItsPositionWithZerosPastTheEnd) {
  dir_.write_file("Randplan.fil", {0x10, 0x9C, 0xFE, 0x01, 0x7F, 0x80});
  open_binary("Randplan.fil", 1);
  EXPECT_EQ(read_byte_group(1, 1), (ByteGroup{{0x10, 0x9C, 0xFE, 0x01}}));
  EXPECT_EQ(read_byte_group(1, 3), (ByteGroup{{0xFE, 0x01, 0x7F, 0x80}}));
  // Positions count from 1, so in this six-byte file only positions 5 and 6 supply data and the
  // other two bytes are zeros. Position 7 is the first one wholly past the end.
  EXPECT_EQ(read_byte_group(1, 5), (ByteGroup{{0x7F, 0x80, 0, 0}}));
  EXPECT_EQ(read_byte_group(1, 7), (ByteGroup{{0, 0, 0, 0}}));
}

TEST_F(ByteGroupTest, AStoredValueReadsUnsignedAndAsZeroPastTheEnd) {
  dir_.write_file("Randplan.fil", {0x03, 0x9C, 0xFF});
  open_binary("Randplan.fil", 1);
  EXPECT_EQ(read_byte_value(1, 1), 3);
  // 0x9C is 9 * 16 + 12 = 156; read as a signed byte it would be -100.
  EXPECT_EQ(read_byte_value(1, 2), 156);  // only two bytes of the group in the file
  EXPECT_EQ(read_byte_value(1, 3), 255);  // only the first
  EXPECT_EQ(read_byte_value(1, 4), 0);
  EXPECT_EQ(read_byte_value(1, 5000), 0);
  close_all();
  // Reading at position 5000 must not extend the file, so its size is checked after closing.
  EXPECT_EQ(dir_.read_file("Randplan.fil").size(), 3u);
}

TEST_F(ByteGroupTest, WritingAGroupChangesExactlyFourBytes) {
  dir_.write_file("Randplan.fil", std::vector<std::uint8_t>(16, 0xAA));
  open_binary("Randplan.fil", 1);
  // Position 3 is index 2, so the bytes at indexes 2 to 5 change and the filler on both sides must
  // survive.
  write_byte_group(1, 3, ByteGroup{{1, 2, 3, 4}});
  close_all();
  EXPECT_EQ(dir_.read_file("Randplan.fil"),
            (std::vector<std::uint8_t>{0xAA, 0xAA, 1, 2, 3, 4, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                                       0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST_F(ByteGroupTest, WritingBackTheGroupJustReadLeavesTheFileUnchanged) {
  const std::vector<std::uint8_t> image = testing::make_tpn_image(2066, 0x9A);
  dir_.write_file("TPN.fil", image);
  open_binary("TPN.fil", 1);
  // The group at 255 straddles the end of the byte table, and the one at 2063 covers exactly the
  // last four bytes of the 2066-byte image. A later position would read padding zeros, and writing
  // those back could lengthen the file.
  for (std::int32_t position : {1, 2, 128, 255, 256, 1000, 2063}) {
    write_byte_group(1, position, read_byte_group(1, position));
  }
  close_all();
  EXPECT_EQ(dir_.read_file("TPN.fil"), image);
}

TEST_F(ByteGroupTest, GroupOperationsCheckPositionsAndNumbersLikeTheFileLayer) {
  dir_.write_file("Randplan.fil", {1, 2, 3, 4});
  open_binary("Randplan.fil", 1);
  EXPECT_EQ(raised_error([] { read_byte_group(1, 0); }), error::kBadRecordNumber);
  open_binary("Randplan.fil", 1);
  // Number 2 is not open in this test, yet the bad position is what gets reported: the position is
  // checked before the file number.
  EXPECT_EQ(raised_error([] { read_byte_value(2, -1); }), error::kBadRecordNumber);
  EXPECT_EQ(raised_error([] { write_byte_group(2, 0, ByteGroup{}); }), error::kBadRecordNumber);
  // With a valid position the unopened number becomes the error.
  EXPECT_EQ(raised_error([] { write_byte_group(2, 1, ByteGroup{}); }), error::kBadFileNameOrNumber);
  // None of the refused operations may have touched the file.
  EXPECT_EQ(dir_.read_file("Randplan.fil"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// --- The byte table ------------------------------------------------------

TEST_F(ByteGroupTest, TheTableGroupForAValueStartsAtPositionValuePlusOne) {
  std::vector<std::uint8_t> image = testing::make_tpn_image(4096);
  image[256] = 0xD1;  // positions 257 to 259: whatever the file holds
  image[257] = 0xD2;
  image[258] = 0xD3;
  dir_.write_file("TPN.fil", image);
  open_binary("TPN.fil", 2);
  EXPECT_EQ(fetch_table_group(2, 0), (ByteGroup{{0, 1, 2, 3}}));
  EXPECT_EQ(fetch_table_group(2, 12), (ByteGroup{{12, 13, 14, 15}}));
  EXPECT_EQ(fetch_table_group(2, 200), (ByteGroup{{200, 201, 202, 203}}));
  // Value 253 starts at position 254, so its fourth byte comes from position 257, just past the
  // table. Value 255 takes three bytes from there, but its first byte, the one that decodes, is
  // still in the table.
  EXPECT_EQ(fetch_table_group(2, 253), (ByteGroup{{253, 254, 255, 0xD1}}));
  EXPECT_EQ(fetch_table_group(2, 255), (ByteGroup{{255, 0xD1, 0xD2, 0xD3}}));
  for (int value = 0; value <= 255; ++value)
    ASSERT_EQ(group_value(fetch_table_group(2, value)), value);
}

TEST_F(ByteGroupTest, ADamagedTableIsCopiedAsItIs) {
  std::vector<std::uint8_t> image = testing::make_tpn_image(300);
  image[10] = 0x33;  // position 11, the byte for value 10
  dir_.write_file("TPN.fil", image);
  open_binary("TPN.fil", 1);
  // The fetch reads the file rather than computing the value, so damage shows in the result:
  // asking for 10 gives 0x33, which is 51.
  const ByteGroup group = fetch_table_group(1, 10);
  EXPECT_EQ(group, (ByteGroup{{0x33, 11, 12, 13}}));
  EXPECT_EQ(group_value(group), 0x33);
}

TEST_F(ByteGroupTest, AShortTableFileGivesZerosAndValuesOutsideTheTableAreNoPosition) {
  dir_.write_file("TPN.fil", {0, 1, 2});
  open_binary("TPN.fil", 1);
  // Value 1 starts at position 2; the file supplies positions 2 and 3, and zeros fill the rest.
  EXPECT_EQ(fetch_table_group(1, 1), (ByteGroup{{1, 2, 0, 0}}));
  // Value -1 would mean position 0, one before the first valid position.
  EXPECT_EQ(raised_error([] { fetch_table_group(1, -1); }), error::kBadRecordNumber);
  open_binary("TPN.fil", 1);
  // Adding one to the largest 32-bit value would overflow, so the expected result is the position
  // error and not a wrapped position.
  EXPECT_EQ(raised_error([] { fetch_table_group(1, INT32_MAX); }), error::kBadRecordNumber);
}

// The frequency code: the group fetched for a code, written at 2063,
// leaves code, code + 1, code + 2 and code + 3 at positions 2063 to 2066.
TEST_F(ByteGroupTest, TheFrequencyCodeIsRewrittenWithTheGroupFetchedForIt) {
  for (int code : {0, 2, 3, 4, 6, 8, 10, 20, 40, 80}) {
    // The starting code 0x77 is 119, which is not among the codes tried, so a write that did
    // nothing cannot pass.
    std::vector<std::uint8_t> image = testing::make_tpn_image(4096, 0x77);
    dir_.write_file("TPN.FIL", image);
    open_binary("TPN.FIL", 1);
    EXPECT_EQ(read_byte_value(1, kFrequencyCodePosition), 0x77);
    write_byte_group(1, kFrequencyCodePosition, fetch_table_group(1, code));
    EXPECT_EQ(read_byte_value(1, kFrequencyCodePosition), code);
    close_all();
    // The original image is turned into the expected one. Indexes 2062 to 2065 are positions 2063
    // to 2066, so code 80 leaves 80, 81, 82, 83 there and all other bytes must stay as they were.
    for (int i = 0; i < 4; ++i)
      image[static_cast<std::size_t>(2062 + i)] = static_cast<std::uint8_t>(code + i);
    ASSERT_EQ(dir_.read_file("TPN.FIL"), image) << "code " << code;
  }
}

TEST_F(ByteGroupTest, ATableFileShorterThanTheCodePositionReadsAsCodeZero) {
  // 2062 bytes is the longest image that still lacks position 2063, so it tests the exact
  // boundary; the size check below shows that the read added nothing.
  dir_.write_file("TPN.fil", testing::make_tpn_image(2062));
  open_binary("TPN.FIL", 1);
  EXPECT_EQ(read_byte_value(1, kFrequencyCodePosition), 0);
  close_all();
  EXPECT_EQ(dir_.read_file("TPN.fil").size(), 2062u);
}

}  // namespace
}  // namespace addon
