/*
 * Reads the descriptions of pictures, sounds and particle effects; nothing is painted or played
 * here. A picture is put together from its shapes by ReadShape and its overall looks by ReadLooks,
 * then handed to the loader, which makes it findable by name, as it does for sounds. Effects name
 * a picture, so LoadPictures must run before LoadEffects. Shapes, grid sides, motes, particles and
 * seconds of sound are bounded, because they decide how much work and memory the content costs
 * later.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "game/catalogue/content/ContentFileLoaders.h"
#include "game/catalogue/content/ContentFiles.h"
#include "game/catalogue/content/ContentLimits.h"
#include "game/catalogue/content/ContentLoader.h"

namespace contentload {

namespace {

using namespace contentfiles;
using namespace contentlimits;

// A flipbook grid's columns and rows: whole cells, each side within its bound; a side outside them is held to it.
void ReadGridSides(const ContentEntry& shape, std::vector<float>& params) {
    // Only the first two numbers are sides. With fewer than two given, those present are checked
    // and none is added.
    for (size_t i = 0; i < params.size() && i < 2; ++i) {
        const float side = params[i];
        if (side >= 1 && side <= static_cast<float>(kMaxFlipbookSide) && side == std::floor(side)) continue;
        shape.Problem("a grid's columns and rows must be whole numbers in 1.." + std::to_string(kMaxFlipbookSide));
        // Rounds down before applying the bounds, so 3.7 becomes 3, and 0.5 becomes 0 and is then
        // raised to 1.
        params[i] = std::clamp(std::floor(side), 1.0f, static_cast<float>(kMaxFlipbookSide));
    }
}

// The picture's colour must already be read, as a shape without a colour of its own takes it.
PictureShape ReadShape(ContentEntry& shape, const PictureRecipe& recipe) {
    PictureShape ps;
    ps.kind = shape.RequiredText("kind");
    ps.params = shape.Numbers("params");
    // The numbers past the bound are cut from the end, and the grid check further down sees the
    // shortened list.
    if (ps.params.size() > static_cast<size_t>(kMaxShapeNumbers)) {
        shape.Problem("\"params\" must hold at most " + std::to_string(kMaxShapeNumbers) + " numbers");
        ps.params.resize(static_cast<size_t>(kMaxShapeNumbers));
    }
    ps.colour = shape.Colour("colour", recipe.colour);
    ps.width = shape.Number("width", 0);
    static const std::set<std::string> kKinds = {"circle", "ring", "rect", "poly", "line", "grid"};
    // The unknown kind stays in the shape after the report.
    if (!kKinds.count(ps.kind)) shape.Problem("unknown shape kind " + ContentEntry::Quoted(ps.kind));
    if (ps.kind == "grid") ReadGridSides(shape, ps.params);
    ForObject(shape, "gradient", [&](ContentEntry& g) {
        const std::string kind = g.RequiredText("kind");
        if (kind == "linear")
            ps.gradient.kind = PictureGradient::Kind::Linear;
        else if (kind == "radial")
            ps.gradient.kind = PictureGradient::Kind::Radial;
        else if (!kind.empty())
            g.Problem("unknown gradient kind " + ContentEntry::Quoted(kind) + " (linear or radial)");
        // A gradient without "to" ends in the shape's own colour, so that colour has to be read
        // before this section.
        ps.gradient.to = g.Colour("to", ps.colour);
        ps.gradient.angle = g.NumberIn("angle", 90, -360, 360);
    });
    ForObject(shape, "tones", [&](ContentEntry& t) {
        // The presence of the section is what turns tones on; a shadow or highlight left out takes
        // the shape's colour.
        ps.tones.on = true;
        ps.tones.shadow = t.Colour("shadow", ps.colour);
        ps.tones.highlight = t.Colour("highlight", ps.colour);
    });
    // Normal is the default and needs no action. An unknown word is reported and does not make the
    // shape additive.
    const std::string blend = shape.Text("blend", "normal");
    if (blend == "add")
        ps.additive = true;
    else if (blend != "normal")
        shape.Problem("unknown blend " + ContentEntry::Quoted(blend) + " (normal or add)");
    return ps;
}

// The picture-wide looks: each is an object of its own, absent when the picture does without it.
void ReadLooks(ContentEntry& e, PictureRecipe& recipe) {
    recipe.light = e.NumberIn("light", recipe.light, -360, 360);
    ForObject(e, "rim", [&](ContentEntry& r) {
        // This fallback applies only inside the section: an empty "rim" object gets white at 0.6
        // alpha, while a picture without one keeps the recipe's own default. The sections below
        // work the same way.
        recipe.rim.colour = r.Colour("colour", {1, 1, 1, 0.6f});
        recipe.rim.width = r.NumberIn("width", recipe.rim.width, 0, 0.25f);
    });
    ForObject(e, "ink", [&](ContentEntry& i) {
        recipe.ink.width = i.NumberIn("width", recipe.ink.width, 0, 4);
        recipe.ink.vary = i.NumberIn("vary", recipe.ink.vary, 0, 1);
    });
    ForObject(e, "dropShadow", [&](ContentEntry& d) {
        recipe.dropShadow.colour = d.Colour("colour", {0, 0, 0, 0.45f});
        // Both elements are read by index below, so the fallback must hold two numbers as well.
        const std::vector<float> offset = d.NumbersIn("offset", {0.03f, -0.04f}, -0.25f, 0.25f, "[x, y]");
        recipe.dropShadow.offset = {offset[0], offset[1]};
        recipe.dropShadow.blur = d.NumberIn("blur", recipe.dropShadow.blur, 0, 0.25f);
    });
    ForObject(e, "fog", [&](ContentEntry& f) {
        recipe.fog.colour = f.Colour("colour", {0, 0, 0, 0.5f});
        recipe.fog.from = f.NumberIn("from", recipe.fog.from, 0, 1);
        recipe.fog.to = f.NumberIn("to", recipe.fog.to, 0, 1);
        // Equal values are reported too: fog from 0.4 to 0.4 has no span to thicken over.
        if (recipe.fog.to <= recipe.fog.from) f.Problem("\"to\" must lie above \"from\"");
    });
    ForObject(e, "halo", [&](ContentEntry& h) {
        recipe.halo.colour = h.Colour("colour", {1, 0.8f, 0.5f, 0.5f});
        recipe.halo.radius = h.NumberIn("radius", recipe.halo.radius, 0.1f, 8);
        recipe.halo.flicker = h.NumberIn("flicker", recipe.halo.flicker, 0, 1);
    });
    ForObject(e, "motes", [&](ContentEntry& m) {
        // A "motes" section without a count asks for 16.
        recipe.motes.count = m.IntIn("count", 16, 0, kMaxPictureMotes);
        recipe.motes.colour = m.Colour("colour", recipe.motes.colour);
    });
}

}  // namespace

void LoadPictures(ContentLoader& loader) {
    std::optional<eng::Json> root = loader.ReadFile(kPictures);
    if (!root) return;
    loader.ForEach(kPictures, *root, "pictures", "name", [&](ContentEntry& e) {
        PictureRecipe recipe;
        recipe.name = e.RequiredText("name");
        recipe.colour = e.Colour("colour", eng::Color::White());
        // Every shape is painted over every pixel of the picture, many times over in an eye flipbook.
        const size_t most = static_cast<size_t>(kMaxPictureShapes);
        // The excess is reported once for the whole picture, and the same bound is handed to the
        // loop over the shapes.
        if (e.ArraySize("shapes") > most)
            e.Problem("a picture must have at most " + std::to_string(kMaxPictureShapes) + " shapes");
        ForEachObject(e, "shapes", [&](ContentEntry& shape) { recipe.shapes.push_back(ReadShape(shape, recipe)); },
                      {.most = most});
        ReadLooks(e, recipe);
        // A picture without a name is not stored, since no record could ask for it.
        if (!recipe.name.empty()) loader.AddPicture(std::move(recipe));
    });
}

void LoadSounds(ContentLoader& loader) {
    std::optional<eng::Json> root = loader.ReadFile(kSounds);
    if (!root) return;
    loader.ForEach(kSounds, *root, "sounds", "name", [&](ContentEntry& e) {
        SoundRecipe s;
        s.name = e.RequiredText("name");
        s.waveform = e.Text("waveform", "sine");
        static const std::set<std::string> kWaves = {"sine", "square", "triangle", "saw", "noise"};
        if (!kWaves.count(s.waveform)) e.Problem("unknown waveform " + ContentEntry::Quoted(s.waveform));
        s.frequency = e.Number("frequency", 440);
        // Falls back to the starting frequency, so a sound that gives only 440 stays at 440 from
        // start to end.
        s.frequencyEnd = e.Number("frequencyEnd", s.frequency);
        s.duration = e.Number("duration", 0.2f);
        s.volume = e.Number("volume", 0.5f);
        s.attack = e.Number("attack", 0.01f);
        s.decay = e.Number("decay", 0.1f);
        s.vibrato = e.Number("vibrato", 0);
        s.notes = e.Numbers("notes");
        s.noteLength = e.Number("noteLength", 0.15f);
        s.loop = e.Bool("loop", false);
        // With notes, the length comes from the notes, so the duration is not looked at.
        if (s.duration <= 0 && s.notes.empty()) e.Problem("a sound must last longer than 0 seconds");
        if (s.volume < 0 || s.volume > 1) e.Problem("\"volume\" must lie in 0..1");
        // Every second is synthesised into memory when the game starts.
        if (s.notes.empty()) {
            // Without notes the duration alone decides the length, so the bound is applied to it
            // directly.
            s.duration = e.AtMost("duration", s.duration, kMaxSoundSeconds);
        } else if (s.noteLength * static_cast<float>(s.notes.size()) > kMaxSoundSeconds) {
            e.Problem("\"noteLength\" times the notes must be at most " + eng::FormatGeneral(kMaxSoundSeconds) +
                      " seconds");
            // Keeps every note and shortens them equally. Were the bound 10 seconds, 20 notes of 1
            // second would become 0.5 seconds each.
            s.noteLength = kMaxSoundSeconds / static_cast<float>(s.notes.size());
        }
        // Leaves only this entry; ForEach still finishes it and goes on to the next sound.
        if (s.name.empty()) return;
        // Worked out before the sound is moved away: four notes of 0.15 seconds make 0.6, and
        // without notes it is the bounded duration.
        const float seconds = s.notes.empty() ? s.duration : s.noteLength * static_cast<float>(s.notes.size());
        loader.AddSound(std::move(s), seconds);
    });
}

void LoadEffects(ContentLoader& loader) {
    std::optional<eng::Json> root = loader.ReadFile(kEffects);
    if (!root) return;
    loader.ForEach(kEffects, *root, "effects", "name", [&](ContentEntry& e) {
        EffectDefinition d;
        d.name = e.RequiredText("name");
        // Checked against the pictures by name; the effect keeps the name and not a pointer.
        d.look = e.PictureName("look", true);
        // The definition's own defaults are passed back as fallbacks, so an effect needs to give
        // only what differs from them.
        d.duration = e.Number("duration", d.duration);
        d.startLifetime = e.Number("startLifetime", d.startLifetime);
        d.startSpeed = e.Number("startSpeed", d.startSpeed);
        d.startSize = e.Number("startSize", d.startSize);
        d.startColor = e.Colour("startColor", d.startColor);
        d.emissionRate = e.Number("emissionRate", d.emissionRate);
        d.burst = e.AtMost("burst", e.Int("burst", d.burst), kMaxParticles);
        // The upper bound is applied here, and a limit of 0 or below is reported further down,
        // where an effect could show no particle.
        d.maxParticles = e.AtMost("maxParticles", e.Int("maxParticles", d.maxParticles), kMaxParticles);
        d.looping = e.Bool("looping", d.looping);
        d.offset = e.Vector3("offset", d.offset);
        if (d.maxParticles <= 0) e.Problem("\"maxParticles\" must be above 0");
        // Effects go straight into the database's list, without a separate store like the one
        // behind pictures and sounds.
        loader.db().effects.push_back(std::move(d));
    });
}

}  // namespace contentload
