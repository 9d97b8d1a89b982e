// One object of a content file read key by key with type checks: a wrong type, an unknown name or a number past
// its bound is a problem naming the file and the entry, and a safe default is used. Keys never asked for are
// reported as unknown when the entry is finished, so every key the content writes is one the game reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/NumberFormat.h"
#include "engine/Sprite.h"
#include "game/catalogue/Element.h"
#include "game/catalogue/loot/LootType.h"

class ContentDatabase;
struct ContentProblem;
struct SettingBound;

class ContentEntry {
public:
    // Problems go to `problems`; names of pictures, sounds and effects are looked up in `db`.
    ContentEntry(std::vector<ContentProblem>& problems, const ContentDatabase& db, std::string file, std::string entry,
                 const eng::Json& object);
    // The entry reads its object in place: a temporary would be gone before the first key is read.
    ContentEntry(std::vector<ContentProblem>&, const ContentDatabase&, std::string, std::string, eng::Json&&) = delete;

    const std::string& name() const { return entry_; }
    const std::string& file() const { return file_; }
    void Problem(const std::string& rule) const;
    bool Has(const char* key) const { return object_.contains(key); }
    // An entry of the same file for an object held inside this one.
    ContentEntry Child(std::string entry, const eng::Json& object) const;
    ContentEntry Child(std::string entry, eng::Json&& object) const = delete;
    // The label of what this entry holds at `key`: "<entry> key", or `key` for an unnamed entry.
    std::string ChildName(const std::string& key) const { return entry_.empty() ? key : entry_ + " " + key; }
    // The object at `key` as an entry of its own, left unfinished: a settings section is shared by several
    // readers, each asking for its own keys. Absent, it reads as empty; of another type, it is a problem too.
    ContentEntry Section(const char* key);

    const eng::Json* Raw(const char* key);
    const eng::Json* Typed(const char* key, bool (eng::Json::*test)() const noexcept, const char* what);
    // How many elements the array at `key` holds, 0 when it is absent or no array; reports nothing.
    size_t ArraySize(const char* key) const;

    std::string Text(const char* key, const std::string& fallback = "");
    std::string RequiredText(const char* key);
    float Number(const char* key, float fallback = 0);
    int32_t Int(const char* key, int32_t fallback = 0);
    bool Bool(const char* key, bool fallback = false);
    std::vector<float> Numbers(const char* key);
    std::vector<std::string> Texts(const char* key);
    eng::Color Colour(const char* key, eng::Color fallback);
    // A colour written as [red, green, blue] or [red, green, blue, alpha] with channels in 0..1 (for a list of
    // colours); otherwise a problem saying that `what` is not one, and none.
    std::optional<eng::Color> ColourValue(const eng::Json& value, const std::string& what) const;
    eng::Vec3 Vector3(const char* key, eng::Vec3 fallback);
    Element ElementOf(const char* key, Element fallback);
    std::vector<Element> Elements(const char* key);
    LootType LootTypeOf(const char* key, LootType fallback);

    // A number in least..most. Beyond them it is a problem and the nearer end is used: every value the check
    // reports is one the game holds inside its range, so none can size memory, loop or overflow a conversion.
    float NumberIn(const char* key, float fallback, float least, float most);
    // A whole number in least..most. A fraction or a number past 32 bits is a problem and `fallback`; a whole
    // number beyond the range is a problem and the nearer end.
    int32_t IntIn(const char* key, int32_t fallback, int32_t least, int32_t most);
    // `count` numbers, each in least..most, named by `shape` in the problem ("[width, height]"). Absent is
    // `fallback`; a list of another length or type is a problem and `fallback`; numbers beyond are held inside.
    std::vector<float> NumbersIn(const char* key, std::vector<float> fallback, float least, float most,
                                 const char* shape);
    // The same, in the range SettingBounds gives this file, entry and key.
    float Bounded(const char* key, float fallback);
    int32_t BoundedInt(const char* key, int32_t fallback);
    eng::Vec3 BoundedVector3(const char* key, eng::Vec3 fallback);

    // A number that sizes memory or a loop: beyond its bound (ContentLimits.h) it is a problem and the bound
    // is used, so the game still runs on content that has one.
    template <class T>
    T AtMost(const char* key, T value, T bound) const {
        if (!(value > bound)) return value;
        Problem(Quoted(key) + " must be at most " + eng::FormatGeneral(static_cast<float>(bound)));
        return bound;
    }

    // Optional picture: "" or absent is no picture; an unknown name is a problem.
    const eng::Sprite* Picture(const char* key);
    const eng::Sprite* PictureNamed(const std::string& name, const char* key) const;
    const eng::AudioClip* Sound(const char* key);
    std::vector<std::string> SoundNames(const char* key);
    std::string EffectName(const char* key);
    std::string PictureName(const char* key, bool required);

    // The records the names at `key` stand for, found by `find(name)` (null when unknown); an unknown name is a
    // problem ("unknown <kind>") and is left out.
    template <class Find>
    auto References(const char* key, const char* kind, Find find) {
        std::vector<decltype(find(std::string()))> out;
        for (const std::string& n : Texts(key)) {
            if (auto found = find(n))
                out.push_back(std::move(found));
            else
                Problem(Quoted(key) + ": unknown " + kind + " " + Quoted(n));
        }
        return out;
    }

    // Reports every key of the object that was never read.
    void Finish() const;

    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
    // Records hold 32-bit floats: a larger number has no value there.
    static bool FitsFloat(const eng::Json& number);

private:
    const SettingBound& BoundOf(const char* key) const;

    // A word naming one value of `T`; absent is `fallback`, an unknown word a problem ("unknown <what>").
    template <class T>
    T WordOf(const char* key, T fallback, std::optional<T> (*parse)(const std::string&), const char* what);

    std::vector<ContentProblem>& problems_;
    const ContentDatabase& db_;
    std::string file_;
    std::string entry_;
    const eng::Json& object_;
    std::set<std::string> seen_;
};

// How ForEachObject treats a list.
struct ObjectListRules {
    size_t most = std::numeric_limits<size_t>::max();  // elements past this many are not read
    bool problemOnElement = false;  // "<parent> key[i]: must be an object" rather than the parent's problem
};

// The objects of the array at `key` of `parent`, each read by `fn(ContentEntry&)` as an entry labelled
// "<parent> key[i]" and finished after it. An element that is not an object is a problem and is skipped.
template <class Fn>
void ForEachObject(ContentEntry& parent, const char* key, Fn fn, const ObjectListRules& rules = {}) {
    const eng::Json* list = parent.Typed(key, &eng::Json::is_array, "an array");
    if (!list) return;
    for (size_t i = 0; i < list->size() && i < rules.most; ++i) {
        const std::string index = std::string(key) + "[" + std::to_string(i) + "]";
        const eng::Json& object = (*list)[i];
        if (!object.is_object()) {
            if (rules.problemOnElement)
                parent.Child(parent.ChildName(index), object).Problem("must be an object");
            else
                parent.Problem(index + " must be an object");
            continue;
        }
        ContentEntry element = parent.Child(parent.ChildName(index), object);
        fn(element);
        element.Finish();
    }
}

// The object at `key` of `parent`, read by `fn(ContentEntry&)` as the entry "<parent> key" and finished after it.
// False when it is absent or not an object (a wrong type is a problem).
template <class Fn>
bool ForObject(ContentEntry& parent, const char* key, Fn fn) {
    const eng::Json* object = parent.Typed(key, &eng::Json::is_object, "an object");
    if (!object) return false;
    ContentEntry entry = parent.Child(parent.ChildName(key), *object);
    fn(entry);
    entry.Finish();
    return true;
}
