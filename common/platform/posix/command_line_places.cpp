// The command line's needs on a POSIX system: stat, chdir, and the
// standard descriptors of a run without a terminal.
#include "platform/command_line_places.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/standard_descriptors.h"

namespace addon {

PathKind path_kind(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? PathKind::kMissing : PathKind::kUnreachable;
  }
  if (S_ISDIR(status.st_mode)) return PathKind::kFolder;
  if (S_ISREG(status.st_mode)) return PathKind::kFile;
  return PathKind::kOther;
}

// "/?" is a path here: a file or folder named "?" in the root.
bool takes_slash_question_help() { return false; }

bool ends_folder_part(char c) { return c == '/'; }

bool enter_folder(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

void prepare_run_without_screen() {
  open_missing_standard_descriptors();
  // A write beyond the file size limit then fails with EFBIG, reported
  // like a full disk, as in the programs' screen runs.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

// A terminal's window belongs to the shell or the file manager that
// started the program, and stays when it ends.
void hold_own_window() {}

}  // namespace addon
