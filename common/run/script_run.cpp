#include "run/script_run.h"

#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "errors/message_table.h"
#include "errors/program_end.h"
#include "files/file_operations.h"
#include "files/file_table.h"
#include "platform/command_line_places.h"
#include "run/command_line.h"

namespace addon {
namespace {

// Thrown by the creation of a file: in a scripting form a missing data
// file is an error.
struct MissingFile {
  std::string path;
};

// Which file each open handle is, and the file of the last call that
// failed, for the failure's line.
struct FileNames {
  std::map<FileHandle, std::string> by_handle;
  std::string failed;
  std::string last_opened;

  void note_failure(FileHandle file) {
    if (const auto it = by_handle.find(file); it != by_handle.end()) failed = it->second;
  }
};

// The calls with the names of their files followed, and creation refused.
FileSystemCalls named_calls_without_creation(const FileSystemCalls& calls,
                                             const std::shared_ptr<FileNames>& names) {
  FileSystemCalls named = calls;
  named.open = [open = calls.open, names](const std::string& path, Access access,
                                          SystemError& error) {
    const FileHandle file = open(path, access, error);
    names->last_opened = path;
    if (file == kNoFile) {
      names->failed = path;
    } else {
      // A weaker mode that opened it: the refusals before it are no failure.
      names->failed.clear();
      names->by_handle[file] = path;
    }
    return file;
  };
  named.create = [](const std::string& path) -> SystemError { throw MissingFile{path}; };
  named.read_at = [read_at = calls.read_at, names](FileHandle file, void* buffer, std::size_t count,
                                                   std::int64_t offset, SystemError& error) {
    const std::int64_t got = read_at(file, buffer, count, offset, error);
    if (got < 0) names->note_failure(file);
    return got;
  };
  named.write_at = [write_at = calls.write_at, names](FileHandle file, const void* buffer,
                                                      std::size_t count, std::int64_t offset,
                                                      SystemError& error) {
    const std::int64_t put = write_at(file, buffer, count, offset, error);
    if (put < 0 || static_cast<std::size_t>(put) != count) names->note_failure(file);
    return put;
  };
  named.close = [close = calls.close, names](FileHandle file) {
    const SystemError error = close(file);
    if (error != 0) names->note_failure(file);
    names->by_handle.erase(file);
    return error;
  };
  named.kind = [kind = calls.kind, names](FileHandle file, FileKind& what) {
    const SystemError error = kind(file, what);
    if (error != 0) names->note_failure(file);
    return error;
  };
  named.scan_directory = [scan = calls.scan_directory, names](
                             const std::string& directory,
                             const std::function<void(std::string_view)>& visit) {
    const SystemError error = scan(directory, visit);
    if (error != 0) names->failed = directory;
    return error;
  };
  return named;
}

// A name in the current folder, shown under the folder as given.
std::string shown_name(std::string_view folder, std::string_view file) {
  if (folder.empty()) return std::string(file.empty() ? std::string_view(".") : file);
  std::string shown(folder);
  if (!ends_folder_part(folder.back())) shown.push_back('/');
  if (file != ".") shown.append(file);
  return shown;
}

}  // namespace

std::string script_failure_line(std::string_view program_name, std::string_view folder,
                                std::string_view file, std::string_view message) {
  // The name goes in quotes only where it holds a character that must
  // not reach the terminal as it is.
  const std::string name = shown_name(folder, file);
  const std::string quoted = quoted_argument(name);
  std::string line(program_name);
  line += ": ";
  line += quoted.substr(1, quoted.size() - 2) == name ? name : quoted;
  line += ": ";
  line += message;
  line += '\n';
  return line;
}

int run_script_form(std::string_view program_name, std::string_view folder,
                    const std::function<void(std::string& output)>& body,
                    const FileSystemCalls& calls) {
  const auto names = std::make_shared<FileNames>();
  std::string line;
  {
    FileTable table(named_calls_without_creation(calls, names));
    const FileTableInstallation installed(table);
    std::string output;
    try {
      body(output);
      table.close_all(CallSite::current());
      if (write_standard_output(output)) return 0;
      report_output_not_written(program_name);
      return kNotWrittenStatus;
    } catch (const ProgramEnd& end) {
      const std::string& file = names->failed.empty() ? names->last_opened : names->failed;
      line = script_failure_line(program_name, folder, file, message_for(end.error));
    } catch (const MissingFile& missing) {
      line = script_failure_line(program_name, folder, missing.path, "File not found");
    } catch (const ScriptFailure& failure) {
      line = script_failure_line(program_name, folder, failure.file, failure.message);
    }
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return 1;
}

}  // namespace addon
