// The one way a step reports failure through an optional error text: `return Fail(error, "why");` sets the text
// when the caller asked for it and answers false.
#pragma once

#include <string>

namespace eng {

inline bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace eng
