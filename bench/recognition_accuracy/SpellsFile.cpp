/*
 * Edits JSON as text: it finds the list after the "spells" key, walks its entries by counting
 * brackets, and swaps four key-value pairs inside a matching entry with regular expressions. The
 * JSON parser serves only to read an entry's name, so nothing is written back from parsed data and
 * the text around the four pairs stays as it was. Edits run one after another on the same working
 * copy. A failure in one of them returns an empty string, so the caller never receives a
 * half-edited text.
 */
#include "bench/recognition_accuracy/SpellsFile.h"

#include <cstdio>
#include <regex>

#include "engine/Json.h"

namespace {

// End (one past) of the JSON value starting at `begin` ({...} or [...]), skipping brackets inside strings.
size_t ValueEnd(const std::string& s, size_t begin) {
    // Braces and brackets share one depth: for [{"a": 1}, 2] it goes 1, 2, 1, 0.
    int depth = 0;
    bool inString = false;
    for (size_t i = begin; i < s.size(); ++i) {
        const char c = s[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']') {
            if (--depth == 0) return i + 1;
        }
    }
    return std::string::npos;
}

// With "%.3f", 0.25 prints as 0.250 and is cut to 0.25, while 1.000 becomes 1.
std::string Number(float v, const char* fmt) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, static_cast<double>(v));
    std::string out = buf;
    // Trim trailing zeros but keep at least one digit after the point.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return out;
}

// Replaces the first match only, and leaves `object` as it was when there is none. Joining prefix
// and suffix takes the replacement literally, where regex_replace would interpret a `$` in it.
bool ReplaceOnce(std::string& object, const std::regex& pattern, const std::string& replacement) {
    std::smatch m;
    if (!std::regex_search(object, m, pattern)) return false;
    object = m.prefix().str() + replacement + m.suffix().str();
    return true;
}

}  // namespace

std::string SpellsFile::Apply(const std::string& text, const std::vector<RuneEdit>& edits, std::string* error) {
    std::string out = text;
    const size_t key = out.find("\"spells\"");
    const size_t open = key == std::string::npos ? key : out.find('[', key);
    if (open == std::string::npos) {
        *error = "no \"spells\" list";
        return "";
    }
    for (const RuneEdit& edit : edits) {
        bool done = false;
        // Found again for each edit, since an earlier replacement may have changed the length;
        // `open` stays valid because replacements lie after it.
        const size_t close = ValueEnd(out, open);
        for (size_t i = open + 1; i < close && !done; ++i) {
            if (out[i] != '{') continue;
            const size_t end = ValueEnd(out, i);
            std::string object = out.substr(i, end - i);
            auto parsed = eng::JsonParse(object);
            if (parsed && parsed->is_object() && parsed->value("name", "") == edit.spell) {
                // Rows one per line, indented like the key's own line.
                const size_t rune = object.find("\"traceRune\"");
                // With no newline before the key, rfind gives npos and adding 1 wraps to 0, the
                // object's start.
                const size_t lineStart = rune == std::string::npos ? 0 : object.rfind('\n', rune) + 1;
                const std::string indent = object.substr(lineStart, rune - lineStart);
                std::string rows = "\"traceRune\": [\n";
                for (size_t r = 0; r < edit.rows.size(); ++r)
                    rows += indent + "  \"" + edit.rows[r] + "\"" + (r + 1 < edit.rows.size() ? ",\n" : "\n");
                rows += indent + "]";
                std::string path = "\"path\": [";
                for (size_t p = 0; p < edit.path.size(); ++p)
                    path += (p ? ", [" : "[") + Number(edit.path[p].first, "%.3f") + ", " +
                            Number(edit.path[p].second, "%.3f") + "]";
                path += "]";
                // `object` is a copy, so when a later pattern fails the earlier replacements are
                // dropped with it.
                const bool ok =
                    ReplaceOnce(object, std::regex("\"glyph\"\\s*:\\s*\"[^\"]*\""),
                                "\"glyph\": \"" + edit.glyph + "\"") &&
                    ReplaceOnce(object, std::regex("\"path\"\\s*:\\s*\\[(\\s*\\[[^\\]]*\\]\\s*,?)*\\s*\\]"), path) &&
                    ReplaceOnce(object, std::regex("\"traceRune\"\\s*:\\s*\\[[^\\]]*\\]"), rows) &&
                    ReplaceOnce(object, std::regex("\"traceMatchThreshold\"\\s*:\\s*[-+0-9.eE]+"),
                                "\"traceMatchThreshold\": " + Number(edit.threshold, "%.4f"));
                if (!ok) {
                    *error = edit.spell + ": its entry lacks one of glyph, path, traceRune, traceMatchThreshold";
                    return "";
                }
                out.replace(i, end - i, object);
                done = true;
            }
            // Steps over the whole entry, so braces nested in it are not taken for list entries.
            // After a replacement `end` is stale, but `done` stops the loop.
            i = end - 1;
        }
        if (!done) {
            *error = "no spell named \"" + edit.spell + "\"";
            return "";
        }
    }
    return out;
}
