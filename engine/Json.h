// JSON for stored records and content: nlohmann's ordered form (keys keep their insertion order),
// written without whitespace. Reading never throws into the game and is bounded for text from outside.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

using Json = nlohmann::ordered_json;

// The deepest nesting of lists and objects a document may have. Content, records and scripts need a handful of
// levels; the bound keeps every later walk of a parsed value (printing, copying, comparing) off the stack's end.
constexpr int kJsonMaxDepth = 100;

// Compact text: no spaces or line breaks; invalid UTF-8 in strings is replaced, never thrown.
std::string JsonDump(const Json& value);
// The one reader for text from outside (content files, stored records, the save file, scripts, strokes):
// time in proportion to the text's size (times the logarithm of the keys of one object), and nesting bounded
// by kJsonMaxDepth.
// A repeated key keeps its first place and its last value. Nullopt with `error` describing the problem
// (line and column where known) for bad text.
std::optional<Json> JsonParse(const std::string& text, std::string* error = nullptr);

}  // namespace eng
