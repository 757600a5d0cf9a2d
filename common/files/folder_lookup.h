// The case-blind lookup of a file's name in its folder, with the matches
// of the folder's last listings kept while the folder is unchanged. A kept
// match is only a hint: a name that no longer opens, and a name about to
// be created, are looked up again in a fresh listing.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/file_calls.h"

namespace addon {

// What a lookup found: the entry to open, none (the file is missing), or
// the failure that kept the folder from being listed in full.
struct NameLookup {
  std::optional<std::string> match;  // the path to open, folder part as given
  SystemError error = 0;
  // The match comes from a kept listing: a hint, true only as far as the
  // folder's stamp follows its entries.
  bool kept = false;
};

class FolderLookup {
 public:
  enum class Use { kKeptAnswerMayDo, kFresh };

  // The entry that the last part of path names without regard to ASCII
  // letter case; of several, the one whose name sorts first byte by byte,
  // so that every spelling of a name, in every program, reaches the same
  // file whatever order the folder lists its entries in. Only the last
  // part is matched this way; a folder part is taken as it is written.
  // kFresh lists the folder whatever is kept.
  NameLookup find(const FileSystemCalls& calls, const std::string& path, Use use);
  // Drops every kept match.
  void forget();

 private:
  // The names that the last listings of one folder matched, kept while
  // the folder's stamp stays the same.
  struct KeptListing {
    std::string directory;
    DirectoryStamp stamp;
    std::map<std::string, std::string> by_folded_name;
  };
  KeptListing kept_;
};

}  // namespace addon
