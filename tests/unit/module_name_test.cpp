// The program's name and the failure report's module field, made once
// from what the program gives.
#include "run/module_name.h"

#include <gtest/gtest.h>

#include <string>

namespace addon {
namespace {

TEST(ModuleName, TheFieldIsEightCharactersAndTheNameStandsBeforeItsPadding) {
  struct Case {
    std::string given;
    std::string name;
    std::string field;
  };
  const Case cases[] = {
      {"SUBEDIT", "SUBEDIT", "SUBEDIT "},
      {"SUBEDIT ", "SUBEDIT", "SUBEDIT "},  // given padded already: the same value
      {"FREQGEN  ", "FREQGEN", "FREQGEN "},
      {"ADDONPROGRAM", "ADDONPRO", "ADDONPRO"},  // a longer name is cut
      {"LONGNAM  X", "LONGNAM", "LONGNAM "},     // cut first, then the blanks left go
      {"A B", "A B", "A B     "},                // a blank inside is part of the name
      {"        ", "", "        "},
      {"", "", "        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.given + "'");
    const ModuleName module(c.given);
    EXPECT_EQ(module.name(), c.name);
    EXPECT_EQ(module.field(), c.field);
  }
}

}  // namespace
}  // namespace addon
