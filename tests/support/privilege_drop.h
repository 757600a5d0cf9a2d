// Runs a piece of a test as an ordinary user. Tests run as root in CI,
// where file modes stop nothing; a forked child that has given up root
// meets refused access just as a user would.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace addon::testing {

// The user and group "nobody".
inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

struct ChildReport {
  bool exited = false;  // the child ended through exit, not a signal
  int exit_status = -1;
  std::string text;  // what the body returned, or why it did not run
};

// Exit statuses of the child.
inline constexpr int kChildRan = 0;
inline constexpr int kChildCouldNotDrop = 1;
inline constexpr int kChildThrew = 2;

bool running_as_root();

// Why a child cannot become user and group 65534 here, for a test to skip
// with: this process is root, but that user is not mapped into its user
// namespace (or the system refuses the change). Empty when the change
// works, and when no change is needed (the tests do not run as root).
// Found out once, by a child that tries.
std::string why_no_unprivileged_user();

// Runs body in a forked child and hands back the text it returns through a
// pipe. When this process is root, the child first becomes user and group
// 65534 with no supplementary groups; otherwise it stays the user it is.
// The child never returns into the test: it ends with _exit.
ChildReport run_unprivileged(const std::function<std::string()>& body);

}  // namespace addon::testing
