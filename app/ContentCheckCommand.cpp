/*
 * Runs the content check on one folder, the default one unless --content names another, prints
 * what it found and turns the outcome into the exit code.
 */
#include "app/ContentCheckCommand.h"

#include <ostream>

#include "app/Args.h"
#include "game/catalogue/content/ContentCheck.h"

namespace app {

int RunContentCheck(const std::vector<std::string>& argv, CommandIO& io) {
    std::string error, offending;
    auto args = Args::Parse(argv, OptionSpec{{"--content"}, {}}, &error, &offending);
    if (!args || !args->positional().empty()) {
        // When parsing failed there is no `args` to ask, so the argument Parse handed back is
        // shown instead.
        io.err << "runes content check: unexpected argument \"" << (args ? args->positional().front() : offending)
               << "\" (usage: [--content DIR])\n";
        return 2;
    }
    const std::string folder = args->Get("--content", ContentDatabase::DefaultFolder());
    ContentCheckResult result = ContentCheck::Run(folder);
    // Findings go to the output stream because they are the command's result, not a failure to
    // run.
    for (const ContentProblem& p : result.problems) io.out << p.Line() << "\n";
    for (const ContentProblem& p : result.notes) io.out << "note: " << p.Line() << "\n";
    io.out << folder << ": " << result.Summary() << "\n";
    return result.ok() ? 0 : 1;
}

}  // namespace app
