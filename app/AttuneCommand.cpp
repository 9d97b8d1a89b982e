/*
 * Reads strokes one line at a time, offers them to a RuneAttuner for a single named spell, and
 * writes the resulting attunement back to the save. Bad options and unknown spell names are turned
 * away before the save folder is claimed. The attunement passes through CloudVariables, so the
 * save service must be built before it is decoded, and flushed after it is set. ReadSaved follows
 * the reading half of that path with a read-only service.
 */
#include "app/AttuneCommand.h"

#include <istream>
#include <ostream>

#include "app/Args.h"
#include "app/SaveFolderClaim.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/runes/AttunementForm.h"
#include "game/combat/tracing/RuneAttuner.h"
#include "game/progress/CloudVariables.h"
#include "game/scenes/GameContent.h"
#include "services/CloudSaveService.h"
#include "services/DataFolder.h"
#include "services/LocalFiles.h"

namespace app {

namespace {

// An empty string counts as blank too. "\r" is in the set so that an empty line with a Windows
// line ending is skipped rather than parsed as a stroke.
bool AttuneBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string AttuneResult(const std::string& spell, int kept, int refused) {
    eng::Json j = eng::Json::object();
    j["spell"] = spell;
    j["kept"] = kept;
    j["refused"] = refused;
    return eng::JsonDump(j);
}

}  // namespace

std::vector<eng::Vec2> AttuneCommand::FingerPoints(const Stroke& stroke) {
    std::vector<eng::Vec2> points;
    // Stationary frames are left out because the finger has not moved: they would add the same
    // point again.
    for (const plat::ScriptEntry& e : RecognizeCommand::FingerFrames(stroke))
        if (e.phase != eng::TouchPhase::Stationary) points.emplace_back(e.x, -e.y);  // the stroke's y runs down
    return points;
}

std::optional<RuneAttunement> AttuneCommand::ReadSaved(const std::string& dataDir, std::string* error) {
    const std::string storePath = svc::DataFilePath(dataDir, svc::CloudSaveService::kStoreFileName);
    // Having no store file is an ordinary state, not a failure, so an empty attunement comes back
    // and `error` stays untouched.
    if (!svc::FileExists(storePath)) return RuneAttunement{};
    eng::World world;
    svc::CloudSaveConfig config;
    config.dataDir = dataDir;
    config.readOnly = true;
    // The service has to exist before CloudVariables is read below. Its store problem is checked
    // first, so an unreadable save is not taken for one without attunements.
    svc::CloudSaveService service(world, config);
    if (!service.storeProblem().empty()) {
        if (error) *error = "cannot read " + storePath + ": " + service.storeProblem();
        return std::nullopt;
    }
    return AttunementForm::Decode(CloudVariables::RuneAttunement());
}

int RunAttune(const std::vector<std::string>& argv, CommandIO& io) {
    OptionSpec spec{{"--data-dir", "--spell", "--content"}, {"--clear"}};
    std::string error;
    auto args = Args::Parse(argv, spec, &error);
    // The null test must come first: the later tests look inside `args`. The message below picks
    // its text in the same order.
    if (!args || !args->positional().empty() || !args->Has("--data-dir") || !args->Has("--spell")) {
        io.err << "runes attune: "
               << (!args                         ? error
                   : !args->positional().empty() ? "unexpected argument \"" + args->positional().front() + "\""
                                                 : std::string("--data-dir and --spell are needed"))
               << " (usage: --data-dir DIR --spell NAME [--clear] [--content DIR])\n";
        return 2;
    }
    eng::SetLogLevel(eng::LogLevel::Warning);
    ContentDatabase content;
    const std::string folder = args->Get("--content", ContentDatabase::DefaultFolder());
    GameContent::Load(content, folder);
    const std::string spell = args->Get("--spell");
    std::optional<std::vector<std::shared_ptr<Spell>>> shipped = RecognizeCommand::ChooseBook(content, "all", nullptr);
    // The name is checked against the shipped player spells here, so a mistyped one ends with code
    // 2 before the save is touched.
    if (!shipped || std::none_of(shipped->begin(), shipped->end(), [&](const auto& s) { return s->name == spell; })) {
        io.err << "runes attune: no player spell named \"" << spell << "\" in " << folder << "\n";
        return 2;
    }

    // Declared before the service and so destroyed after it: the claim on the folder lasts as long
    // as anything here uses the save.
    SaveFolderClaim claim(args->Get("--data-dir"), SaveFolderClaim::WithoutDataDir::PlayersOwn, "runes attune");
    if (!claim.ok()) {
        io.err << "runes attune: " << claim.refusal() << "\n";
        return 1;
    }
    eng::World world;
    svc::CloudSaveConfig config;
    config.dataDir = claim.dir();
    svc::CloudSaveService service(world, config);
    if (!service.HasStore()) {
        io.err << "runes attune: the save in " << claim.dir() << " cannot be used: " << service.storeProblem() << "\n";
        return 1;
    }
    // Starts from the saved attunement because the attuner's whole attunement is written back at
    // the end; starting empty would lose what the save held for other spells.
    RuneAttuner attuner(*shipped, AttunementForm::Decode(CloudVariables::RuneAttunement()));
    int kept = 0, refused = 0;
    bool attunedAny = false;
    // Clearing does not read the input, so the result line then reports 0 kept and 0 refused.
    if (args->Has("--clear")) {
        attuner.Forget(spell);
    } else {
        long number = 0;
        for (std::string line; std::getline(io.in, line);) {
            // Blank lines are counted as well, so the number in a message matches the line in the
            // input.
            ++number;
            if (AttuneBlank(line)) continue;
            std::optional<Stroke> stroke = RecognizeCommand::ParseStroke(line, &error);
            if (!stroke) {
                io.err << "runes attune: line " << number << ": " << error << "\n";
                // A line that cannot be parsed is counted and passed over; later lines are still
                // offered, and the exit code does not change.
                ++refused;
                continue;
            }
            const RuneAttuner::Reading r = attuner.Offer(spell, AttuneCommand::FingerPoints(*stroke));
            if (r.kept) {
                ++kept;
                // Stays true once any drawing has completed an attuning, so the closing message
                // can tell leftover drawings after one from a run that never got that far.
                attunedAny = attunedAny || r.attuned;
            } else {
                ++refused;
                io.err << "runes attune: line " << number << ": " << r.message << "\n";
            }
        }
        // As on the screen, drawings short of a full attuning change nothing.
        if (attuner.keptCount() > 0)
            io.err << "runes attune: " << attuner.keptCount() << " kept drawing(s) short of "
                   << RuneAttunement::kDrawingsPerRune << " left " << spell
                   << (attunedAny ? " as last attuned" : " as it was") << "\n";
    }
    CloudVariables::SetRuneAttunement(AttunementForm::Encode(attuner.attunement()));
    CloudVariables::Save();
    // The flush comes after the new value is set and saved, and its result decides the exit code:
    // the result line is printed after a successful write.
    if (!service.FlushNow()) {
        io.err << "runes attune: the save in " << claim.dir() << " could not be written\n";
        return 1;
    }
    io.out << AttuneResult(spell, kept, refused) << "\n";
    return 0;
}

}  // namespace app
