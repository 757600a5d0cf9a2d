// The texts of printed numbers, as pure functions of the value.
#pragma once

#include <string>

namespace addon {

// The number item: a sign place (blank or "-"), the digits, one blank.
// Whole numbers of up to 7 digits print all their digits ("12" -> " 12 ").
// Other values print the shortest form, of at most 7 significant digits,
// that reads back as the same single-precision number, in general notation
// with an upper-case exponent: 2.5 -> " 2.5 ", 1e8 -> " 1E+08 ",
// 0.1 -> " 0.1 ", 12345678 -> " 1.234568E+07 ".
std::string number_item_text(float value);

// The three-column field: rounded half away from zero, right-aligned in 3
// columns; a rounded number of 4 to 7 characters (sign included) prints
// whole after a "%" instead. Beyond 7 characters, "%" and the number
// item's digits (so 1e8 -> "%1E+08").
std::string number_field_text(float value);

}  // namespace addon
