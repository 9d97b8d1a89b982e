/*
 * Reads one JSON object through typed getters that fall back to a usable value and record a
 * problem when the content is wrong. Most reads pass through Raw, which notes the key as seen, and
 * Typed, which adds the type check; the getters for numbers, lists, words and names build on these
 * two. Finish compares the object's keys with the seen set, so it belongs after the last read.
 * Entries made by Child write to the same problem list but keep a seen set of their own. Lookups
 * of pictures, sounds and effects need the database to hold those records already.
 */
#include "game/catalogue/content/ContentEntry.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <optional>

#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/content/SettingBounds.h"

namespace {

std::string RangeText(float least, float most) { return eng::FormatGeneral(least) + ".." + eng::FormatGeneral(most); }

// The phrases carry their article so that they fit the end of Typed's sentence: "size" must be a
// number, not a string.
const char* TypeName(const eng::Json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "a boolean";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_array()) return "an array";
    return "an object";
}

}  // namespace

// The problem list, the database and the object are kept by reference and must outlive this entry
// and the children made from it; the file and entry labels are owned.
ContentEntry::ContentEntry(std::vector<ContentProblem>& problems, const ContentDatabase& db, std::string file,
                           std::string entry, const eng::Json& object)
    : problems_(problems), db_(db), file_(std::move(file)), entry_(std::move(entry)), object_(object) {}

// Const although it appends: the list is a reference member, so const helpers such as ColourValue
// and PictureNamed can report too.
void ContentEntry::Problem(const std::string& rule) const { problems_.push_back({file_, entry_, rule}); }

// The child starts with nothing seen, and making it marks nothing here: the key that holds the
// object has to be read through Raw or Typed on this entry as well.
ContentEntry ContentEntry::Child(std::string entry, const eng::Json& object) const {
    return ContentEntry(problems_, db_, file_, std::move(entry), object);
}

// The empty object is static because the returned entry keeps a reference to it after this call
// ends. Two calls for the same key give entries with separate seen sets, so finishing one would
// report the keys that only the other has read.
ContentEntry ContentEntry::Section(const char* key) {
    static const eng::Json kEmpty = eng::Json::object();
    const eng::Json* object = Typed(key, &eng::Json::is_object, "an object");
    return Child(ChildName(key), object ? *object : kEmpty);
}

// Compared as doubles, before any narrowing: converting a double beyond float's range is
// undefined. 1e39 is refused, as the largest float is about 3.4e38.
bool ContentEntry::FitsFloat(const eng::Json& number) {
    return std::fabs(number.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// The key is noted before the lookup, whatever its value turns out to be, so a key of the wrong
// type is not reported again as unknown. The pointer leads into the object itself.
const eng::Json* ContentEntry::Raw(const char* key) {
    seen_.insert(key);
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

// Null stands for both an absent key and a wrong type, and only the second records a problem. A
// key written as JSON null is present, so it counts as a wrong type rather than as absent.
const eng::Json* ContentEntry::Typed(const char* key, bool (eng::Json::*test)() const noexcept, const char* what) {
    const eng::Json* v = Raw(key);
    if (v && !(v->*test)()) {
        Problem(Quoted(key) + " must be " + what + ", not " + TypeName(*v));
        return nullptr;
    }
    return v;
}

// Does not mark the key as seen; a reader still has to ask for it before Finish.
size_t ContentEntry::ArraySize(const char* key) const {
    auto it = object_.find(key);
    return it != object_.end() && it->is_array() ? it->size() : 0;
}

std::string ContentEntry::Text(const char* key, const std::string& fallback) {
    const eng::Json* v = Typed(key, &eng::Json::is_string, "a string");
    return v ? v->get<std::string>() : fallback;
}

// Only presence is required here: an empty string passes, and a wrong type gets its problem from
// Text.
std::string ContentEntry::RequiredText(const char* key) {
    if (!Has(key)) Problem(Quoted(key) + " is required");
    return Text(key);
}

float ContentEntry::Number(const char* key, float fallback) {
    const eng::Json* v = Typed(key, &eng::Json::is_number, "a number");
    if (!v) return fallback;
    if (!FitsFloat(*v)) {
        Problem(Quoted(key) + " is too large a number");
        return fallback;
    }
    return v->get<float>();
}

// Read as a double, which holds each 32-bit integer exactly: 3.0 is accepted as 3, while 3.5 is a
// problem.
int32_t ContentEntry::Int(const char* key, int32_t fallback) {
    const eng::Json* v = Typed(key, &eng::Json::is_number, "a number");
    if (!v) return fallback;
    double d = v->get<double>();
    // The range first: turning NaN or a double beyond the target's range into an integer is undefined.
    if (!(d >= -2147483648.0 && d <= 2147483647.0) || d != std::trunc(d)) {
        Problem(Quoted(key) + " must be a whole number in the 32-bit range");
        return fallback;
    }
    return static_cast<int32_t>(d);
}

// The fallback goes through the range check as well, so it must lie in least..most or an absent
// key becomes a problem. With 0..1, a written 5 gives 1.
float ContentEntry::NumberIn(const char* key, float fallback, float least, float most) {
    const float v = Number(key, fallback);
    if (v >= least && v <= most) return v;
    Problem(Quoted(key) + " must lie in " + RangeText(least, most));
    return std::clamp(v, least, most);
}

// In the range 1..16, 20 becomes 16, while 2.5 and 3000000000 give the fallback. The fallback is
// returned without a range check, unlike in NumberIn.
int32_t ContentEntry::IntIn(const char* key, int32_t fallback, int32_t least, int32_t most) {
    const eng::Json* v = Typed(key, &eng::Json::is_number, "a number");
    if (!v) return fallback;
    const double d = v->get<double>();
    if (d >= least && d <= most && d == std::trunc(d)) return static_cast<int32_t>(d);
    Problem(Quoted(key) + " must be a whole number in " + std::to_string(least) + ".." + std::to_string(most));
    // A fraction or a number past 32 bits is no count at all; a count past the range is held at its end.
    if (d != std::trunc(d) || !(d >= -2147483648.0 && d <= 2147483647.0)) return fallback;
    return std::clamp(static_cast<int32_t>(d), least, most);
}

// The fallback's length is the length the list must have, so callers pass one of the right size
// even when its values hardly matter.
std::vector<float> ContentEntry::NumbersIn(const char* key, std::vector<float> fallback, float least, float most,
                                           const char* shape) {
    if (!Has(key)) {
        Raw(key);
        return fallback;
    }
    const std::string rule = Quoted(key) + " must be " + shape + ", each in " + RangeText(least, most);
    // Numbers returns an empty list for a failure and for a written [], so the growth of the
    // problem list tells them apart and a bad type is not reported twice.
    const size_t problemsBefore = problems_.size();
    std::vector<float> numbers = Numbers(key);
    if (problems_.size() != problemsBefore) return fallback;
    if (numbers.size() != fallback.size()) {
        Problem(rule);
        return fallback;
    }
    bool inside = true;
    // Runs through the whole list so that each number is clamped, yet one problem covers them all:
    // [2, -1, 0.5] in 0..1 becomes [1, 0, 0.5].
    for (float& n : numbers) {
        inside = inside && n >= least && n <= most;
        n = std::clamp(n, least, most);
    }
    if (!inside) Problem(rule);
    return numbers;
}

// The row is found by file, entry label and key together, so changing the label given to an entry
// can lose its range. The stand-by row is static because a reference to it is returned.
const SettingBound& ContentEntry::BoundOf(const char* key) const {
    const SettingBound* bound = settingbounds::Find(file_, entry_, key);
    assert(bound && "ContentEntry::Bounded: the setting has no range; give it one in SettingBounds.cpp");
    // Without a row (a mistake the assert names) the value is only held to what a count can be.
    static const SettingBound kAnything{"", "", "", -2147483648.0, 2147483647.0};
    return bound ? *bound : kAnything;
}

float ContentEntry::Bounded(const char* key, float fallback) {
    const SettingBound& b = BoundOf(key);
    return NumberIn(key, fallback, static_cast<float>(b.least), static_cast<float>(b.most));
}

// The cast drops any fraction of a bound, and the bounds must fit 32 bits for it to be defined.
int32_t ContentEntry::BoundedInt(const char* key, int32_t fallback) {
    const SettingBound& b = BoundOf(key);
    return IntIn(key, fallback, static_cast<int32_t>(b.least), static_cast<int32_t>(b.most));
}

// NumbersIn returns either the three-number fallback or a list of the same length, so the three
// indices exist on each path.
eng::Vec3 ContentEntry::BoundedVector3(const char* key, eng::Vec3 fallback) {
    const SettingBound& b = BoundOf(key);
    const std::vector<float> c = NumbersIn(key, {fallback.x, fallback.y, fallback.z}, static_cast<float>(b.least),
                                           static_cast<float>(b.most), "[x, y, z]");
    return {c[0], c[1], c[2]};
}

bool ContentEntry::Bool(const char* key, bool fallback) {
    const eng::Json* v = Typed(key, &eng::Json::is_boolean, "true or false");
    return v ? v->get<bool>() : fallback;
}

// One bad element discards the whole list, so positions never shift. An empty result can mean
// absent, empty or faulty.
std::vector<float> ContentEntry::Numbers(const char* key) {
    std::vector<float> out;
    const eng::Json* v = Typed(key, &eng::Json::is_array, "an array");
    if (!v) return out;
    for (const eng::Json& n : *v) {
        if (!n.is_number()) {
            Problem(Quoted(key) + " must hold numbers only");
            return {};
        }
        if (!FitsFloat(n)) {
            Problem(Quoted(key) + " holds too large a number");
            return {};
        }
        out.push_back(n.get<float>());
    }
    return out;
}

std::vector<std::string> ContentEntry::Texts(const char* key) {
    std::vector<std::string> out;
    const eng::Json* v = Typed(key, &eng::Json::is_array, "an array");
    if (!v) return out;
    for (const eng::Json& n : *v) {
        if (!n.is_string()) {
            Problem(Quoted(key) + " must hold strings only");
            return {};
        }
        out.push_back(n.get<std::string>());
    }
    return out;
}

// Uses Raw rather than Typed because ColourValue makes the array check itself, as it also serves
// values that have no key of their own.
eng::Color ContentEntry::Colour(const char* key, eng::Color fallback) {
    const eng::Json* v = Raw(key);
    return v ? ColourValue(*v, Quoted(key)).value_or(fallback) : fallback;
}

std::optional<eng::Color> ContentEntry::ColourValue(const eng::Json& value, const std::string& what) const {
    if (!value.is_array()) {
        Problem(what + " must be an array, not " + TypeName(value));
        return std::nullopt;
    }
    for (const eng::Json& n : value) {
        if (!n.is_number()) {
            Problem(what + " must hold numbers only");
            return std::nullopt;
        }
        if (!FitsFloat(n)) {
            Problem(what + " holds too large a number");
            return std::nullopt;
        }
    }
    if (value.size() != 3 && value.size() != 4) {
        Problem(what + " must be [red, green, blue] or [red, green, blue, alpha]");
        return std::nullopt;
    }
    // Alpha starts at 1, so [1, 0, 0] is opaque red. A channel outside 0..1 rejects the whole
    // colour instead of being clamped as in NumbersIn.
    std::array<float, 4> c{0, 0, 0, 1};
    for (size_t i = 0; i < value.size(); ++i) {
        c[i] = value[i].get<float>();
        if (c[i] < 0 || c[i] > 1) {
            Problem(what + " channels must lie in 0..1");
            return std::nullopt;
        }
    }
    return eng::Color(c[0], c[1], c[2], c[3]);
}

eng::Vec3 ContentEntry::Vector3(const char* key, eng::Vec3 fallback) {
    if (!Has(key)) {
        Raw(key);
        return fallback;
    }
    std::vector<float> c = Numbers(key);
    // A failed Numbers call yields an empty list and ends here too, so the indexing below has
    // three elements.
    if (c.size() != 3) {
        Problem(Quoted(key) + " must be [x, y, z]");
        return fallback;
    }
    return {c[0], c[1], c[2]};
}

// The body stands in this source file, so the template can be used only by the members defined
// here.
template <class T>
T ContentEntry::WordOf(const char* key, T fallback, std::optional<T> (*parse)(const std::string&), const char* what) {
    if (!Has(key)) {
        Raw(key);
        return fallback;
    }
    std::string name = Text(key);
    std::optional<T> value = parse(name);
    if (!value) {
        Problem(Quoted(key) + ": unknown " + what + " " + Quoted(name));
        return fallback;
    }
    return *value;
}

// The template argument is spelled out because T cannot be deduced from a lambda; once T is known,
// the captureless lambda converts to the function pointer.
Element ContentEntry::ElementOf(const char* key, Element fallback) {
    // Through a lambda, not the function's address: the web linker mistypes the address of a function
    // declared in another file and the call fails at run time.
    return WordOf<Element>(key, fallback, [](const std::string& n) { return ElementFromName(n); }, "element");
}

// Unknown names are dropped and the rest kept in order, so the result may be shorter than the
// written list; duplicates stay.
std::vector<Element> ContentEntry::Elements(const char* key) {
    std::vector<Element> out;
    for (const std::string& name : Texts(key)) {
        std::optional<Element> e = ElementFromName(name);
        if (e)
            out.push_back(*e);
        else
            Problem(Quoted(key) + ": unknown element " + Quoted(name));
    }
    return out;
}

LootType ContentEntry::LootTypeOf(const char* key, LootType fallback) {
    return WordOf<::LootType>(key, fallback, [](const std::string& n) { return LootTypeFromName(n); },
                             "loot type");
}

const eng::Sprite* ContentEntry::Picture(const char* key) {
    std::string name = Text(key);
    if (name.empty()) return nullptr;
    return PictureNamed(name, key);
}

// The key serves only the wording of the problem and is not marked as seen.
const eng::Sprite* ContentEntry::PictureNamed(const std::string& name, const char* key) const {
    const eng::Sprite* s = db_.Picture(name);
    if (!s) Problem(Quoted(key) + ": unknown picture " + Quoted(name));
    return s;
}

const eng::AudioClip* ContentEntry::Sound(const char* key) {
    std::string name = Text(key);
    if (name.empty()) return nullptr;
    const eng::AudioClip* c = db_.Sound(name);
    if (!c) Problem(Quoted(key) + ": unknown sound " + Quoted(name));
    return c;
}

// Unlike Elements, this keeps unknown names in the result after reporting them, so whoever looks
// them up later must expect to find nothing.
std::vector<std::string> ContentEntry::SoundNames(const char* key) {
    std::vector<std::string> names = Texts(key);
    for (const std::string& n : names)
        if (!db_.Sound(n)) Problem(Quoted(key) + ": unknown sound " + Quoted(n));
    return names;
}

std::string ContentEntry::EffectName(const char* key) {
    std::string name = Text(key);
    if (!name.empty() && !db_.Effect(name)) Problem(Quoted(key) + ": unknown effect " + Quoted(name));
    return name;
}

// An absent key, an empty string and a wrong type all arrive as an empty name, so `required`
// catches all three. An unknown name is reported but still returned.
std::string ContentEntry::PictureName(const char* key, bool required) {
    std::string name = Text(key);
    if (name.empty()) {
        if (required) Problem(Quoted(key) + " must name a picture");
    } else {
        PictureNamed(name, key);
    }
    return name;
}

// Looks at this object's own keys only; keys of nested objects are checked when their own entries
// are finished.
void ContentEntry::Finish() const {
    for (auto it = object_.begin(); it != object_.end(); ++it)
        if (!seen_.count(it.key())) Problem("unknown key " + Quoted(it.key()));
}
