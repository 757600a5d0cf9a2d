// The editor's two overlapping writes of a count are one change: a signal
// that ends the program and arrives between them waits until both are
// made, so that the count and its copy never differ.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "data_files.h"
#include "files/active_file_calls.h"
#include "flow_helpers.h"
#include "temp_dir.h"

namespace {

using addon::testing::make_randplan_image;
using addon::testing::make_tpn_image;
using addon::testing::TempDir;
using flows::Bytes;

TEST(WholeChange, AnEndingSignalAfterTheFirstWriteWaitsForTheSecond) {
  for (const int sig : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    TempDir dir;
    dir.write_file("TPN.fil", make_tpn_image());
    const Bytes plan = make_randplan_image({{17, 3}});
    dir.write_file("Randplan.fil", plan);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(20);
      // The first write is made, then the signal comes, before the second.
      addon::FileSystemCalls calls = addon::system_file_calls();
      const auto real_write = calls.write_at;
      int writes = 0;
      calls.write_at = [&](addon::FileHandle file, const void* bytes, std::size_t count,
                           std::int64_t offset, addon::SystemError& error) {
        const std::int64_t put = real_write(file, bytes, count, offset, error);
        if (++writes == 1) ::raise(sig);
        return put;
      };
      const addon::ScopedFileSystemCalls seam(calls);
      flows::run_subedit_with("a\ry7\rz\r");
      ::_exit(0);  // only if the signal never ended it
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    // Folder A's record: the group 7 8 9 10 at its count and once more one
    // byte on, so that the count and the byte after it both read 7.
    Bytes want = plan;
    const Bytes written = {7, 7, 8, 9, 10};
    for (std::size_t i = 0; i < written.size(); ++i) want[259 - 1 + i] = written[i];
    EXPECT_EQ(dir.read_file("Randplan.fil"), want);
  }
}

}  // namespace
