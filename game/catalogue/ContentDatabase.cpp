/*
 * Loads a folder of JSON content, or a map of texts, into the records the game looks up by name.
 * ContentDatabase holds the records and answers lookups; ContentLoader fills them, one load step
 * per kind of content, and wraps each JSON object in an Entry that checks types and remembers
 * which keys were asked for. Faults do not stop a load: they go into the database's problem list,
 * a fallback or a bounded value takes the place of many bad ones, and Load tells by its result
 * whether the list stayed empty. The steps check names against what earlier steps stored, so their
 * order is part of the design. Actions are attached afterwards through BindActions.
 */
#include "game/catalogue/ContentDatabase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/Log.h"
#include "engine/NumberFormat.h"
#include "engine/Texture2D.h"
#include "game/catalogue/ContentFiles.h"
#include "game/catalogue/ContentLimits.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/RuneStrokesFile.h"
#include "game/combat/StrokeMatcher.h"
#include "services/ContentFiles.h"

#ifndef RUNES_CONTENT_DIR
// Applies when the build sets no folder of its own. The value reaches the loader through
// DefaultFolder, which hands it to svc::ContentFolder.
#define RUNES_CONTENT_DIR "content"
#endif

namespace {

using namespace contentfiles;
using namespace contentlimits;

// Scene files other parts of the game keep beside ours; read when present.
const std::vector<std::string> kSceneFiles = {"scene_dungeon.json", "scene_tower.json"};

// Puts names and keys in double quotes for problem messages and entry labels, so a name with
// spaces, or an empty one, still shows where it starts and ends.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Words for the end of a type message, such as "cost" must be a number, not a string. The tests
// run one by one, and what is left after the array test in parsed JSON is an object.
const char* TypeName(const eng::Json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return "a boolean";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_array()) return "an array";
    return "an object";
}

// Records hold 32-bit floats: a larger number has no value there.
bool FitsFloat(const eng::Json& number) {
    // Compares as double, before any narrowing, and by magnitude, so large negative numbers are
    // caught too. For example 1e39 fails, since the largest float is about 3.4e38, while 1e-50
    // passes and simply becomes 0 when read as a float.
    return std::fabs(number.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

// Turns one folder's JSON files into records; every problem is recorded against its file and entry.
class ContentLoader {
public:
    // With `texts` given, file contents come from that map and not from disk. The loader keeps the
    // pointer without owning the map, so the map must outlive Run.
    explicit ContentLoader(ContentDatabase& db, const std::map<std::string, std::string>* texts = nullptr)
        : db_(db), texts_(texts) {}

    // Adds to what the database holds and clears nothing itself; Load and LoadTexts call Clear
    // first.
    void Run(const std::string& folder);

private:
    // Reads one entry's keys with type checks; keys it never asked for are reported as unknown.
    class Entry {
    public:
        // Keeps a reference to the JSON object, not a copy, so the parsed file it came from must
        // stay alive as long as the entry does. The entry text serves purely as a label in problem
        // messages.
        Entry(ContentLoader& loader, std::string file, std::string entry, const eng::Json& object)
            : loader_(loader), file_(std::move(file)), entry_(std::move(entry)), object_(object) {}

        const std::string& name() const { return entry_; }
        void Problem(const std::string& rule) const { loader_.Problem(file_, entry_, rule); }
        // Looks without marking the key as seen. After a true answer the key must still be read
        // through Raw or one of the typed readers, or Finish reports it as unknown.
        bool Has(const char* key) const { return object_.contains(key); }

        // The one place that marks a key as seen; the typed readers all come through here. The
        // returned pointer leads into the parsed file and must not be kept beyond it.
        const eng::Json* Raw(const char* key) {
            seen_.insert(key);
            auto it = object_.find(key);
            return it == object_.end() ? nullptr : &*it;
        }
        // Null has two meanings: the key is absent, which is silent, or its value has the wrong
        // type, which is reported here. Callers can therefore use their fallback in both cases
        // without a second message. A key written with the value null counts as present and gets
        // reported, as in "level" must be a number, not null.
        const eng::Json* Typed(const char* key, bool (eng::Json::*test)() const noexcept, const char* what) {
            const eng::Json* v = Raw(key);
            if (v && !(v->*test)()) {
                Problem(Quoted(key) + " must be " + what + ", not " + TypeName(*v));
                return nullptr;
            }
            return v;
        }
        std::string Text(const char* key, const std::string& fallback = "") {
            const eng::Json* v = Typed(key, &eng::Json::is_string, "a string");
            return v ? v->get<std::string>() : fallback;
        }
        // Asks for the key's presence; a wrong type is left for Text to report, so either mistake
        // yields one problem. An empty string counts as given, which is why callers that store by
        // name test for it themselves.
        std::string RequiredText(const char* key) {
            if (!Has(key)) Problem(Quoted(key) + " is required");
            return Text(key);
        }
        float Number(const char* key, float fallback = 0) {
            const eng::Json* v = Typed(key, &eng::Json::is_number, "a number");
            if (!v) return fallback;
            // The check must come before the conversion to float, because a double outside the
            // float range has no defined result when narrowed.
            if (!FitsFloat(*v)) {
                Problem(Quoted(key) + " is too large a number");
                return fallback;
            }
            return v->get<float>();
        }
        // Accepts a number of either JSON form as long as it is whole: 3 and 3.0 both give 3,
        // while 2.5 and 2147483648 are reported and the fallback is returned. Going through double
        // loses nothing, since a double holds every 32-bit integer exactly.
        int32_t Int(const char* key, int32_t fallback = 0) {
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
        // A number that sizes memory or a loop: beyond its bound (ContentLimits.h) it is a problem and the bound
        // is used, so the game still runs on content that has one.
        template <class T>
        T AtMost(const char* key, T value, T bound) const {
            // Holds the upper side only: a value equal to the bound passes, and so do zero and
            // negative values, whose lower limit the callers check where they have one. Takes the
            // value already read, so it can wrap either Int or Number.
            if (!(value > bound)) return value;
            Problem(Quoted(key) + " must be at most " + eng::FormatGeneral(static_cast<float>(bound)));
            return bound;
        }
        bool Bool(const char* key, bool fallback = false) {
            const eng::Json* v = Typed(key, &eng::Json::is_boolean, "true or false");
            return v ? v->get<bool>() : fallback;
        }
        // One bad element empties the whole result, because the meaning of a number depends on its
        // position and a list with a gap would shift the rest. Absent key, wrong type and bad
        // element all end in an empty vector.
        std::vector<float> Numbers(const char* key) {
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
        // Same rule as Numbers: a single element that is not a string discards the list after one
        // problem. Whether the strings name something real is left to the caller.
        std::vector<std::string> Texts(const char* key) {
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
        // Three channels get an alpha of 1, so [1, 0.5, 0] becomes (1, 0.5, 0, 1). An absent key
        // is no problem and gives the fallback, whereas a present but wrong value is reported and
        // gives the fallback as well.
        eng::Color Colour(const char* key, eng::Color fallback) {
            if (!Has(key)) {
                Raw(key);
                return fallback;
            }
            std::vector<float> c = Numbers(key);
            // Numbers returns an empty list after a fault of its own, so such a value collects a
            // second problem here that states the expected form.
            if (c.size() != 3 && c.size() != 4) {
                Problem(Quoted(key) + " must be [red, green, blue] or [red, green, blue, alpha]");
                return fallback;
            }
            for (float f : c)
                if (f < 0 || f > 1) {
                    Problem(Quoted(key) + " channels must lie in 0..1");
                    return fallback;
                }
            return {c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f};
        }
        // Follows Colour: silent fallback when absent, reported fallback unless there are exactly
        // three numbers. No range is checked here.
        eng::Vec3 Vector3(const char* key, eng::Vec3 fallback) {
            if (!Has(key)) {
                Raw(key);
                return fallback;
            }
            std::vector<float> c = Numbers(key);
            if (c.size() != 3) {
                Problem(Quoted(key) + " must be [x, y, z]");
                return fallback;
            }
            return {c[0], c[1], c[2]};
        }
        // An absent key silently gives the fallback. LoadSpells relies on this split: it reports
        // the absent "damageType" itself and still gets an element to carry on with.
        Element ElementOf(const char* key, Element fallback) {
            if (!Has(key)) {
                Raw(key);
                return fallback;
            }
            std::string name = Text(key);
            std::optional<Element> e = ElementFromName(name);
            if (!e) {
                Problem(Quoted(key) + ": unknown element " + Quoted(name));
                return fallback;
            }
            return *e;
        }
        // Unlike Texts, an unknown name costs just that name; the elements around it are kept in
        // the order written.
        std::vector<Element> Elements(const char* key) {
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
        LootType LootTypeOf(const char* key, LootType fallback) {
            if (!Has(key)) {
                Raw(key);
                return fallback;
            }
            std::string name = Text(key);
            std::optional<LootType> t = LootTypeFromName(name);
            if (!t) {
                Problem(Quoted(key) + ": unknown loot type " + Quoted(name));
                return fallback;
            }
            return *t;
        }
        // Optional picture: "" or absent is no picture; an unknown name is a problem.
        const eng::Sprite* Picture(const char* key) {
            std::string name = Text(key);
            if (name.empty()) return nullptr;
            // Searches the sprites stored by LoadPictures, so pictures have to be loaded before
            // any entry that shows one. The returned pointer belongs to the database.
            const eng::Sprite* s = loader_.db_.Picture(name);
            if (!s) Problem(Quoted(key) + ": unknown picture " + Quoted(name));
            return s;
        }
        // For names that come out of a list already read with Texts. The key serves the message
        // alone and is not marked as seen here; Texts has done that.
        const eng::Sprite* PictureNamed(const std::string& name, const char* key) const {
            const eng::Sprite* s = loader_.db_.Picture(name);
            if (!s) Problem(Quoted(key) + ": unknown picture " + Quoted(name));
            return s;
        }
        // Sound counterpart of Picture: an empty or absent name gives null without a problem.
        // Where a sound is compulsory, as for a dungeon's background audio, the caller tests the
        // null.
        const eng::AudioClip* Sound(const char* key) {
            std::string name = Text(key);
            if (name.empty()) return nullptr;
            const eng::AudioClip* c = loader_.db_.Sound(name);
            if (!c) Problem(Quoted(key) + ": unknown sound " + Quoted(name));
            return c;
        }
        // Checks the names but returns them unchanged, unknown ones included, so whoever plays
        // them must be ready for a lookup that finds nothing.
        std::vector<std::string> SoundNames(const char* key) {
            std::vector<std::string> names = Texts(key);
            for (const std::string& n : names)
                if (!loader_.db_.Sound(n)) Problem(Quoted(key) + ": unknown sound " + Quoted(n));
            return names;
        }
        // Returns the name and not a pointer, even when the effect is unknown. The check needs
        // LoadEffects to have run already.
        std::string EffectName(const char* key) {
            std::string name = Text(key);
            if (!name.empty() && !loader_.db_.Effect(name)) Problem(Quoted(key) + ": unknown effect " + Quoted(name));
            return name;
        }
        // For records that keep a picture by name and look it up later. The `required` flag
        // decides whether an empty or absent name is a problem; an unknown one is a problem either
        // way and is still returned.
        std::string PictureName(const char* key, bool required) {
            std::string name = Text(key);
            if (name.empty()) {
                if (required) Problem(Quoted(key) + " must name a picture");
            } else if (!loader_.db_.Picture(name)) {
                Problem(Quoted(key) + ": unknown picture " + Quoted(name));
            }
            return name;
        }
        // Must run after the last read, since a key counts as unknown until something has asked
        // for it. This is what catches a misspelt optional key: "volme" leaves the volume at its
        // default and would otherwise go unnoticed. Only this object's own keys are covered, so
        // nested objects need an Entry and a Finish of their own.
        void Finish() const {
            for (auto it = object_.begin(); it != object_.end(); ++it)
                if (!seen_.count(it.key())) Problem("unknown key " + Quoted(it.key()));
        }

    private:
        ContentLoader& loader_;
        std::string file_;
        std::string entry_;
        const eng::Json& object_;
        // Keys asked for so far, whether or not the object had them.
        std::set<std::string> seen_;
    };

    // Appends straight to the database's list, so problems stay in reading order. One call is
    // enough to make Load return false.
    void Problem(const std::string& file, const std::string& entry, const std::string& rule) {
        db_.problems_.push_back({file, entry, rule});
    }

    // The file's top-level object, or null (the problem recorded) when it is missing or not JSON.
    std::optional<eng::Json> ReadFile(const char* file, bool required = true);
    // The entries of one array of a file: each must be an object; its name is its `nameKey` value.
    template <class Fn>
    void ForEach(const char* file, const eng::Json& root, const char* listKey, const char* nameKey, Fn fn);

    void LoadPictures();
    void LoadSounds();
    void LoadEffects();
    void LoadItems();
    void LoadPotions();
    void LoadRecipes();
    void LoadSpells();
    void LoadRuneStrokes();
    void LoadEnemies();
    void LoadDungeons();
    void LoadTutorials();
    void LoadShop();
    void LoadSettings();

    void ReadEnemy(Entry& e, EnemyDefinition& def, bool obstacle);
    void ReadLootTable(Entry& dungeon, const char* key, LootTable& table);
    std::shared_ptr<eng::Texture2D> ReadRune(Entry& e, std::vector<std::string>& rows);
    static void ReadGridSides(const Entry& shape, std::vector<float>& params);

    std::optional<std::string> ReadText(const char* file, std::string* why) const;
    bool FileExists(const std::string& file) const;

    // Receives the records as they are read, and also answers the loader's name checks, so a
    // lookup sees just what has been stored up to that moment.
    ContentDatabase& db_;
    const std::map<std::string, std::string>* texts_;  // in place of the folder when set
    // Unused for reading when texts are given; LoadTexts passes an empty folder.
    std::string folder_;
};

// Returns nothing on failure and then leaves the reason in `why`, which ReadFile puts behind
// "cannot be read". A text from the map is returned as a copy.
std::optional<std::string> ContentLoader::ReadText(const char* file, std::string* why) const {
    if (!texts_) return svc::ReadContentFile(folder_, file, why);
    auto it = texts_->find(file);
    if (it != texts_->end()) return it->second;
    *why = std::string(file) + ": not given";
    return std::nullopt;
}

// Asks the same source ReadText would use, so a name found here is looked for in the same place
// when it is read.
bool ContentLoader::FileExists(const std::string& file) const {
    return texts_ ? texts_->count(file) > 0 : svc::ContentFileExists(folder_, file);
}

// Three gates in turn: the text can be read, it parses, and its top level is an object. A caller
// that gets a value can search it by key without testing its type again. With `required` false an
// unreadable file is silent, but bad JSON is still reported.
std::optional<eng::Json> ContentLoader::ReadFile(const char* file, bool required) {
    std::string why;
    std::optional<std::string> text = ReadText(file, &why);
    if (!text) {
        if (required) Problem(file, "(file)", "cannot be read: " + why);
        return std::nullopt;
    }
    std::optional<eng::Json> json = eng::JsonParse(*text, &why);
    if (!json) {
        Problem(file, "(file)", "is not valid JSON: " + why);
        return std::nullopt;
    }
    if (!json->is_object()) {
        Problem(file, "(file)", "must hold one JSON object");
        return std::nullopt;
    }
    return json;
}

// Runs `fn` on each object of the list in file order. A list that is absent or no array is one
// problem against the file; an element that is no object is reported by position and skipped, and
// the rest go on.
template <class Fn>
void ContentLoader::ForEach(const char* file, const eng::Json& root, const char* listKey, const char* nameKey, Fn fn) {
    auto it = root.find(listKey);
    if (it == root.end()) {
        Problem(file, "(file)", Quoted(listKey) + " is required");
        return;
    }
    if (!it->is_array()) {
        Problem(file, "(file)", Quoted(listKey) + " must be an array");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const eng::Json& object = (*it)[i];
        // Position in the list is the label until a name is found: the third spell is spells[2],
        // and becomes its quoted name once "name" turns out to be a string. A nameless entry can
        // still be traced this way.
        std::string label = std::string(listKey) + "[" + std::to_string(i) + "]";
        if (!object.is_object()) {
            Problem(file, label, "must be an object");
            continue;
        }
        auto name = object.find(nameKey);
        if (name != object.end() && name->is_string()) label = Quoted(name->get<std::string>());
        Entry entry(*this, file, label, object);
        // The Entry lives for this one turn of the loop, so `fn` may use it freely but must not
        // keep a reference to it.
        fn(entry);
        // Runs even when `fn` returned early, so unknown keys are reported for entries that were
        // not stored as well.
        entry.Finish();
    }
}

// The order follows the name checks. Effects need pictures; items need pictures and sounds;
// potions need those and effects; recipes need items and potions; spells need pictures and
// effects, and rune strokes need spells. Enemies need pictures, sounds and effects, dungeons need
// recipes and everything in their loot, and the shop needs items and potions. Moving a step ahead
// of one it relies on would report good names as unknown and drop the links.
void ContentLoader::Run(const std::string& folder) {
    folder_ = folder;
    LoadPictures();
    LoadSounds();
    LoadEffects();
    LoadItems();
    LoadPotions();
    LoadRecipes();
    LoadSpells();
    LoadRuneStrokes();
    LoadEnemies();
    LoadDungeons();
    LoadTutorials();
    LoadShop();
    LoadSettings();
}

void ContentLoader::LoadPictures() {
    std::optional<eng::Json> root = ReadFile(kPictures);
    if (!root) return;
    ForEach(kPictures, *root, "pictures", "name", [&](Entry& e) {
        PictureRecipe recipe;
        recipe.name = e.RequiredText("name");
        // Read before the shapes, because a shape without a colour of its own takes this one.
        recipe.colour = e.Colour("colour", eng::Color::White());
        if (const eng::Json* shapes = e.Typed("shapes", &eng::Json::is_array, "an array")) {
            // Every shape is painted over every pixel of the picture, many times over in an eye flipbook.
            const size_t most = static_cast<size_t>(kMaxPictureShapes);
            if (shapes->size() > most)
                e.Problem("a picture must have at most " + std::to_string(kMaxPictureShapes) + " shapes");
            // Shapes past the bound are left unread and unstored; the picture is kept with the
            // first ones.
            for (size_t i = 0; i < shapes->size() && i < most; ++i) {
                const eng::Json& s = (*shapes)[i];
                if (!s.is_object()) {
                    e.Problem("shapes[" + std::to_string(i) + "] must be an object");
                    continue;
                }
                // The label joins the picture's name and the position, so a problem points at one
                // shape, for example "orb" shapes[1].
                Entry shape(*this, kPictures, e.name() + " shapes[" + std::to_string(i) + "]", s);
                PictureShape ps;
                ps.kind = shape.RequiredText("kind");
                ps.params = shape.Numbers("params");
                if (ps.params.size() > static_cast<size_t>(kMaxShapeNumbers)) {
                    shape.Problem("\"params\" must hold at most " + std::to_string(kMaxShapeNumbers) + " numbers");
                    // Cuts off the surplus and keeps the leading numbers, whose positions do not
                    // change.
                    ps.params.resize(static_cast<size_t>(kMaxShapeNumbers));
                }
                ps.colour = shape.Colour("colour", recipe.colour);
                ps.width = shape.Number("width", 0);
                static const std::set<std::string> kKinds = {"circle", "ring", "rect", "poly", "line", "grid"};
                // An unknown kind is reported, yet the shape is still added below, so code that
                // paints shapes can meet a kind outside this set.
                if (!kKinds.count(ps.kind)) shape.Problem("unknown shape kind " + Quoted(ps.kind));
                // Comes after the cut to size and before the shape is stored, so the recipe
                // receives the corrected sides.
                if (ps.kind == "grid") ReadGridSides(shape, ps.params);
                // Needed because the shape is a nested entry; the call in ForEach looks at the
                // picture's keys and not at the shape's.
                shape.Finish();
                recipe.shapes.push_back(std::move(ps));
            }
        }
        // Without a name nothing could look the picture up, so it is dropped.
        if (recipe.name.empty()) return;
        // The name map points at the element just stored, so the store must keep its elements in
        // place while it grows. Of two pictures with the same name, emplace keeps the first, which
        // agrees with PictureRecipeNamed. The recipe is moved last, since the lines before still
        // read it.
        db_.spriteStore_.push_back({recipe.name, recipe.colour});
        db_.spritesByName_.emplace(recipe.name, &db_.spriteStore_.back());
        db_.pictures.push_back(std::move(recipe));
    });
}

void ContentLoader::LoadSounds() {
    std::optional<eng::Json> root = ReadFile(kSounds);
    if (!root) return;
    ForEach(kSounds, *root, "sounds", "name", [&](Entry& e) {
        SoundRecipe s;
        s.name = e.RequiredText("name");
        s.waveform = e.Text("waveform", "sine");
        static const std::set<std::string> kWaves = {"sine", "square", "triangle", "saw", "noise"};
        if (!kWaves.count(s.waveform)) e.Problem("unknown waveform " + Quoted(s.waveform));
        s.frequency = e.Number("frequency", 440);
        // Ends at the starting frequency unless told otherwise, so a sound without this key holds
        // its pitch. That is why "frequency" has to be read first.
        s.frequencyEnd = e.Number("frequencyEnd", s.frequency);
        s.duration = e.Number("duration", 0.2f);
        s.volume = e.Number("volume", 0.5f);
        s.attack = e.Number("attack", 0.01f);
        s.decay = e.Number("decay", 0.1f);
        s.vibrato = e.Number("vibrato", 0);
        s.notes = e.Numbers("notes");
        s.noteLength = e.Number("noteLength", 0.15f);
        s.loop = e.Bool("loop", false);
        // A sound is timed in one of two ways: by "duration", or by its notes. With notes present
        // the duration plays no part in the length, so a zero there is accepted.
        if (s.duration <= 0 && s.notes.empty()) e.Problem("a sound must last longer than 0 seconds");
        if (s.volume < 0 || s.volume > 1) e.Problem("\"volume\" must lie in 0..1");
        // Every second is synthesised into memory when the game starts.
        if (s.notes.empty()) {
            s.duration = e.AtMost("duration", s.duration, kMaxSoundSeconds);
        } else if (s.noteLength * static_cast<float>(s.notes.size()) > kMaxSoundSeconds) {
            e.Problem("\"noteLength\" times the notes must be at most " + eng::FormatGeneral(kMaxSoundSeconds) +
                      " seconds");
            // Shortens the notes rather than dropping some, so the tune stays whole. If the bound
            // were 10 seconds, 40 notes of 0.5 would ask for 20 and be cut to 0.25 each.
            s.noteLength = kMaxSoundSeconds / static_cast<float>(s.notes.size());
        }
        if (s.name.empty()) return;
        // Worked out after the bounds have been applied, so the clip's length matches the stored
        // recipe. Four notes of 0.15 seconds give 0.6.
        float length = s.notes.empty() ? s.duration : s.noteLength * static_cast<float>(s.notes.size());
        db_.clipStore_.push_back({s.name, length});
        db_.clipsByName_.emplace(s.name, &db_.clipStore_.back());
        db_.sounds.push_back(std::move(s));
    });
}

// The definition's own initial values serve as fallbacks, so a file needs to state only what
// differs. The picture must be named, but an effect with a bad one is stored all the same.
void ContentLoader::LoadEffects() {
    std::optional<eng::Json> root = ReadFile(kEffects);
    if (!root) return;
    ForEach(kEffects, *root, "effects", "name", [&](Entry& e) {
        EffectDefinition d;
        d.name = e.RequiredText("name");
        d.look = e.PictureName("look", true);
        d.duration = e.Number("duration", d.duration);
        d.startLifetime = e.Number("startLifetime", d.startLifetime);
        d.startSpeed = e.Number("startSpeed", d.startSpeed);
        d.startSize = e.Number("startSize", d.startSize);
        d.startColor = e.Colour("startColor", d.startColor);
        d.emissionRate = e.Number("emissionRate", d.emissionRate);
        // Int first rejects fractions and numbers outside 32 bits, then AtMost applies the
        // particle bound to what is left.
        d.burst = e.AtMost("burst", e.Int("burst", d.burst), kMaxParticles);
        d.maxParticles = e.AtMost("maxParticles", e.Int("maxParticles", d.maxParticles), kMaxParticles);
        d.looping = e.Bool("looping", d.looping);
        d.offset = e.Vector3("offset", d.offset);
        if (d.maxParticles <= 0) e.Problem("\"maxParticles\" must be above 0");
        db_.effects.push_back(std::move(d));
    });
}

void ContentLoader::LoadItems() {
    std::optional<eng::Json> root = ReadFile(kItems);
    if (!root) return;
    ForEach(kItems, *root, "items", "ItemName", [&](Entry& e) {
        // The record is shared: recipes, lists and loot tables that name this item hold the same
        // object and not a copy.
        auto entry = std::make_shared<ItemDataScriptable>();
        InventoryItem& item = *entry->Item;
        item.ItemName = e.RequiredText("ItemName");
        std::string type = e.Text("ItemType", "Ingredient");
        // An unknown type leaves the item with the type it was created with, and the item is still
        // stored.
        if (std::optional<ItemType> t = ItemTypeFromName(type))
            item.ItemType = *t;
        else
            e.Problem("unknown \"ItemType\" " + Quoted(type));
        // Items and potions are looked up in separate lists, so a potion entered here could not be
        // found by code that asks for potions.
        if (item.ItemType == ItemType::Potion) e.Problem("potions belong in potions.json, not among the items");
        item.ItemBuyValue = e.Int("ItemBuyValue");
        item.ItemSellValue = e.Int("ItemSellValue");
        item.ItemCount = e.Int("ItemCount", 1);
        item.SFX = e.Sound("SFX");
        item.ItemIcon = e.Picture("ItemIcon");
        item.ItemBackgroundIcon = e.Picture("ItemBackgroundIcon");
        item.UseIcon = e.Picture("UseIcon");
        item.BackgroundColour = e.Colour("BackgroundColour", {});
        item.RarityColour = e.Colour("RarityColour", {});
        item.Description = e.Text("Description");
        item.Usage = e.Text("Usage");
        // Picture accepts an empty name, so the compulsory icon is checked here. An unknown name
        // therefore yields two problems, one naming it and one from this line.
        if (!item.ItemIcon) e.Problem("\"ItemIcon\" must name a picture");
        if (item.ItemBuyValue < 0 || item.ItemSellValue < 0) e.Problem("values must not be negative");
        db_.items.push_back(std::move(entry));
    });
    // The lists are optional, hence the test before ForEach, which would report them as absent.
    // They come after the items because their names are resolved at once.
    if (root->contains("lists")) {
        ForEach(kItems, *root, "lists", "name", [&](Entry& e) {
            ItemListScriptable list;
            list.name = e.RequiredText("name");
            for (const std::string& n : e.Texts("Items")) {
                auto item = db_.Item(n);
                if (item)
                    list.Items.push_back(item);
                else
                    e.Problem("\"Items\": unknown item " + Quoted(n));
            }
            db_.itemLists.push_back(std::move(list));
        });
    }
}

// Actions and potions refer to each other: a potion names its action, and an action may name
// potions as possible effects. Actions are read first so that potions can be checked on the spot,
// and the opposite direction waits for the loop at the end.
void ContentLoader::LoadPotions() {
    std::optional<eng::Json> root = ReadFile(kPotions);
    if (!root) return;
    static const std::set<std::string> kKinds = {"PADamageBuff", "PADamageResist", "PAHealthGain", "PAMagicGain",
                                                 "PARevive",     "PALuck",         "PAMagicRegen", "PAMystery"};
    ForEach(kPotions, *root, "actions", "name", [&](Entry& e) {
        ActionDefinition a;
        a.name = e.RequiredText("name");
        a.kind = e.RequiredText("kind");
        if (!kKinds.count(a.kind)) e.Problem("unknown potion action kind " + Quoted(a.kind));
        a.PossibleEffects = e.Texts("PossibleEffects");  // checked once every potion is read
        if (a.kind == "PAMystery" && a.PossibleEffects.empty())
            e.Problem("a PAMystery action needs at least one potion in \"PossibleEffects\"");
        db_.potionActions.push_back(std::move(a));
    });
    ForEach(kPotions, *root, "potions", "name", [&](Entry& e) {
        auto entry = std::make_shared<PotionDataScriptable>();
        Potion& p = *entry->potion;
        p.name = e.RequiredText("name");
        // Guarded by Has so that a potion without the key keeps the description it was created
        // with; an unconditional call would replace it with an empty text.
        if (e.Has("description")) p.SetRawDescription(e.Text("description"));
        p.icon = e.Picture("icon");
        p.useIcon = e.Picture("useIcon");
        p.SellValue = e.Int("SellValue");
        p.level = e.Int("level");
        p.affectedElement = e.ElementOf("affectedElement", Element::Arcane);
        p.effectiveness = e.Number("effectiveness");
        p.scaledEffectiveness = e.Number("scaledEffectiveness");
        p.intervalTime = e.Number("intervalTime");
        p.duration = e.Number("duration");
        // The names of effect and action stay beside the potion, in the database, until
        // BindActions uses the action name to attach a real action.
        PotionContent content;
        content.visualEffect = e.EffectName("visualEffect");
        p.SFX = e.Sound("SFX");
        content.action = e.RequiredText("action");
        if (!content.action.empty() && !db_.PotionActionDefinition(content.action))
            e.Problem("\"action\": unknown potion action " + Quoted(content.action));
        if (!p.icon) e.Problem("\"icon\" must name a picture");
        // Stored under the potion's name, which is how PotionContentOf finds it. Must come before
        // the entry is moved on the next line, as `p` is reached through it.
        db_.potionContent[p.name] = std::move(content);
        db_.potions.push_back(std::move(entry));
    });
    // Runs outside ForEach, when no Entry is at hand, so the label is built here in the same
    // quoted form. An unknown name is reported but stays in the list.
    for (const ActionDefinition& a : db_.potionActions)
        for (const std::string& n : a.PossibleEffects)
            if (!db_.PotionEntry(n))
                Problem(kPotions, Quoted(a.name), "\"PossibleEffects\": unknown potion " + Quoted(n));
}

void ContentLoader::LoadRecipes() {
    std::optional<eng::Json> root = ReadFile(kRecipes);
    if (!root) return;
    // Shared by the ordinary recipes and the mystery recipe, which differ only in where they stand
    // in the file. Unknown ingredients are left out and an unknown potion leaves the result null;
    // the recipe is returned in either case.
    auto readRecipe = [&](Entry& e) {
        auto r = std::make_shared<PotionRecipe>();
        r->RecipeName = e.RequiredText("RecipeName");
        r->RecipeIcon = e.Picture("RecipeIcon");
        r->UseIcon = e.Picture("UseIcon");
        for (const std::string& n : e.Texts("IngredientsNeeded")) {
            auto item = db_.Item(n);
            if (!item)
                e.Problem("\"IngredientsNeeded\": unknown item " + Quoted(n));
            else
                r->IngredientsNeeded.push_back(item);
        }
        std::string potion = e.RequiredText("ResultingPotion");
        r->ResultingPotion = db_.PotionEntry(potion);
        if (!potion.empty() && !r->ResultingPotion) e.Problem("\"ResultingPotion\": unknown potion " + Quoted(potion));
        return r;
    };
    ForEach(kRecipes, *root, "recipes", "RecipeName", [&](Entry& e) { db_.recipes.push_back(readRecipe(e)); });
    // The contains test comes first because indexing a JSON object that may be changed would add
    // an absent key.
    const eng::Json* mystery = root->contains("mystery") ? &(*root)["mystery"] : nullptr;
    if (!mystery || !mystery->is_object()) {
        Problem(kRecipes, "(file)", "\"mystery\" must hold the recipe brewed when no other fits");
        return;
    }
    Entry e(*this, kRecipes, "mystery", *mystery);
    auto r = readRecipe(e);
    // The mystery entry does not pass through ForEach, so its unknown keys have to be checked by
    // hand.
    e.Finish();
    db_.mysteryRecipe = r->RecipeName;
    // Must stand before the push below: once this recipe is in the list, the lookup would find the
    // recipe itself and report every file. Its place in the list lets dungeons and loot name it
    // like any other, while mysteryRecipe tells which one it is.
    if (db_.Recipe(r->RecipeName)) e.Problem("the mystery recipe must not also be an ordinary recipe");
    db_.recipes.push_back(std::move(r));
}

// A flipbook grid's columns and rows: whole cells, each side within its bound; a side outside them is held to it.
void ContentLoader::ReadGridSides(const Entry& shape, std::vector<float>& params) {
    // Looks at the first two numbers, columns then rows, and leaves later ones alone.
    for (size_t i = 0; i < params.size() && i < 2; ++i) {
        const float side = params[i];
        if (side >= 1 && side <= static_cast<float>(kMaxFlipbookSide) && side == std::floor(side)) continue;
        shape.Problem("a grid's columns and rows must be whole numbers in 1.." + std::to_string(kMaxFlipbookSide));
        // Rounds down first and clamps second, so the result is whole and inside the bound: 2.5
        // becomes 2, and 0.5 becomes 0 and then 1.
        params[i] = std::clamp(std::floor(side), 1.0f, static_cast<float>(kMaxFlipbookSide));
    }
}

// Hands back the rune twice: as text rows through `rows`, and as a 16 by 16 texture. Rows that
// fail the check stay in `rows`, but the texture is null. An absent key gives no rows and so fails
// as well, which makes the rune compulsory.
std::shared_ptr<eng::Texture2D> ContentLoader::ReadRune(Entry& e, std::vector<std::string>& rows) {
    rows = e.Texts("traceRune");
    bool ok = rows.size() == 16;
    // The length is tested before the characters, and a bad row keeps `ok` false for the rest.
    // Once this passes, the indexing below cannot run out of a row.
    for (const std::string& row : rows) ok = ok && row.size() == 16 && row.find_first_not_of("#.") == std::string::npos;
    if (!ok) {
        e.Problem("\"traceRune\" must be 16 rows of 16 '#' or '.' characters");
        return nullptr;
    }
    auto rune = std::make_shared<eng::Texture2D>(16, 16);
    // The first row written is the top of the rune, the grid's row 15.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            rune->SetPixel(c, 15 - r,
                           rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#' ? eng::Color(0, 0, 0, 1)
                                                                                       : eng::Color(0, 0, 0, 0));
    rune->Apply();
    return rune;
}

void ContentLoader::LoadSpells() {
    std::optional<eng::Json> root = ReadFile(kSpells);
    if (!root) return;
    static const std::set<std::string> kKinds = {"SADirectDamage", "SADoT", "SAShield"};
    // Read ahead of the spells, whose "action" is checked against these definitions. An unknown
    // kind is reported and the definition kept.
    ForEach(kSpells, *root, "actions", "name", [&](Entry& e) {
        ActionDefinition a;
        a.name = e.RequiredText("name");
        a.kind = e.RequiredText("kind");
        if (!kKinds.count(a.kind)) e.Problem("unknown spell action kind " + Quoted(a.kind));
        db_.spellActions.push_back(std::move(a));
    });
    ForEach(kSpells, *root, "spells", "name", [&](Entry& e) {
        auto entry = std::make_shared<SpellData>();
        Spell& s = *entry->spell;
        SpellContent content;
        s.name = e.RequiredText("name");
        if (e.Has("description")) s.SetRawDescription(e.Text("description"));
        s.ElementBackground = e.Picture("ElementBackground");
        s.icon = e.Picture("icon");
        s.ElementIcon = e.Picture("ElementIcon");
        s.BackgroundColor = e.Colour("BackgroundColor", {});
        s.level = e.Int("level");
        s.cost = e.Number("cost");
        s.damage = e.Number("damage");
        s.scaledDamage = e.Number("scaledDamage");
        // ElementOf is silent about an absent key, so the requirement is stated here. The spell
        // then carries on as a fire spell.
        if (!e.Has("damageType")) e.Problem("\"damageType\" is required");
        s.damageType = e.ElementOf("damageType", Element::Fire);
        s.healing = e.Number("healing");
        s.intervalTime = e.Number("intervalTime");
        s.duration = e.Number("duration");
        // Set only when written, so a spell that leaves the pool ids out keeps those it was
        // created with.
        if (e.Has("VEPoolID")) s.VEPoolID = e.Text("VEPoolID");
        if (e.Has("DOTVEPoolID")) s.DOTVEPoolID = e.Text("DOTVEPoolID");
        content.visualEffect = e.EffectName("visualEffect");
        content.DOTVisualEffect = e.EffectName("DOTVisualEffect");
        std::string spawn = e.Text("visualEffectSpawn", "Target");
        if (std::optional<PSSpawnOrigin> o = PSSpawnOriginFromName(spawn))
            s.visualEffectSpawn = *o;
        else
            e.Problem("unknown \"visualEffectSpawn\" " + Quoted(spawn));
        content.glyph = e.Text("glyph");
        if (const eng::Json* path = e.Typed("path", &eng::Json::is_array, "an array")) {
            for (const eng::Json& p : *path) {
                // Both coordinates are checked for type and range before either is converted.
                if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() || !FitsFloat(p[0]) ||
                    !FitsFloat(p[1])) {
                    e.Problem("\"path\" must be a list of [x, y] points");
                    // One bad point throws the whole path away, since a line with a point left out
                    // would be a different shape. The break keeps it to a single problem.
                    content.path.clear();
                    break;
                }
                content.path.emplace_back(p[0].get<float>(), p[1].get<float>());
            }
        }
        // The path is kept twice, on the spell and in its content record; LoadRuneStrokes prepares
        // its fallback template from the second.
        s.tracePath = content.path;
        s.traceRune = ReadRune(e, content.rune);
        s.traceMatchThreshold = e.Number("traceMatchThreshold", Spell::kDefaultThreshold);
        // Both ends are excluded: 0 and 1 are reported. The value is stored unchanged even then.
        if (s.traceMatchThreshold <= 0 || s.traceMatchThreshold >= 1)
            e.Problem("\"traceMatchThreshold\" must lie strictly between 0 and 1");
        content.action = e.RequiredText("action");
        if (!content.action.empty() && !db_.SpellActionDefinition(content.action))
            e.Problem("\"action\": unknown spell action " + Quoted(content.action));
        // Moves the content away, so the lines that read it, such as the copy of the path, have to
        // stand above. The database keeps it under the spell's name for SpellContentOf.
        db_.spellContent[s.name] = std::move(content);
        db_.spells.push_back(std::move(entry));
    });
    if (root->contains("lists")) {
        // Each list holds the same shared records as the main spell list, in the order written;
        // unknown names are reported and skipped.
        ForEach(kSpells, *root, "lists", "name", [&](Entry& e) {
            SpellList list;
            list.name = e.RequiredText("name");
            for (const std::string& n : e.Texts("Spells")) {
                auto spell = db_.SpellEntry(n);
                if (spell)
                    list.Spells.push_back(spell);
                else
                    e.Problem("\"Spells\": unknown spell " + Quoted(n));
            }
            db_.spellLists.push_back(std::move(list));
        });
    }
}

// Each spell takes its glyph's templates; a glyph the file does not hold matches its clean path alone.
void ContentLoader::LoadRuneStrokes() {
    std::map<std::string, std::shared_ptr<RuneStrokes>> byGlyph;
    if (svc::ContentFileExists(folder_, kStrokes))
        if (std::optional<eng::Json> root = ReadFile(kStrokes)) {
            std::vector<RuneStrokesFile::Problem> problems;
            byGlyph = RuneStrokesFile::Read(*root, problems);
            for (const auto& p : problems) Problem(kStrokes, p.entry, p.rule);
        }
    // Goes by the spells already stored, which is why this step follows LoadSpells.
    for (const auto& entry : db_.spells) {
        Spell& s = *entry->spell;
        const SpellContent& c = db_.spellContent[s.name];
        if (auto it = byGlyph.find(c.glyph); it != byGlyph.end()) {
            // Spells with the same glyph share one set of templates, so a change made through one
            // spell would show in the others.
            s.traceStrokes = it->second;
        } else if (std::optional<RuneStrokes::Shape> clean = StrokeMatcher::Prepare(c.path)) {
            // Builds a set of one template for this spell alone. When Prepare gives nothing for
            // the path, the spell's strokes are left as they were.
            auto own = std::make_shared<RuneStrokes>();
            own->templates.push_back(*clean);
            s.traceStrokes = std::move(own);
        }
    }
}

// Reads enemies and obstacles alike; `obstacle` changes the default and allowed kinds, makes the
// default attack damage 0, and skips the final check of the attack period. Other fallbacks come
// from the definition's own initial values.
void ContentLoader::ReadEnemy(Entry& e, EnemyDefinition& d, bool obstacle) {
    d.name = e.RequiredText("name");
    d.kind = e.Text("kind", obstacle ? "Obstacle" : "Enemy");
    if (obstacle ? d.kind != "Obstacle" : (d.kind != "Enemy" && d.kind != "TerraTerra"))
        e.Problem("unknown \"kind\" " + Quoted(d.kind));
    d.entityName = e.RequiredText("entityName");
    d.health = e.Number("health", d.health);
    if (d.health <= 0) e.Problem("\"health\" must be above 0");
    d.resistances = e.Elements("resistances");
    d.immunities = e.Elements("immunities");
    d.vulnerabilities = e.Elements("vulnerabilities");
    d.attackDamage = e.Number("attackDamage", obstacle ? 0 : d.attackDamage);
    d.attackPeriod = e.Number("attackPeriod", d.attackPeriod);
    if (d.attackPeriod <= 0) e.Problem("\"attackPeriod\" must be above 0");
    d.attackElement = e.ElementOf("attackElement", d.attackElement);
    d.lootType = e.LootTypeOf("lootType", d.lootType);
    d.staysTillLoad = e.Bool("staysTillLoad", false);
    d.inPlaceChest = e.Bool("inPlaceChest", false);
    d.picture = e.PictureName("picture", true);
    d.scale = e.Vector3("scale", d.scale);
    d.flashTime = e.Number("flashTime", d.flashTime);
    d.flashColour = e.Colour("flashColour", d.flashColour);
    d.deathEffect = e.EffectName("deathEffect");
    d.deathEffectSpawnOffset = e.Vector3("deathEffectSpawnOffset", d.deathEffectSpawnOffset);
    if (const eng::Json* eyes = e.Typed("eyes", &eng::Json::is_array, "an array")) {
        for (size_t i = 0; i < eyes->size(); ++i) {
            const eng::Json& eyeJson = (*eyes)[i];
            if (!eyeJson.is_object()) {
                e.Problem("eyes[" + std::to_string(i) + "] must be an object");
                continue;
            }
            // Nested entries chain their labels, enemy, eye, then pattern, so a problem can read
            // "golem" eyes[0] patterns[2].
            Entry eye(*this, kEnemies, e.name() + " eyes[" + std::to_string(i) + "]", eyeJson);
            EyeDefinition ed;
            ed.picture = eye.PictureName("picture", true);
            // Columns and rows have to be settled before the patterns are read, because the card
            // check below multiplies them.
            ed.columns = eye.AtMost("columns", eye.Int("columns", 4), kMaxFlipbookSide);
            ed.rows = eye.AtMost("rows", eye.Int("rows", 4), kMaxFlipbookSide);
            ed.position = eye.Vector3("position", ed.position);
            ed.size = eye.Number("size", ed.size);
            if (ed.columns <= 0 || ed.rows <= 0) eye.Problem("\"columns\" and \"rows\" must be above 0");
            if (const eng::Json* patterns = eye.Typed("patterns", &eng::Json::is_array, "an array")) {
                for (size_t k = 0; k < patterns->size(); ++k) {
                    const eng::Json& pj = (*patterns)[k];
                    if (!pj.is_object()) {
                        eye.Problem("patterns[" + std::to_string(k) + "] must be an object");
                        continue;
                    }
                    Entry pattern(*this, kEnemies, eye.name() + " patterns[" + std::to_string(k) + "]", pj);
                    EyePatternDefinition pd;
                    pd.id = pattern.Text("id", "pattern");
                    pd.iterations =
                        pattern.AtMost("iterations", pattern.Int("iterations", 1), kMaxEyePatternIterations);
                    if (const eng::Json* cards = pattern.Typed("cards", &eng::Json::is_array, "an array")) {
                        for (const eng::Json& cj : *cards) {
                            // The flip number must be written as an integer here, so 3.0 is
                            // refused, unlike in Int. The seconds may be any number a float can
                            // hold.
                            if (!cj.is_array() || cj.size() != 2 || !cj[0].is_number_integer() || !cj[1].is_number() ||
                                !FitsFloat(cj[1])) {
                                pattern.Problem("\"cards\" must be a list of [flipNumber, seconds]");
                                // Stops at the first malformed card and keeps the ones before it,
                                // in contrast to a spell's path, which is dropped whole.
                                break;
                            }
                            // Read whole: a 32-bit read would wrap a huge number into the grid.
                            const int64_t flip = cj[0].get<int64_t>();
                            // Cells are counted from 0, so a 4 by 4 grid has flips 0 to 15 and 16
                            // is outside. Multiplying in 64 bits keeps the product from
                            // overflowing.
                            const bool inside =
                                flip >= 0 && flip < static_cast<int64_t>(ed.columns) * static_cast<int64_t>(ed.rows);
                            // A card outside the grid is kept with flip 0, so the pattern keeps
                            // its number of cards and its timing.
                            EyeCardDefinition card{inside ? static_cast<int32_t>(flip) : 0, cj[1].get<float>()};
                            if (!inside) pattern.Problem("card " + std::to_string(flip) + " is outside the grid");
                            if (card.duration <= 0) pattern.Problem("a card must last longer than 0 seconds");
                            pd.cards.push_back(card);
                        }
                    }
                    // Tested after the loop, so it also covers a pattern whose very first card was
                    // malformed.
                    if (pd.cards.empty()) pattern.Problem("an eye pattern needs at least one card");
                    pattern.Finish();
                    ed.patterns.push_back(std::move(pd));
                }
            }
            if (ed.patterns.empty()) eye.Problem("an eye needs at least one pattern");
            eye.Finish();
            d.eyes.push_back(std::move(ed));
        }
    }
    if (const eng::Json* sounds = e.Typed("sounds", &eng::Json::is_object, "an object")) {
        Entry s(*this, kEnemies, e.name() + " sounds", *sounds);
        // The fallback of 1 applies when the "sounds" object is there without a pitch; without the
        // object the definition's own value stays.
        d.sounds.pitch = s.Number("pitch", 1);
        d.sounds.hitclips = s.SoundNames("hitclips");
        d.sounds.heavyhitclips = s.SoundNames("heavyhitclips");
        d.sounds.deathclips = s.SoundNames("deathclips");
        d.sounds.attackClips = s.SoundNames("attackClips");
        s.Finish();
    }
    if (const eng::Json* anim = e.Typed("animation", &eng::Json::is_object, "an object")) {
        Entry a(*this, kEnemies, e.name() + " animation", *anim);
        AnimationDefinition& ad = d.animation;
        ad.idle = a.Number("idle", ad.idle);
        ad.attack = a.Number("attack", ad.attack);
        ad.attackEventTime = a.Number("attackEventTime", ad.attackEventTime);
        ad.hit = a.Number("hit", ad.hit);
        ad.die = a.Number("die", ad.die);
        if (ad.idle <= 0 || ad.attack <= 0 || ad.hit <= 0 || ad.die <= 0)
            a.Problem("animation lengths must be above 0");
        // Both ends are allowed: the event may fall on the first or the last moment of the attack,
        // compared with the length just read.
        if (ad.attackEventTime < 0 || ad.attackEventTime > ad.attack)
            a.Problem("\"attackEventTime\" must lie within the attack animation");
        a.Finish();
    }
    // Has to follow the animation block, since it compares with the attack length read there, or
    // with the default when no animation is given. With an attack of 1.2 seconds, a period of 1 is
    // reported.
    if (!obstacle && d.attackPeriod < d.animation.attack)
        e.Problem("\"attackPeriod\" must not be shorter than the attack animation");
}

void ContentLoader::LoadEnemies() {
    std::optional<eng::Json> root = ReadFile(kEnemies);
    if (!root) return;
    // The three lists of this file, enemies, obstacles and rooms, are each required. Enemies and
    // obstacles share one type of record but stay in separate lists, which Enemy searches in turn.
    ForEach(kEnemies, *root, "enemies", "name", [&](Entry& e) {
        EnemyDefinition d;
        ReadEnemy(e, d, false);
        db_.enemies.push_back(std::move(d));
    });
    ForEach(kEnemies, *root, "obstacles", "name", [&](Entry& e) {
        EnemyDefinition d;
        ReadEnemy(e, d, true);
        db_.obstacles.push_back(std::move(d));
    });
    ForEach(kEnemies, *root, "rooms", "name", [&](Entry& e) {
        RoomDefinition r;
        r.name = e.RequiredText("name");
        r.picture = e.PictureName("picture", true);
        r.floor = e.PictureName("floor", true);
        r.light = e.Colour("light", r.light);
        r.props = e.Texts("props");
        // Called for its check alone; the room keeps the names and the sprite returned here is
        // dropped.
        for (const std::string& p : r.props) e.PictureNamed(p, "props");
        db_.rooms.push_back(std::move(r));
    });
}

// Fills a table the dungeon already owns. The table's name, made of the dungeon's label and the
// key, doubles as the label of its entries, such as "crypt" BossLoot[0].
void ContentLoader::ReadLootTable(Entry& dungeon, const char* key, LootTable& table) {
    table.name = dungeon.name() + " " + key;
    const eng::Json* list = dungeon.Typed(key, &eng::Json::is_array, "an array");
    if (!list) {
        // Typed returns null for an absent key and for a wrong type, and has reported the second
        // already, so only absence is added here.
        if (!dungeon.Has(key)) dungeon.Problem(Quoted(key) + " is required");
        return;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const eng::Json& lj = (*list)[i];
        std::string label = table.name + "[" + std::to_string(i) + "]";
        if (!lj.is_object()) {
            Problem(kDungeons, label, "must be an object");
            continue;
        }
        Entry e(*this, kDungeons, label, lj);
        Loot loot;
        // Counts the keys present, not the names that resolved: an entry with one unknown item
        // still counts as giving one thing and is not reported twice.
        int given = 0;
        if (e.Has("item")) {
            ++given;
            std::string n = e.Text("item");
            loot.itemData = db_.Item(n);
            if (!loot.itemData) e.Problem("\"item\": unknown item " + Quoted(n));
        }
        if (e.Has("potion")) {
            ++given;
            std::string n = e.Text("potion");
            loot.potionData = db_.PotionEntry(n);
            if (!loot.potionData) e.Problem("\"potion\": unknown potion " + Quoted(n));
        }
        if (e.Has("Crystals")) {
            ++given;
            loot.Crystals = e.Int("Crystals");
            if (loot.Crystals <= 0) e.Problem("\"Crystals\" must be above 0");
        }
        if (e.Has("MapFragment")) {
            ++given;
            loot.MapFragment = e.Int("MapFragment");
            if (loot.MapFragment <= 0) e.Problem("\"MapFragment\" must be above 0");
        }
        if (e.Has("recipe")) {
            ++given;
            std::string n = e.Text("recipe");
            loot.RecipeToAdd = db_.Recipe(n);
            if (!loot.RecipeToAdd) e.Problem("\"recipe\": unknown recipe " + Quoted(n));
        }
        // Only the first thing set is given, so a second one would be dead content.
        if (given != 1) e.Problem("a loot entry gives exactly one of item, potion, Crystals, MapFragment, recipe");
        if (!e.Has("SpawnChance")) e.Problem("\"SpawnChance\" is required");
        loot.SpawnChance = e.Int("SpawnChance");
        // Whole percent with both ends allowed. An entry that breaks this or the other rules is
        // stored nonetheless.
        if (loot.SpawnChance < 0 || loot.SpawnChance > 100) e.Problem("\"SpawnChance\" must lie in 0..100");
        e.Finish();
        table.loot.push_back(std::move(loot));
    }
}

void ContentLoader::LoadDungeons() {
    std::optional<eng::Json> root = ReadFile(kDungeons);
    if (!root) return;
    ForEach(kDungeons, *root, "dungeons", "DungeonID", [&](Entry& e) {
        // Becomes a shared record that Dungeon hands out. Recipes and icons are resolved to
        // pointers here, and names that fail are left out of their lists.
        auto d = std::make_shared<DungeonSet>();
        d->DungeonID = e.RequiredText("DungeonID");
        d->DungeonDisplayName = e.RequiredText("DungeonDisplayName");
        d->DungeonDesription = e.RequiredText("DungeonDesription");
        d->DungeonIcon = e.Picture("DungeonIcon");
        d->BossKeyIcon = e.Picture("BossKeyIcon");
        if (!e.Has("StageLockLevel")) e.Problem("\"StageLockLevel\" is required");
        d->StageLockLevel = e.Int("StageLockLevel");
        d->MagFragmentCost = e.Int("MagFragmentCost");
        if (d->MagFragmentCost < 0) e.Problem("\"MagFragmentCost\" must not be negative");
        d->BackgroundAudio = e.Sound("BackgroundAudio");
        if (!d->BackgroundAudio) e.Problem("\"BackgroundAudio\" must name a sound");
        d->Endless = e.Bool("Endless", false);
        d->SkyboxMaterial = e.PictureName("SkyboxMaterial", true);
        d->DarkModeSkyBoxMaterial = e.PictureName("DarkModeSkyBoxMaterial", true);
        // Templates are made from these names when a scene is built; here they are only names.
        d->BossName = e.Text("Boss");
        d->EndRoomName = e.Text("EndRoom");
        d->EnemyNames = e.Texts("Enemies");
        d->ObstacleNames = e.Texts("Obstacles");
        d->RoomNames = e.Texts("Rooms");
        d->ZoneEvents = e.Texts("ZoneEvents");
        for (const std::string& n : e.Texts("PossibleRecipes")) {
            auto r = db_.Recipe(n);
            if (r)
                d->PossibleRecipes.push_back(r);
            else
                e.Problem("\"PossibleRecipes\": unknown recipe " + Quoted(n));
        }
        // Texts marks the key and reads the names, and PictureNamed resolves them one at a time.
        // Unknown pictures are reported and skipped, so the icon list may be shorter than the one
        // written.
        for (const std::string& n : e.Texts("LootIcons"))
            if (const eng::Sprite* s = e.PictureNamed(n, "LootIcons")) d->LootIcons.push_back(s);
        for (const std::string& n : e.Texts("SpellShardIcons"))
            if (const eng::Sprite* s = e.PictureNamed(n, "SpellShardIcons")) d->SpellShardIcons.push_back(s);
        ReadLootTable(e, "BasicLoot", d->BasicLoot);
        ReadLootTable(e, "SpecialLoot", d->SpecialLoot);
        ReadLootTable(e, "BossLoot", d->BossLoot);
        ReadLootTable(e, "CompletionLoot", d->CompletionLoot);
        db_.dungeons.push_back(std::move(d));
    });
}

void ContentLoader::LoadTutorials() {
    std::optional<eng::Json> root = ReadFile(kTutorials);
    if (!root) return;
    ForEach(kTutorials, *root, "tutorials", "name", [&](Entry& e) {
        TutorialDefinition t;
        t.name = e.RequiredText("name");
        t.TutorialStage = e.Texts("TutorialStage");
        t.Dialogue = e.Texts("Dialogue");
        t.AfterAction = e.Text("AfterAction", "None");
        static const std::set<std::string> kAfter = {"None", "Brewing", "Spell", "Journey"};
        if (!kAfter.count(t.AfterAction)) e.Problem("unknown \"AfterAction\" " + Quoted(t.AfterAction));
        // Walking forward, every DIALOGUE step takes the next line: there must be one for each.
        size_t lines = static_cast<size_t>(std::count(t.TutorialStage.begin(), t.TutorialStage.end(), "DIALOGUE"));
        if (lines > t.Dialogue.size())
            e.Problem(std::to_string(lines) + " DIALOGUE steps but only " + std::to_string(t.Dialogue.size()) +
                      " lines");
        if (t.TutorialStage.empty()) e.Problem("a tutorial needs at least one step");
        db_.tutorials.push_back(std::move(t));
    });
}

void ContentLoader::LoadShop() {
    std::optional<eng::Json> root = ReadFile(kShop);
    if (!root) return;
    static const std::set<std::string> kKinds = {"PurchaseItemBundle", "PurchasePotionBundle", "PurchaseAlterna",
                                                 "PurchaseCrystals"};
    // Products come before categories, since a section's product ids are checked against the
    // products stored here.
    ForEach(kShop, *root, "products", "ProductID", [&](Entry& e) {
        ProductDefinition p;
        p.ProductID = e.RequiredText("ProductID");
        p.StorePicture = e.PictureName("StorePicture", false);
        p.SecondaryStorePicture = e.PictureName("SecondaryStorePicture", false);
        p.StoreTitle = e.RequiredText("StoreTitle");
        p.CrystalBuyPrice = e.Number("CrystalBuyPrice");
        if (p.CrystalBuyPrice < 0) e.Problem("\"CrystalBuyPrice\" must not be negative");
        p.ProductCount = e.Text("ProductCount");
        const eng::Json* action = e.Typed("ProductAction", &eng::Json::is_object, "an object");
        if (!action) {
            e.Problem("\"ProductAction\" is required");
        } else {
            Entry a(*this, kShop, e.name() + " ProductAction", *action);
            ProductActionDefinition& pa = p.ProductAction;
            pa.kind = a.RequiredText("kind");
            if (!kKinds.count(pa.kind)) a.Problem("unknown product action kind " + Quoted(pa.kind));
            // Three items when the key is absent. The upper bound is applied here and the lower
            // one below, for bundles only.
            pa.ItemCountInBundle = a.AtMost("ItemCountInBundle", a.Int("ItemCountInBundle", 3), kMaxBundleItems);
            pa.PossibleItems = a.Texts("PossibleItems");
            pa.AlternaToAdd = a.Int("AlternaToAdd");
            pa.CrystalsToAdd = a.Int("CrystalsToAdd");
            bool bundle = pa.kind == "PurchaseItemBundle" || pa.kind == "PurchasePotionBundle";
            if (bundle && (pa.PossibleItems.empty() || pa.ItemCountInBundle <= 0))
                a.Problem("a bundle needs \"PossibleItems\" and an \"ItemCountInBundle\" above 0");
            // The kind decides where the names are looked up: items for one bundle, potions for
            // the other. For the remaining kinds the list is stored unchecked.
            for (const std::string& n : pa.PossibleItems) {
                if (pa.kind == "PurchaseItemBundle" && !db_.Item(n))
                    a.Problem("\"PossibleItems\": unknown item " + Quoted(n));
                if (pa.kind == "PurchasePotionBundle" && !db_.PotionEntry(n))
                    a.Problem("\"PossibleItems\": unknown potion " + Quoted(n));
            }
            if (pa.kind == "PurchaseAlterna" && pa.AlternaToAdd <= 0) a.Problem("\"AlternaToAdd\" must be above 0");
            if (pa.kind == "PurchaseCrystals" && pa.CrystalsToAdd <= 0) a.Problem("\"CrystalsToAdd\" must be above 0");
            a.Finish();
        }
        db_.products.push_back(std::move(p));
    });
    ForEach(kShop, *root, "categories", "key", [&](Entry& e) {
        ShopCategoryDefinition c;
        c.key = e.RequiredText("key");
        static const std::set<std::string> kKeys = {"Ingredients", "Spellshards", "Familiars", "Potion"};
        if (!kKeys.count(c.key)) e.Problem("unknown category " + Quoted(c.key));
        const eng::Json* sections = e.Typed("Sections", &eng::Json::is_array, "an array");
        // The test of `sections` sits in the loop condition, so an absent or wrongly typed list
        // gives no turns and the category is stored empty.
        for (size_t i = 0; sections && i < sections->size(); ++i) {
            const eng::Json& sj = (*sections)[i];
            if (!sj.is_object()) {
                e.Problem("Sections[" + std::to_string(i) + "] must be an object");
                continue;
            }
            Entry s(*this, kShop, e.name() + " Sections[" + std::to_string(i) + "]", sj);
            SectionDefinition sd;
            sd.SectionName = s.RequiredText("SectionName");
            sd.SectionBackground = s.PictureName("SectionBackground", false);
            sd.ProductIDS = s.Texts("ProductIDS");
            for (const std::string& id : sd.ProductIDS)
                if (!db_.Product(id)) s.Problem("\"ProductIDS\": unknown product " + Quoted(id));
            if (sd.ProductIDS.empty()) s.Problem("a section needs at least one product");
            s.Finish();
            c.Sections.push_back(std::move(sd));
        }
        db_.shopCategories.push_back(std::move(c));
    });
}

void ContentLoader::LoadSettings() {
    std::optional<eng::Json> root = ReadFile(kSettings);
    // If the file fails, the settings stay the empty object set by Clear, so Settings simply finds
    // no section.
    if (root) db_.settings_ = std::move(*root);
    for (const std::string& name : kSceneFiles) {
        // Absence is tested first because ReadFile would report it. A scene file that exists but
        // cannot be read or parsed is still a problem.
        if (!FileExists(name)) continue;
        if (std::optional<eng::Json> scene = ReadFile(name.c_str())) db_.sceneFiles_[name] = std::move(*scene);
    }
}

// ---------------------------------------------------------------------------------------------------------------

std::string ContentDatabase::DefaultFolder() { return svc::ContentFolder(RUNES_CONTENT_DIR); }

// The shared database, loaded on the first call and kept until the program ends. Problems are
// logged as warnings and the game goes on with what was read.
ContentDatabase& ContentDatabase::Game() {
    static ContentDatabase game;
    static bool loaded = false;
    if (!loaded) {
        // Set ahead of the load and regardless of its result, so content with problems is not read
        // and logged again on later calls.
        loaded = true;
        if (!game.Load(DefaultFolder()))
            for (const ContentProblem& p : game.problems()) eng::LogWarning("content: " + p.Line());
    }
    return game;
}

// The files whose absence counts as a problem. Rune strokes and scene files are read only when
// present and are not listed.
const std::vector<std::string>& ContentDatabase::FileNames() {
    static const std::vector<std::string> names = {kPictures, kSounds,  kEffects,  kItems,     kPotions, kRecipes,
                                                   kSpells,   kEnemies, kDungeons, kTutorials, kShop,    kSettings};
    return names;
}

// Raw pointers from earlier lookups, such as Picture, Sound or Enemy, are invalid after this.
// Shared records live on while someone holds them, but the sprite and clip pointers inside them
// are then invalid too. A new member filled by the loader must be cleared here, or a second load
// would add to the first.
void ContentDatabase::Clear() {
    problems_.clear();
    items.clear();
    itemLists.clear();
    potions.clear();
    recipes.clear();
    mysteryRecipe.clear();
    spells.clear();
    spellLists.clear();
    dungeons.clear();
    enemies.clear();
    obstacles.clear();
    rooms.clear();
    effects.clear();
    tutorials.clear();
    products.clear();
    shopCategories.clear();
    pictures.clear();
    sounds.clear();
    spellActions.clear();
    potionActions.clear();
    spellContent.clear();
    potionContent.clear();
    spritesByName_.clear();
    clipsByName_.clear();
    spriteStore_.clear();
    clipStore_.clear();
    settings_ = eng::Json::object();
    sceneFiles_.clear();
}

// False means at least one problem was recorded, not that nothing was loaded: whatever could be
// read is in place and can be used.
bool ContentDatabase::Load(const std::string& folder) {
    Clear();
    folder_ = folder;
    ContentLoader(*this).Run(folder);
    return problems_.empty();
}

// Keys of the map are file names as in FileNames; one that is left out is reported like an absent
// file. The loader is gone when this returns, so the map is not needed afterwards.
bool ContentDatabase::LoadTexts(const std::map<std::string, std::string>& files) {
    Clear();
    folder_.clear();
    ContentLoader(*this, &files).Run("");
    return problems_.empty();
}

// Replaces the manager's three lists. The entries are shared pointers, so the manager works on the
// database's own records, including the actions BindActions attaches later.
void ContentDatabase::FillDataManager(DataManager& manager) const {
    manager.AllItems = items;
    manager.AllPotions = potions;
    manager.AllSpells = spells;
}

// Call again after each load, because loading creates new spells and potions without these
// actions. An empty factory is skipped, and its side keeps the actions it had.
void ContentDatabase::BindActions(const SpellActionFactory& spellFactory, const PotionActionFactory& potionFactory) {
    std::map<std::string, std::shared_ptr<SpellAction>> spellRecords;
    std::map<std::string, std::shared_ptr<PotionAction>> potionRecords;
    if (spellFactory)
        for (const ActionDefinition& a : spellActions) spellRecords[a.name] = spellFactory(a);
    if (potionFactory)
        for (const ActionDefinition& a : potionActions) potionRecords[a.name] = potionFactory(a);
    for (const auto& entry : spells) {
        const SpellContent* c = SpellContentOf(entry->spell->name);
        // Both ways of finding nothing, no content record and no action of that name, end in the
        // same iterator, so one test covers them and the spell keeps its present action.
        auto it = c ? spellRecords.find(c->action) : spellRecords.end();
        if (it != spellRecords.end()) entry->spell->castAction = it->second;
    }
    for (const auto& entry : potions) {
        const PotionContent* c = PotionContentOf(entry->potion->name);
        auto it = c ? potionRecords.find(c->action) : potionRecords.end();
        if (it != potionRecords.end()) entry->potion->potionAction = it->second;
    }
}

namespace {

// For maps whose values are pointers: the null of a failed search and a found value share one
// type. The value is returned by copy, so no reference into the map gets out.
template <class Map>
auto FindIn(const Map& map, const std::string& name) -> typename Map::mapped_type {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

const eng::Sprite* ContentDatabase::Picture(const std::string& name) const { return FindIn(spritesByName_, name); }
const eng::AudioClip* ContentDatabase::Sound(const std::string& name) const { return FindIn(clipsByName_, name); }

// A linear search, as in the lookups below: the first match wins when names repeat, and null means
// unknown. The pointer leads into the list and is valid until that list is changed or cleared.
const PictureRecipe* ContentDatabase::PictureRecipeNamed(const std::string& name) const {
    for (const PictureRecipe& p : pictures)
        if (p.name == name) return &p;
    return nullptr;
}

const SoundRecipe* ContentDatabase::SoundRecipeNamed(const std::string& name) const {
    for (const SoundRecipe& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

// Returns a shared record, so the caller's copy keeps the item alive even after a new load. The
// search walks the list, so code that runs often should keep the result.
std::shared_ptr<ItemDataScriptable> ContentDatabase::Item(const std::string& name) const {
    for (const auto& e : items)
        if (e->Item->ItemName == name) return e;
    return nullptr;
}

std::shared_ptr<PotionDataScriptable> ContentDatabase::PotionEntry(const std::string& name) const {
    for (const auto& e : potions)
        if (e->potion->name == name) return e;
    return nullptr;
}

std::shared_ptr<SpellData> ContentDatabase::SpellEntry(const std::string& name) const {
    for (const auto& e : spells)
        if (e->spell->name == name) return e;
    return nullptr;
}

// Finds the mystery recipe too, since it is kept in the same list once LoadRecipes has finished.
std::shared_ptr<PotionRecipe> ContentDatabase::Recipe(const std::string& name) const {
    for (const auto& r : recipes)
        if (r->RecipeName == name) return r;
    return nullptr;
}

std::shared_ptr<DungeonSet> ContentDatabase::Dungeon(const std::string& dungeonId) const {
    for (const auto& d : dungeons)
        if (d->DungeonID == dungeonId) return d;
    return nullptr;
}

// Enemies are searched before obstacles, so a name used in both gives the enemy.
const EnemyDefinition* ContentDatabase::Enemy(const std::string& name) const {
    for (const EnemyDefinition& e : enemies)
        if (e.name == name) return &e;
    for (const EnemyDefinition& e : obstacles)
        if (e.name == name) return &e;
    return nullptr;
}

const RoomDefinition* ContentDatabase::Room(const std::string& name) const {
    for (const RoomDefinition& r : rooms)
        if (r.name == name) return &r;
    return nullptr;
}

const EffectDefinition* ContentDatabase::Effect(const std::string& name) const {
    for (const EffectDefinition& e : effects)
        if (e.name == name) return &e;
    return nullptr;
}

const TutorialDefinition* ContentDatabase::Tutorial(const std::string& name) const {
    for (const TutorialDefinition& t : tutorials)
        if (t.name == name) return &t;
    return nullptr;
}

const ProductDefinition* ContentDatabase::Product(const std::string& productId) const {
    for (const ProductDefinition& p : products)
        if (p.ProductID == productId) return &p;
    return nullptr;
}

// Searches without adding: unlike indexing the map, an unknown spell leaves no empty record
// behind. Null means no spell of that name was loaded.
const SpellContent* ContentDatabase::SpellContentOf(const std::string& spellName) const {
    auto it = spellContent.find(spellName);
    return it == spellContent.end() ? nullptr : &it->second;
}

const PotionContent* ContentDatabase::PotionContentOf(const std::string& potionName) const {
    auto it = potionContent.find(potionName);
    return it == potionContent.end() ? nullptr : &it->second;
}

// While spells are being read this answers the check of their "action", which works because the
// definitions were stored just before.
const ActionDefinition* ContentDatabase::SpellActionDefinition(const std::string& name) const {
    for (const ActionDefinition& a : spellActions)
        if (a.name == name) return &a;
    return nullptr;
}

const ActionDefinition* ContentDatabase::PotionActionDefinition(const std::string& name) const {
    for (const ActionDefinition& a : potionActions)
        if (a.name == name) return &a;
    return nullptr;
}

// Returns one top-level section, unchecked beyond the file's own outer form, so the caller must
// test its type. The pointer is valid until the next load.
const eng::Json* ContentDatabase::Settings(const std::string& section) const {
    auto it = settings_.find(section);
    return it == settings_.end() ? nullptr : &*it;
}

// Null when the scene file was not there, or was there but was refused with a problem. Otherwise
// the result is known to be a JSON object.
const eng::Json* ContentDatabase::SceneFile(const std::string& fileName) const {
    auto it = sceneFiles_.find(fileName);
    return it == sceneFiles_.end() ? nullptr : &it->second;
}
