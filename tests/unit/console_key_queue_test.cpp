// How much input the console takes, and when: from a terminal no more than
// its key queue holds, from redirected input one byte for each key asked
// for, so that endless input cannot fill the memory and what a program
// does not use is left for the next one.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "memory_terminal.h"

namespace addon::testing {
namespace {

std::string take_all(Console& console) {
  std::string out;
  while (console.has_key()) out += static_cast<char>(console.take_key().code);
  return out;
}

TEST(ConsoleKeyQueue, TerminalInputIsReadOnlyAsFarAsTheQueueHasRoom) {
  MemoryTerminal terminal;
  std::string typed;
  for (int i = 0; typed.size() < 1024 * 1024; ++i) typed += static_cast<char>('a' + i % 26);
  terminal.type(typed);
  Console console(terminal);

  console.pump_input();
  console.pump_input();  // a full queue reads nothing more
  std::string got = take_all(console);
  EXPECT_EQ(got.size(), Console::kKeyQueueCapacity);
  EXPECT_EQ(terminal.bytes_left(), typed.size() - got.size());

  // Nothing typed is lost: as keys are taken the rest comes, in order.
  while (!console.input_ended()) {
    console.pump_input();
    got += take_all(console);
  }
  EXPECT_EQ(got, typed);
}

TEST(ConsoleKeyQueue, RedirectedInputIsReadOneByteForEachKeyTaken) {
  MemoryTerminal terminal(false);
  terminal.type("Z\ny5");
  Console console(terminal);

  console.pump_input();
  console.pump_input();  // the waiting key is not taken yet: nothing is read
  EXPECT_EQ(terminal.bytes_left(), 3u);
  ASSERT_TRUE(console.has_key());
  EXPECT_EQ(console.take_key(), Key::character('Z'));
  EXPECT_FALSE(console.has_key());

  console.pump_input();
  ASSERT_TRUE(console.has_key());
  EXPECT_EQ(console.take_key(), Key::character(13));  // the line feed ends the line
  EXPECT_EQ(terminal.bytes_left(), 2u);               // y5 stays for the next reader
}

// CR LF is one Enter: the line feed after a carriage return is read with
// the next key asked for and gives no key of its own.
TEST(ConsoleKeyQueue, ALineFeedAfterACarriageReturnIsSkippedWithTheNextKey) {
  MemoryTerminal terminal(false);
  terminal.type("\r\nq");
  Console console(terminal);
  console.pump_input();
  EXPECT_EQ(take_all(console), "\r");
  EXPECT_EQ(terminal.bytes_left(), 2u);
  console.pump_input();
  EXPECT_EQ(take_all(console), "q");
  EXPECT_EQ(terminal.bytes_left(), 0u);
}

}  // namespace
}  // namespace addon::testing
