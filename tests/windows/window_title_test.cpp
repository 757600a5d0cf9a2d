// The title of a window that is the program's own: the program's name,
// whatever path and letter case it was started by.
#include "platform/windows/window_title.h"

#include <gtest/gtest.h>

#include <string>

namespace addon {
namespace {

TEST(WindowTitle, TheProgramsNameWithoutPathOrExtension) {
  struct TitleCase {
    const wchar_t* path;
    const wchar_t* title;
  };
  const TitleCase cases[] = {
      {L"C:\\Games\\Add-on\\SUBEDIT.exe", L"SUBEDIT"},
      {L"Z:\\work\\build\\frequency\\FREQGEN.EXE", L"FREQGEN"},
      {L"C:\\My.Games\\Add-on.v2\\SUBEDIT.exe", L"SUBEDIT"},
      {L"\\\\server\\share\\FREQGEN", L"FREQGEN"},
      {L"C:/Games/SUBEDIT.exe", L"SUBEDIT"},
      {L"SUBEDIT.exe", L"SUBEDIT"},
  };
  for (const TitleCase& c : cases) {
    EXPECT_EQ(window_title_of(c.path), std::wstring(c.title));
  }
}

}  // namespace
}  // namespace addon
