// The editor's two overlapping writes of a count are one change: a signal
// that ends the program and arrives between them waits until both are
// made, so that the count and its copy never differ.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "data_files.h"
#include "errors/program_end.h"
#include "flow_helpers.h"
#include "platform/file_calls.h"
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
      flows::run_subedit_with("a\ry7\rz\r", calls);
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

// A change is flushed to the device once, after its writes and before the
// file is closed; reading the files for a screen is never flushed.
TEST(StoredChange, OnlyAChangeIsFlushedAfterItsWritesAndBeforeTheClose) {
  struct Case {
    const char* name;
    bool editor;
    const char* keys;
    int flushes;
    int writes_before_flush;
  };
  const Case cases[] = {
      {"editor, count 7", true, "a\ry7\rz\r", 1, 2},
      {"editor, dialog declined", true, "a\rnz\r", 0, 0},
      {"editor, count out of range", true, "a\ry300\rz\r", 0, 0},
      {"utility, level 5", false, "y5", 1, 1},
      {"utility, question declined", false, "n", 0, 0},
      {"utility, menu aborted", false, "yan", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write_file("TPN.fil", make_tpn_image());
    dir.write_file("Randplan.fil", make_randplan_image({{17, 3}}));
    addon::FileSystemCalls calls = addon::system_file_calls();
    int writes = 0;
    int closes = 0;
    int flushes = 0;
    int writes_at_flush = -1;
    int closes_at_flush = -1;
    int closes_at_last_write = -1;
    const auto real = addon::system_file_calls();
    calls.write_at = [&](addon::FileHandle file, const void* bytes, std::size_t count,
                         std::int64_t offset, addon::SystemError& error) {
      ++writes;
      closes_at_last_write = closes;
      return real.write_at(file, bytes, count, offset, error);
    };
    calls.close = [&](addon::FileHandle file) {
      ++closes;
      return real.close(file);
    };
    calls.flush = [&](addon::FileHandle file) {
      ++flushes;
      writes_at_flush = writes;
      closes_at_flush = closes;
      return real.flush(file);
    };
    const addon::ProgramOutcome outcome =
        c.editor ? flows::run_subedit_with(c.keys, calls) : flows::run_freqgen_with(c.keys, calls);
    EXPECT_EQ(outcome.end.kind, addon::ProgramEnd::Kind::kNormal);
    EXPECT_EQ(flushes, c.flushes);
    EXPECT_EQ(writes, c.writes_before_flush);
    if (c.flushes > 0) {
      EXPECT_EQ(writes_at_flush, c.writes_before_flush);
      // No close came between the change's writes and its flush.
      EXPECT_EQ(closes_at_flush, closes_at_last_write);
      EXPECT_GT(closes, closes_at_flush) << "the file was never closed";
    }
  }
}
