// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#pragma once

#include <optional>
#include <string>

namespace eng {

std::string Base64Encode(const std::string& bytes);
// nullopt for any character outside the alphabet, bad padding or a length that is not a multiple of 4.
std::optional<std::string> Base64Decode(const std::string& text);

}  // namespace eng
