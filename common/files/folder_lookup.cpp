#include "files/folder_lookup.h"

#include <string_view>

#include "text/ascii_case.h"

namespace addon {
namespace {

std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// Every entry of the folder whose name matches wanted without regard to
// ASCII letter case; of several, the one that sorts first.
NameLookup list_for(const FileSystemCalls& calls, const std::string& directory,
                    const std::string& wanted) {
  NameLookup found;
  found.error = calls.scan_directory(directory, [&](std::string_view name) {
    if (equal_ignoring_ascii_case(name, wanted) && (!found.match || name < *found.match))
      found.match = std::string(name);
  });
  if (found.error != 0) found.match.reset();
  return found;
}

}  // namespace

// The matches of the last listings of a folder are kept while its stamp
// stays the same: a pass of the editor opens its file 30 times, and a
// folder may hold many thousands of entries. Only matches are kept: a name
// found missing is listed again before it is created.
NameLookup FolderLookup::find(const FileSystemCalls& calls, const std::string& path, Use use) {
  const std::size_t slash = path.rfind('/');
  const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string wanted = path.substr(prefix.size());
  if (wanted.empty()) return {};
  const std::string directory = prefix.empty() ? std::string(".") : prefix;
  const std::string key = folded(wanted);

  DirectoryStamp stamp;
  const auto& stamp_of = calls.directory_stamp;
  const bool stamped = stamp_of && stamp_of(directory, stamp) == 0;
  const bool same = stamped && kept_.directory == directory && kept_.stamp == stamp;
  if (same && use == Use::kKeptAnswerMayDo) {
    if (auto it = kept_.by_folded_name.find(key); it != kept_.by_folded_name.end()) {
      NameLookup hint;
      hint.match = prefix + it->second;
      hint.kept = true;
      return hint;
    }
  }
  NameLookup found = list_for(calls, directory, wanted);
  if (found.error != 0) return found;
  if (stamped && stamp.settled) {
    if (!same) kept_ = KeptListing{directory, stamp, {}};
    if (found.match) {
      kept_.by_folded_name[key] = *found.match;
    } else {
      kept_.by_folded_name.erase(key);
    }
  }
  if (found.match) found.match = prefix + *found.match;
  return found;
}

void FolderLookup::forget() { kept_ = KeptListing{}; }

}  // namespace addon
