// Where a call was made in the sources: the file and the line. Used as a
// default argument, it names the caller, so that a failure report can say
// which call failed. (std::source_location does the same, but not every
// compiler this project builds with has it; these builtins are in both
// g++ and clang.)
#pragma once

namespace addon {

struct CallSite {
  const char* file = "";
  unsigned line = 0;

  static constexpr CallSite current(const char* file = __builtin_FILE(),
                                    unsigned line = __builtin_LINE()) noexcept {
    return CallSite{file, line};
  }
};

}  // namespace addon
