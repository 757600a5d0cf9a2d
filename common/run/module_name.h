// The program's name, made once from what the program gives ("SUBEDIT"):
// the name itself, as the window notice and the command line's messages
// give it, and the 8-character module field of the failure report
// ("SUBEDIT "), a shorter name padded with blanks, a longer one cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace addon {

class ModuleName {
 public:
  static constexpr std::size_t kFieldWidth = 8;

  // Blanks after the name are no part of it; a name of blanks only is
  // empty, its field all blanks.
  explicit ModuleName(std::string_view name);

  std::string_view name() const { return std::string_view(field_).substr(0, name_length_); }
  const std::string& field() const { return field_; }

 private:
  std::string field_;
  std::size_t name_length_ = 0;
};

}  // namespace addon
