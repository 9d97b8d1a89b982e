/*
 * Fills the database with spell actions, spells and spell lists, then gives each spell the stroke
 * templates its trace is compared with. LoadSpells reads in that order because a spell looks up
 * its action and a list looks up its spells. LoadRuneStrokes has to run after it, since it walks
 * the loaded spells and takes their glyph and path from the content stored under the spell's name.
 * A spell is kept in two forms: the Spell the game uses, and a SpellContent with what the file
 * wrote.
 */
#include <map>

#include "engine/Texture2D.h"
#include "game/catalogue/content/ActionKinds.h"
#include "game/catalogue/content/ContentFileLoaders.h"
#include "game/catalogue/content/ContentFiles.h"
#include "game/catalogue/content/ContentLoader.h"
#include "game/catalogue/content/RuneStrokesFile.h"
#include "game/catalogue/runes/RuneReversal.h"
#include "game/catalogue/runes/StrokeShape.h"
#include "services/ContentFiles.h"

namespace contentload {

namespace {

using namespace contentfiles;
using Q = ContentEntry;

// Hands the rows back through `rows` even when they are malformed, while the texture is null in
// that case. A '#' becomes an opaque black pixel and a '.' a fully transparent one.
std::shared_ptr<eng::Texture2D> ReadRune(ContentEntry& e, std::vector<std::string>& rows) {
    rows = e.Texts("traceRune");
    bool ok = rows.size() == 16;
    // Both sizes must be proved before the pixel loop, which indexes 16 by 16 without looking.
    // Once `ok` is false it stays false, so a later good row cannot hide a bad one.
    for (const std::string& row : rows) ok = ok && row.size() == 16 && row.find_first_not_of("#.") == std::string::npos;
    if (!ok) {
        e.Problem("\"traceRune\" must be 16 rows of 16 '#' or '.' characters");
        return nullptr;
    }
    // With the flip, character 3 of rows[0] lands at pixel (3, 15) and character 3 of rows[15] at
    // (3, 0).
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

// All or nothing: one bad point empties the path, because leaving out just that point would join
// its neighbours into a different stroke.
std::vector<eng::Vec2> ReadPath(ContentEntry& e) {
    std::vector<eng::Vec2> path;
    const eng::Json* points = e.Typed("path", &eng::Json::is_array, "an array");
    if (!points) return path;
    for (const eng::Json& p : *points) {
        // The order matters: array and size are tested before p[0] and p[1] are touched, and the
        // range is tested before the narrowing to float.
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() || !Q::FitsFloat(p[0]) ||
            !Q::FitsFloat(p[1])) {
            e.Problem("\"path\" must be a list of [x, y] points");
            return {};
        }
        path.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
    return path;
}

void ReadSpell(ContentDatabase& db, ContentEntry& e) {
    auto entry = std::make_shared<SpellData>();
    // A reference into the shared SpellData. Moving `entry` into the database later moves the
    // pointer, not the object, so what is written here is what the database holds.
    Spell& s = *entry->spell;
    SpellContent content;
    s.name = e.RequiredText("name");
    // Set only when the key is there, so that otherwise the Spell keeps its own default; the two
    // pool IDs below work the same way.
    if (e.Has("description")) s.SetRawDescription(e.Text("description"));
    s.ElementBackground = e.Picture("ElementBackground");
    s.icon = e.Picture("icon");
    s.ElementIcon = e.Picture("ElementIcon");
    s.BackgroundColor = e.Colour("BackgroundColor", {});
    s.level = e.Int("level");
    s.cost = e.Number("cost");
    s.damage = e.Number("damage");
    s.scaledDamage = e.Number("scaledDamage");
    // Asked for separately because the next line has Fire as its fallback, which would hide a
    // missing element.
    if (!e.Has("damageType")) e.Problem("\"damageType\" is required");
    s.damageType = e.ElementOf("damageType", Element::Fire);
    s.healing = e.Number("healing");
    s.intervalTime = e.Number("intervalTime");
    s.duration = e.Number("duration");
    if (e.Has("VEPoolID")) s.VEPoolID = e.Text("VEPoolID");
    if (e.Has("DOTVEPoolID")) s.DOTVEPoolID = e.Text("DOTVEPoolID");
    content.visualEffect = e.EffectName("visualEffect");
    content.DOTVisualEffect = e.EffectName("DOTVisualEffect");
    std::string spawn = e.Text("visualEffectSpawn", "Target");
    // An absent key reads as "Target"; an unknown name is reported and leaves the origin the Spell
    // started with.
    if (std::optional<PSSpawnOrigin> o = PSSpawnOriginFromName(spawn))
        s.visualEffectSpawn = *o;
    else
        e.Problem("unknown \"visualEffectSpawn\" " + Q::Quoted(spawn));
    content.glyph = e.Text("glyph");
    content.path = ReadPath(e);
    // Copied, not moved: LoadRuneStrokes still needs the path in `content` to build a template
    // from it.
    s.tracePath = content.path;
    s.traceRune = ReadRune(e, content.rune);
    s.traceMatchThreshold = e.Number("traceMatchThreshold", Spell::kDefaultThreshold);
    // Both ends are refused, so 1 is a problem and 0.99 is not. The value is only reported here,
    // not changed.
    if (s.traceMatchThreshold <= 0 || s.traceMatchThreshold >= 1)
        e.Problem("\"traceMatchThreshold\" must lie strictly between 0 and 1");
    content.action = e.RequiredText("action");
    const ActionDefinition* action = db.SpellActionDefinition(content.action);
    if (!content.action.empty() && !action)
        e.Problem("\"action\": unknown spell action " + Q::Quoted(content.action));
    // The shield's upgrades buy time, not damage: its scaled value is the seconds each level adds.
    s.lengthensWithLevel = action && action->kind == "SAShield";
    // LoadRuneStrokes finds this record again by the spell's name, so the name must stay the same
    // until then.
    db.spellContent[s.name] = std::move(content);
    db.spells.push_back(std::move(entry));
}

}  // namespace

void LoadSpells(ContentLoader& loader) {
    ContentDatabase& db = loader.db();
    std::optional<eng::Json> root = loader.ReadFile(kSpells);
    if (!root) return;
    loader.ForEach(kSpells, *root, "actions", "name", [&](ContentEntry& e) {
        ActionDefinition a = ContentLoader::ReadAction(e, actionkinds::Spells(), "spell");
        a.instant = e.Bool("instant", false);
        db.spellActions.push_back(std::move(a));
    });
    loader.ForEach(kSpells, *root, "spells", "name", [&](ContentEntry& e) { ReadSpell(db, e); });
    loader.ReadLists(
        kSpells, *root, "Spells", "spell", &SpellList::Spells, [&](const std::string& n) { return db.SpellEntry(n); },
        db.spellLists);
}

// Each spell takes its glyph's templates; a glyph the file does not hold matches its clean path alone.
void LoadRuneStrokes(ContentLoader& loader) {
    ContentDatabase& db = loader.db();
    // Stays empty when there is no strokes file, and each spell then falls back on its own path.
    std::map<std::string, std::shared_ptr<RuneStrokes>> byGlyph;
    if (loader.FileExists(kStrokes))
        if (std::optional<eng::Json> root = loader.ReadFile(kStrokes)) {
            std::vector<RuneStrokesFile::Problem> problems;
            byGlyph = RuneStrokesFile::Read(*root, problems);
            for (const auto& p : problems) loader.Problem(kStrokes, p.entry, p.rule);
        }
    // These raw pointers own nothing. The spells' `traceStrokes` keep the objects alive until
    // Settle has run.
    std::vector<std::pair<std::string, RuneStrokes*>> used;
    for (const auto& entry : db.spells) {
        Spell& s = *entry->spell;
        const SpellContent& c = db.spellContent[s.name];
        if (auto it = byGlyph.find(c.glyph); it != byGlyph.end()) {
            // Spells with the same glyph share one RuneStrokes, so a change made through one of
            // them shows in all, and the same pointer can stand in `used` more than once.
            s.traceStrokes = it->second;
            used.emplace_back(c.glyph, it->second.get());
        } else if (std::optional<RuneStrokes::Shape> clean = StrokeShape::Prepare(c.path)) {
            auto own = std::make_shared<RuneStrokes>();
            own->templates.push_back(*clean);
            // A spell without a glyph goes by its own name in the list. The raw pointer must be
            // taken before the next line moves `own`, which would leave it null.
            used.emplace_back(c.glyph.empty() ? s.name : c.glyph, own.get());
            s.traceStrokes = std::move(own);
        }
    }
    // Only the runes a spell uses can be mistaken for each other; content check names the pairs.
    RuneReversal::Settle(used);
}

}  // namespace contentload
