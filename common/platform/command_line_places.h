// What the command line needs of the operating system: the arguments as
// UTF-8 text, the forms of help, what a named path is, entering a folder,
// a run that draws no screen, and the console window of its own that
// stays after a refusal.
#pragma once

#include <string>
#include <vector>

namespace addon {

// What a path on the command line names.
enum class PathKind {
  kMissing,      // nothing of that name, or a folder on its way that is not there
  kFolder,       // a folder (a link to one included)
  kFile,         // a regular file (a link to one included)
  kOther,        // a device, a FIFO, a socket
  kUnreachable,  // the system refused to say
};
PathKind path_kind(const std::string& path);

// Whether "/?" asks for the usage too, besides -h and --help: where it is
// the system's own form of help (Windows), not a path.
bool takes_slash_question_help();

// Whether the character ends the folder part of a path: '/' everywhere,
// and on Windows also '\' and the ':' of a drive.
bool ends_folder_part(char c);

// Makes the folder the process's current folder, so that every later open,
// listing and creation of a name happens in it. False when it cannot be
// entered.
bool enter_folder(const std::string& folder);

// Readies the process for a run that draws no screen and reads no key:
// a standard descriptor found closed is opened on the null device, so that
// no data file takes its number, and a write over the file size limit
// fails instead of ending the process.
void prepare_run_without_screen();

// After a refusal written to standard error: where the program has a
// console window of its own, which closes with it (a double-click, a file
// dropped onto it), asks for one key below the line so that it can be
// read. Nothing anywhere else.
void hold_own_window();

#ifdef _WIN32
// The arguments of a wide main (program name excluded), as UTF-8.
std::vector<std::string> utf8_arguments(int argc, wchar_t** argv);
#endif

}  // namespace addon
