// UTF-8 text checks: stored records are UTF-8 bytes and are rejected when they are not.
#pragma once

#include <string>

namespace eng {

// Well-formed UTF-8: no overlong forms, surrogates or code points above U+10FFFF.
bool IsValidUtf8(const std::string& bytes);

}  // namespace eng
