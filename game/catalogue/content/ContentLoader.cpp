/*
 * Turns one content folder, or a set of texts given in its place, into records of the database the
 * loader holds by reference. Run calls the loaders one after another, and each fetches its JSON
 * object through ReadFile and stores what it reads straight in that database. Broken content is
 * appended to the database's list of problems and the run goes on to the next file. The order of
 * the calls matters, because later records look up earlier ones by name.
 */
#include "game/catalogue/content/ContentLoader.h"

#include <algorithm>
#include <set>
#include <vector>

#include "game/catalogue/content/ContentFileLoaders.h"
#include "game/catalogue/content/ContentFiles.h"
#include "game/catalogue/runes/GlyphWords.h"
#include "services/ContentFiles.h"

namespace {

using namespace contentfiles;

// Scene files other parts of the game keep beside ours; read when present.
const std::vector<std::string> kSceneFiles = {kDungeonScene, kTowerScene};

}  // namespace

// The folder is set first because ReadText and FileExists use it. Potions come after items and
// before recipes, since a recipe looks up both its ingredients and its result; dungeons follow all
// three because their loot names them. Tutorials need the spells, whose glyphs WriteRunes puts
// into words.
void ContentLoader::Run(const std::string& folder) {
    folder_ = folder;
    contentload::LoadPictures(*this);
    contentload::LoadSounds(*this);
    contentload::LoadEffects(*this);
    contentload::LoadItems(*this);
    contentload::LoadPotions(*this);
    contentload::LoadRecipes(*this);
    contentload::LoadSpells(*this);
    contentload::LoadRuneStrokes(*this);
    contentload::LoadEnemies(*this);
    contentload::LoadDungeons(*this);
    LoadTutorials();
    contentload::LoadShop(*this);
    LoadSettings();
}

void ContentLoader::Problem(const std::string& file, const std::string& entry, const std::string& rule) {
    db_.problems_.push_back({file, entry, rule});
}

// The entry reads the object in place, so the JSON it comes from must outlive it. Its problems go
// to the same list that Problem fills.
ContentEntry ContentLoader::Entry(const char* file, std::string label, const eng::Json& object) {
    return ContentEntry(db_.problems_, db_, file, std::move(label), object);
}

// Given texts replace the folder entirely: a name missing from them fails with a reason and is not
// sought on disk.
std::optional<std::string> ContentLoader::ReadText(const char* file, std::string* why) const {
    if (!texts_) return svc::ReadContentFile(folder_, file, why);
    auto it = texts_->find(file);
    if (it != texts_->end()) return it->second;
    *why = std::string(file) + ": not given";
    return std::nullopt;
}

// Asks the same source as ReadText, so a file found here is one that ReadText would also look for
// there.
bool ContentLoader::FileExists(const std::string& file) const {
    return texts_ ? texts_->count(file) > 0 : svc::ContentFileExists(folder_, file);
}

// With `required` false only the failure to read stays silent. A file that can be read but is no
// JSON, or whose top level is an array, say, is recorded either way.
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

// An unknown kind is recorded but the action is still returned with its name, so the caller can
// store it and go on.
ActionDefinition ContentLoader::ReadAction(ContentEntry& e, const std::vector<std::string>& kinds, const char* what) {
    ActionDefinition a;
    a.name = e.RequiredText("name");
    a.kind = e.RequiredText("kind");
    if (std::find(kinds.begin(), kinds.end(), a.kind) == kinds.end())
        e.Problem(std::string("unknown ") + what + " action kind " + ContentEntry::Quoted(a.kind));
    return a;
}

// The lookup keeps the address of the element just stored, so the store must not move its elements
// as it grows. The recipe is moved last because its name is needed by both steps before.
void ContentLoader::AddPicture(PictureRecipe recipe) {
    db_.spriteStore_.push_back({recipe.name, recipe.colour});
    db_.spritesByName_.emplace(recipe.name, &db_.spriteStore_.back());
    db_.pictures.push_back(std::move(recipe));
}

// The length is handed in because the caller works it out from either the duration or the notes.
// As with pictures, the lookup points into the store.
void ContentLoader::AddSound(SoundRecipe sound, float seconds) {
    db_.clipStore_.push_back({sound.name, seconds});
    db_.clipsByName_.emplace(sound.name, &db_.clipStore_.back());
    db_.sounds.push_back(std::move(sound));
}

// A line names a spell's rune as %rune:SPELL%: the words come from the spell's own glyph, so the line teaches
// the shape the recogniser expects.
std::string ContentLoader::WriteRunes(const std::string& line, const std::string& where, ContentEntry& entry) const {
    // In "Draw %rune:Fire% now" the mark starts at 5, the name at 11 and the closing sign is at
    // 15. "Draw " is copied, the words for the glyph follow, and the search goes on from 16, so
    // inserted words are not searched again.
    const std::string open = std::string("%") + GlyphWords::kRunePrefix;
    std::string out;
    size_t from = 0;
    for (size_t at = line.find(open); at != std::string::npos; at = line.find(open, from)) {
        const size_t nameAt = at + open.size();
        const size_t close = line.find('%', nameAt);
        // A mark that is never closed ends the search, and the rest of the line is copied
        // unchanged by the return.
        if (close == std::string::npos) break;
        const std::string spell = line.substr(nameAt, close - nameAt);
        out += line.substr(from, at - from);
        if (const SpellContent* c = db_.SpellContentOf(spell)) {
            out += GlyphWords::Describe(c->glyph);
        } else {
            // The whole mark is replaced even when the spell is unknown, so the line still reads
            // as a sentence.
            entry.Problem(where + ": %rune:" + spell + "% names no spell");
            out += "its rune";
        }
        from = close + 1;
    }
    return out + line.substr(from);
}

void ContentLoader::LoadTutorials() {
    std::optional<eng::Json> root = ReadFile(kTutorials);
    if (!root) return;
    ForEach(kTutorials, *root, "tutorials", "name", [&](ContentEntry& e) {
        TutorialDefinition t;
        t.name = e.RequiredText("name");
        t.TutorialStage = e.Texts("TutorialStage");
        t.Dialogue = e.Texts("Dialogue");
        t.AfterAction = e.Text("AfterAction", "None");
        static const std::set<std::string> kAfter = {"None", "Brewing", "Spell", "Journey"};
        if (!kAfter.count(t.AfterAction)) e.Problem("unknown \"AfterAction\" " + ContentEntry::Quoted(t.AfterAction));
        // Walking forward, every DIALOGUE step takes the next line: there must be one for each.
        size_t lines = static_cast<size_t>(std::count(t.TutorialStage.begin(), t.TutorialStage.end(), "DIALOGUE"));
        // Three DIALOGUE steps with two lines are reported; two steps with three lines pass.
        if (lines > t.Dialogue.size())
            e.Problem(std::to_string(lines) + " DIALOGUE steps but only " + std::to_string(t.Dialogue.size()) +
                      " lines");
        if (t.TutorialStage.empty()) e.Problem("a tutorial needs at least one step");
        // The runner drops every "%" of a line; only a pair around "name" stands for something.
        for (size_t i = 0; i < t.Dialogue.size(); ++i) {
            // Counted on the line as written, before WriteRunes takes its marks out: "50% more"
            // has one sign and is reported, "Hello %name%" has two and passes.
            if (std::count(t.Dialogue[i].begin(), t.Dialogue[i].end(), '%') % 2 != 0)
                e.Problem("Dialogue[" + std::to_string(i) +
                          "] has a lone \"%\", which the game drops; the player's name is written %name%");
            t.Dialogue[i] = WriteRunes(t.Dialogue[i], "Dialogue[" + std::to_string(i) + "]", e);
        }
        db_.tutorials.push_back(std::move(t));
    });
}

void ContentLoader::LoadSettings() {
    std::optional<eng::Json> root = ReadFile(kSettings);
    // Without a readable settings file the stored settings stay as they were, and the scene files
    // below are still read.
    if (root) db_.settings_ = std::move(*root);
    for (const std::string& name : kSceneFiles) {
        // Asked first because ReadFile would record an absent file as a problem, while these files
        // may be absent.
        if (!FileExists(name)) continue;
        std::optional<eng::Json> scene = ReadFile(name.c_str());
        if (!scene) continue;
        // The reference is to the copy held by the database, not to the local value that was just
        // moved from.
        const eng::Json& kept = db_.sceneFiles_[name] = std::move(*scene);
        if (name == kTowerScene) contentload::LoadTowerScene(*this, kept);
    }
}
