// The harness's own waits on a program: that they see typed bytes the
// program has not read yet, and wait until it has read them.
#include <gtest/gtest.h>
#include <signal.h>

#include "program_runs.h"

namespace addon::testing {
namespace {

// Keys typed while the program is stopped wait in the terminal; once it
// goes on it reads them, and only then does the wait return.
TEST(HarnessWaits, TypedBytesWaitUntilTheProgramReadsThem) {
  DataFolder folder;
  auto s = folder.start(Program::kSubedit);
  ASSERT_TRUE(reach_menu(*s));
  ASSERT_TRUE(wait_sleeping(*s));
  EXPECT_EQ(bytes_waiting(*s), 0);
  s->send_signal(SIGSTOP);
  ASSERT_TRUE(s->wait_stopped(kScreenTimeout));
  const std::uint64_t before = bytes_read(*s);
  s->send("ab");
  // The bytes reach the terminal's queue on their own time.
  const auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
  while (bytes_waiting(*s) != 2 && std::chrono::steady_clock::now() < deadline) {
    s->pump(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(bytes_waiting(*s), 2);
  EXPECT_EQ(s->process_state(), 'T');
  EXPECT_FALSE(wait_sleeping(*s, std::chrono::milliseconds(50)))
      << "a stopped program cannot have taken the keys";
  EXPECT_FALSE(wait_taken(*s, before, 2, std::chrono::milliseconds(50)))
      << "a stopped program cannot have taken the keys";
  s->send_signal(SIGCONT);
  ASSERT_TRUE(wait_taken(*s, before, 2));
  EXPECT_EQ(bytes_waiting(*s), 0);
  ASSERT_TRUE(s->wait_until([&] { return s->row_text(24).substr(78, 2) == "ab"; }, kScreenTimeout))
      << s->screen_text();
}

}  // namespace
}  // namespace addon::testing
