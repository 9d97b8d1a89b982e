/*
 * Reads enemies, obstacles and rooms from one file into the database. Enemies and obstacles share
 * ReadEnemy, whose flag picks the defaults and rules that differ between them. Eyes are read
 * inside it by ReadEye, which needs the flipbook grid before ReadCards can check any card against
 * it. Bad values are recorded as problems and the records are stored all the same.
 */
#include "game/catalogue/content/ContentFileLoaders.h"

#include "game/catalogue/content/ContentFiles.h"
#include "game/catalogue/content/ContentLimits.h"
#include "game/catalogue/content/ContentLoader.h"

namespace contentload {

namespace {

using namespace contentfiles;
using namespace contentlimits;
using Q = ContentEntry;

// The eye's columns and rows must already be read. A card of the wrong form ends the reading and
// keeps the cards before it; when no card is kept, ReadEye reports the pattern as empty.
void ReadCards(ContentEntry& pattern, const EyeDefinition& eye, EyePatternDefinition& pd) {
    const eng::Json* cards = pattern.Typed("cards", &eng::Json::is_array, "an array");
    if (!cards) return;
    for (const eng::Json& cj : *cards) {
        // The order of the tests matters: the size is known to be 2 before the elements are looked
        // at, and the second is known to be a number before it is tested against a float's range.
        if (!cj.is_array() || cj.size() != 2 || !cj[0].is_number_integer() || !cj[1].is_number() ||
            !Q::FitsFloat(cj[1])) {
            pattern.Problem("\"cards\" must be a list of [flipNumber, seconds]");
            return;
        }
        // Read whole: a 32-bit read would wrap a huge number into the grid.
        const int64_t flip = cj[0].get<int64_t>();
        // A grid of 4 by 4 takes flips 0 to 15; 16 is reported and stored as cell 0. The sides are
        // widened before they are multiplied so the product is worked out in 64 bits.
        const bool inside = flip >= 0 && flip < static_cast<int64_t>(eye.columns) * static_cast<int64_t>(eye.rows);
        EyeCardDefinition card{inside ? static_cast<int32_t>(flip) : 0, cj[1].get<float>()};
        if (!inside) pattern.Problem("card " + std::to_string(flip) + " is outside the grid");
        // The card is kept after the report, so its pattern is not also reported as empty.
        if (card.duration <= 0) pattern.Problem("a card must last longer than 0 seconds");
        pd.cards.push_back(card);
    }
}

EyeDefinition ReadEye(ContentEntry& eye) {
    EyeDefinition ed;
    ed.picture = eye.PictureName("picture", true);
    // Each side is 4 when left out. The upper bound is applied here; the check for zero and below
    // follows further down.
    ed.columns = eye.AtMost("columns", eye.Int("columns", 4), kMaxFlipbookSide);
    ed.rows = eye.AtMost("rows", eye.Int("rows", 4), kMaxFlipbookSide);
    ed.position = eye.Vector3("position", ed.position);
    ed.size = eye.Number("size", ed.size);
    if (ed.columns <= 0 || ed.rows <= 0) eye.Problem("\"columns\" and \"rows\" must be above 0");
    ForEachObject(eye, "patterns", [&](ContentEntry& pattern) {
        EyePatternDefinition pd;
        pd.id = pattern.Text("id", "pattern");
        pd.iterations = pattern.AtMost("iterations", pattern.Int("iterations", 1), kMaxEyePatternIterations);
        // Passes the eye read so far, so the grid has to be read before the patterns.
        ReadCards(pattern, ed, pd);
        if (pd.cards.empty()) pattern.Problem("an eye pattern needs at least one card");
        ed.patterns.push_back(std::move(pd));
    });
    if (ed.patterns.empty()) eye.Problem("an eye needs at least one pattern");
    return ed;
}

// The definition arrives with its own defaults, and most reads pass the current value back as the
// fallback, so a field left out of the file keeps that default.
void ReadEnemy(ContentEntry& e, EnemyDefinition& d, bool obstacle) {
    d.name = e.RequiredText("name");
    d.kind = e.Text("kind", obstacle ? "Obstacle" : "Enemy");
    // The condition is true when the kind is wrong: an obstacle may only be "Obstacle", so
    // "TerraTerra" passes for an enemy and is reported for an obstacle.
    if (obstacle ? d.kind != "Obstacle" : (d.kind != "Enemy" && d.kind != "TerraTerra"))
        e.Problem("unknown \"kind\" " + Q::Quoted(d.kind));
    d.entityName = e.RequiredText("entityName");
    d.health = e.Number("health", d.health);
    if (d.health <= 0) e.Problem("\"health\" must be above 0");
    d.resistances = e.Elements("resistances");
    d.immunities = e.Elements("immunities");
    d.vulnerabilities = e.Elements("vulnerabilities");
    // An obstacle that gives no damage does 0, while an enemy keeps the default of the definition.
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
    ForEachObject(e, "eyes", [&](ContentEntry& eye) { d.eyes.push_back(ReadEye(eye)); });
    ForObject(e, "sounds", [&](ContentEntry& s) {
        d.sounds.pitch = s.Number("pitch", 1);
        d.sounds.hitclips = s.SoundNames("hitclips");
        d.sounds.heavyhitclips = s.SoundNames("heavyhitclips");
        d.sounds.deathclips = s.SoundNames("deathclips");
        d.sounds.attackClips = s.SoundNames("attackClips");
    });
    // Writes through a reference into the definition, so the check against the attack period below
    // sees these lengths.
    ForObject(e, "animation", [&](ContentEntry& a) {
        AnimationDefinition& ad = d.animation;
        ad.idle = a.Number("idle", ad.idle);
        ad.attack = a.Number("attack", ad.attack);
        ad.attackEventTime = a.Number("attackEventTime", ad.attackEventTime);
        ad.hit = a.Number("hit", ad.hit);
        ad.die = a.Number("die", ad.die);
        if (ad.idle <= 0 || ad.attack <= 0 || ad.hit <= 0 || ad.die <= 0)
            a.Problem("animation lengths must be above 0");
        // Both ends are allowed: with an attack of 0.8 the event may come at 0 or at 0.8, but not
        // at 0.9.
        if (ad.attackEventTime < 0 || ad.attackEventTime > ad.attack)
            a.Problem("\"attackEventTime\" must lie within the attack animation");
    });
    // Must come after the animation is read, since that can change the attack length. An enemy
    // with a period of 1 and an attack of 1.5 is reported; obstacles are exempt.
    if (!obstacle && d.attackPeriod < d.animation.attack)
        e.Problem("\"attackPeriod\" must not be shorter than the attack animation");
}

}  // namespace

void LoadEnemies(ContentLoader& loader) {
    ContentDatabase& db = loader.db();
    std::optional<eng::Json> root = loader.ReadFile(kEnemies);
    if (!root) return;
    // Both arrays must be in the file, even if empty, because ForEach records a missing one as a
    // problem.
    for (bool obstacle : {false, true}) {
        loader.ForEach(kEnemies, *root, obstacle ? "obstacles" : "enemies", "name", [&](ContentEntry& e) {
            EnemyDefinition d;
            ReadEnemy(e, d, obstacle);
            (obstacle ? db.obstacles : db.enemies).push_back(std::move(d));
        });
    }
    loader.ForEach(kEnemies, *root, "rooms", "name", [&](ContentEntry& e) {
        RoomDefinition r;
        r.name = e.RequiredText("name");
        r.picture = e.PictureName("picture", true);
        r.floor = e.PictureName("floor", true);
        r.light = e.Colour("light", r.light);
        r.props = e.Texts("props");
        // The result is dropped: the call only checks the name, and the room keeps its props as
        // names.
        for (const std::string& p : r.props) e.PictureNamed(p, "props");
        db.rooms.push_back(std::move(r));
    });
}

}  // namespace contentload
