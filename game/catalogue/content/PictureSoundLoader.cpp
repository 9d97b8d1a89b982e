#include "game/catalogue/content/ContentFileLoaders.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "game/catalogue/content/ContentFiles.h"
#include "game/catalogue/content/ContentLimits.h"
#include "game/catalogue/content/ContentLoader.h"

namespace contentload {

namespace {

using namespace contentfiles;
using namespace contentlimits;

// A flipbook grid's columns and rows: whole cells, each side within its bound; a side outside them is held to it.
void ReadGridSides(const ContentEntry& shape, std::vector<float>& params) {
    for (size_t i = 0; i < params.size() && i < 2; ++i) {
        const float side = params[i];
        if (side >= 1 && side <= static_cast<float>(kMaxFlipbookSide) && side == std::floor(side)) continue;
        shape.Problem("a grid's columns and rows must be whole numbers in 1.." + std::to_string(kMaxFlipbookSide));
        params[i] = std::clamp(std::floor(side), 1.0f, static_cast<float>(kMaxFlipbookSide));
    }
}

PictureShape ReadShape(ContentEntry& shape, const PictureRecipe& recipe) {
    PictureShape ps;
    ps.kind = shape.RequiredText("kind");
    ps.params = shape.Numbers("params");
    if (ps.params.size() > static_cast<size_t>(kMaxShapeNumbers)) {
        shape.Problem("\"params\" must hold at most " + std::to_string(kMaxShapeNumbers) + " numbers");
        ps.params.resize(static_cast<size_t>(kMaxShapeNumbers));
    }
    ps.colour = shape.Colour("colour", recipe.colour);
    ps.width = shape.Number("width", 0);
    static const std::set<std::string> kKinds = {"circle", "ring", "rect", "poly", "line", "grid"};
    if (!kKinds.count(ps.kind)) shape.Problem("unknown shape kind " + ContentEntry::Quoted(ps.kind));
    if (ps.kind == "grid") ReadGridSides(shape, ps.params);
    return ps;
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
        if (e.ArraySize("shapes") > most)
            e.Problem("a picture must have at most " + std::to_string(kMaxPictureShapes) + " shapes");
        ForEachObject(e, "shapes", [&](ContentEntry& shape) { recipe.shapes.push_back(ReadShape(shape, recipe)); },
                      {.most = most});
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
        s.frequencyEnd = e.Number("frequencyEnd", s.frequency);
        s.duration = e.Number("duration", 0.2f);
        s.volume = e.Number("volume", 0.5f);
        s.attack = e.Number("attack", 0.01f);
        s.decay = e.Number("decay", 0.1f);
        s.vibrato = e.Number("vibrato", 0);
        s.notes = e.Numbers("notes");
        s.noteLength = e.Number("noteLength", 0.15f);
        s.loop = e.Bool("loop", false);
        if (s.duration <= 0 && s.notes.empty()) e.Problem("a sound must last longer than 0 seconds");
        if (s.volume < 0 || s.volume > 1) e.Problem("\"volume\" must lie in 0..1");
        // Every second is synthesised into memory when the game starts.
        if (s.notes.empty()) {
            s.duration = e.AtMost("duration", s.duration, kMaxSoundSeconds);
        } else if (s.noteLength * static_cast<float>(s.notes.size()) > kMaxSoundSeconds) {
            e.Problem("\"noteLength\" times the notes must be at most " + eng::FormatGeneral(kMaxSoundSeconds) +
                      " seconds");
            s.noteLength = kMaxSoundSeconds / static_cast<float>(s.notes.size());
        }
        if (s.name.empty()) return;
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
        d.look = e.PictureName("look", true);
        d.duration = e.Number("duration", d.duration);
        d.startLifetime = e.Number("startLifetime", d.startLifetime);
        d.startSpeed = e.Number("startSpeed", d.startSpeed);
        d.startSize = e.Number("startSize", d.startSize);
        d.startColor = e.Colour("startColor", d.startColor);
        d.emissionRate = e.Number("emissionRate", d.emissionRate);
        d.burst = e.AtMost("burst", e.Int("burst", d.burst), kMaxParticles);
        d.maxParticles = e.AtMost("maxParticles", e.Int("maxParticles", d.maxParticles), kMaxParticles);
        d.looping = e.Bool("looping", d.looping);
        d.offset = e.Vector3("offset", d.offset);
        if (d.maxParticles <= 0) e.Problem("\"maxParticles\" must be above 0");
        loader.db().effects.push_back(std::move(d));
    });
}

}  // namespace contentload
