// JSON for stored records and content: nlohmann's ordered form (keys keep their insertion order),
// written without whitespace. Parsing never throws into the game: it answers an error text instead.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

using Json = nlohmann::ordered_json;

// Compact text: no spaces or line breaks; invalid UTF-8 in strings is replaced, never thrown.
std::string JsonDump(const Json& value);
// Parsed value, or nullopt with `error` describing the problem (line and column where known).
std::optional<Json> JsonParse(const std::string& text, std::string* error = nullptr);

}  // namespace eng
