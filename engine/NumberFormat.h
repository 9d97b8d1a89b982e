// Numbers shown to the player: the general form with at most seven significant digits and no trailing zeros
// (5, 2.5, 0.1, 1234567, 1.234568E+07).
#pragma once

#include <string>

namespace eng {

std::string FormatGeneral(float value);

}  // namespace eng
