// The folder lookup on its own, over a folder that exists only in the test:
// the case-blind match, the kept matches of a settled folder and when they
// are listed again, and a listing that fails.
#include "files/folder_lookup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace addon {
namespace {

// Folders by name, each with its entries in listing order, a stamp and
// the number of listings made.
struct FakeFolders {
  std::map<std::string, std::vector<std::string>> entries;
  DirectoryStamp stamp{{1, 0, 0, 0}, true};
  SystemError scan_error = 0;
  int scans = 0;
  std::vector<std::string> scanned;

  FileSystemCalls calls() {
    FileSystemCalls calls;
    calls.directory_stamp = [this](const std::string&, DirectoryStamp& out) {
      out = stamp;
      return SystemError{0};
    };
    calls.scan_directory = [this](const std::string& directory,
                                  const std::function<void(std::string_view)>& visit) {
      ++scans;
      scanned.push_back(directory);
      for (const std::string& name : entries[directory]) visit(name);
      return scan_error;
    };
    return calls;
  }
};

using Use = FolderLookup::Use;

TEST(FolderLookup, MatchesTheLastPartWithoutRegardToAsciiCaseTakingTheFirstByByteOrder) {
  struct Case {
    std::string asked;
    std::vector<std::string> in_folder;
    const char* found;  // nullptr: missing
  };
  const Case cases[] = {
      {"Randplan.fil", {"TPN.fil", "RANDPLAN.FIL"}, "RANDPLAN.FIL"},
      {"tpn.FIL", {"TPN.fil"}, "TPN.fil"},
      // Of entries differing in case, the first by byte order, whatever the
      // listing's order.
      {"tpn.fil", {"tpn.fil", "TPN.fil", "Tpn.fil"}, "TPN.fil"},
      {"TPN.fil", {"TPN.fi", "TPN.fill", "TPN_fil"}, nullptr},
      // Only ASCII letters fold.
      {"\xC3\x84.fil", {"\xC3\xA4.fil"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    FakeFolders folders;
    folders.entries["."] = c.in_folder;
    FolderLookup lookup;
    const NameLookup found = lookup.find(folders.calls(), c.asked, Use::kKeptAnswerMayDo);
    EXPECT_EQ(found.error, 0);
    EXPECT_FALSE(found.kept);
    ASSERT_EQ(found.match.has_value(), c.found != nullptr);
    if (c.found != nullptr) {
      EXPECT_EQ(*found.match, c.found);
    }
  }
}

TEST(FolderLookup, AFolderPartIsTakenAsWrittenAndListedByItself) {
  FakeFolders folders;
  folders.entries["games/"] = {"randplan.fil"};
  FolderLookup lookup;
  const NameLookup found = lookup.find(folders.calls(), "games/RANDPLAN.FIL", Use::kFresh);
  ASSERT_TRUE(found.match.has_value());
  EXPECT_EQ(*found.match, "games/randplan.fil");
  EXPECT_EQ(folders.scanned, (std::vector<std::string>{"games/"}));
  EXPECT_FALSE(lookup.find(folders.calls(), "games/", Use::kFresh).match.has_value());
}

TEST(FolderLookup, ASettledFolderIsListedOnceUntilItsStampChanges) {
  FakeFolders folders;
  folders.entries["."] = {"RANDPLAN.FIL"};
  FolderLookup lookup;
  const FileSystemCalls calls = folders.calls();
  EXPECT_FALSE(lookup.find(calls, "Randplan.fil", Use::kKeptAnswerMayDo).kept);
  const NameLookup again = lookup.find(calls, "randplan.FIL", Use::kKeptAnswerMayDo);
  EXPECT_TRUE(again.kept);
  ASSERT_TRUE(again.match.has_value());
  EXPECT_EQ(*again.match, "RANDPLAN.FIL");
  EXPECT_EQ(folders.scans, 1);

  // Asked for fresh, or with the stamp changed, or after forget: listed.
  EXPECT_FALSE(lookup.find(calls, "Randplan.fil", Use::kFresh).kept);
  EXPECT_EQ(folders.scans, 2);
  folders.stamp.parts[0] = 2;
  folders.entries["."] = {"Randplan.fil"};
  const NameLookup changed = lookup.find(calls, "Randplan.fil", Use::kKeptAnswerMayDo);
  EXPECT_FALSE(changed.kept);
  EXPECT_EQ(*changed.match, "Randplan.fil");
  EXPECT_EQ(folders.scans, 3);
  lookup.forget();
  EXPECT_FALSE(lookup.find(calls, "Randplan.fil", Use::kKeptAnswerMayDo).kept);
  EXPECT_EQ(folders.scans, 4);
}

TEST(FolderLookup, NothingIsKeptForAMissingNameOrAnUnsettledFolder) {
  FakeFolders folders;
  FolderLookup lookup;
  const FileSystemCalls calls = folders.calls();
  EXPECT_FALSE(lookup.find(calls, "TPN.fil", Use::kKeptAnswerMayDo).match.has_value());
  EXPECT_FALSE(lookup.find(calls, "TPN.fil", Use::kKeptAnswerMayDo).match.has_value());
  EXPECT_EQ(folders.scans, 2) << "a missing name is listed each time";

  folders.entries["."] = {"TPN.fil"};
  folders.stamp.settled = false;
  EXPECT_FALSE(lookup.find(calls, "TPN.fil", Use::kKeptAnswerMayDo).kept);
  EXPECT_FALSE(lookup.find(calls, "TPN.fil", Use::kKeptAnswerMayDo).kept);
  EXPECT_EQ(folders.scans, 4) << "an unsettled folder is listed each time";
}

TEST(FolderLookup, AListingThatFailsGivesItsErrorAndNoMatch) {
  FakeFolders folders;
  folders.entries["."] = {"TPN.fil"};
  folders.scan_error = 5;
  FolderLookup lookup;
  const FileSystemCalls calls = folders.calls();
  const NameLookup found = lookup.find(calls, "TPN.fil", Use::kKeptAnswerMayDo);
  EXPECT_EQ(found.error, 5);
  EXPECT_FALSE(found.match.has_value()) << "a part-way listing may have missed the entry";
  // Nothing was kept from it.
  folders.scan_error = 0;
  EXPECT_FALSE(lookup.find(calls, "TPN.fil", Use::kKeptAnswerMayDo).kept);
}

}  // namespace
}  // namespace addon
