// runes: the Rune Tower command. `runes --help` lists the subcommands.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/AttuneCommand.h"
#include "app/Command.h"
#include "app/ContentCheckCommand.h"
#include "app/ListenCommand.h"
#ifdef RUNES_HAVE_SDL
#include "app/PlayCommand.h"
#include "app/ShotCommand.h"
#include "app/UiCheckCommand.h"
#endif
#include "app/RecognizeCommand.h"
#include "app/SaveCommand.h"
#include "app/SimCommand.h"
#include "app/cloud/CloudCommand.h"
#include "engine/Log.h"

namespace app {

// The one table behind both dispatch and help: an entry added here is runnable and listed at once.
// It is built on the first call and returned by reference, so callers loop over it without
// copying. A name may be one word or two words joined by a single space, because main compares at
// most two arguments; a three-word name would never match. Builds without RUNES_HAVE_SDL have no
// play, shot or ui-check entry, so those names are answered as unknown commands.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
#ifdef RUNES_HAVE_SDL
        {"play", "[--data-dir DIR] [--cloud PATH|URL] [--offline] [--size WxH] [--fullscreen] [--mute]",
         "play in a window: the mouse or a touch screen is the finger; prints a JSON line about the battle on exit",
         RunPlay},
        {"shot",
         "--scene NAME [--battle ENEMY|first] [--frames N] [--script FILE] [--seed S] --out FILE.png [--size WxH]",
         "play a scene headless for N frames and write what the window would show as a PNG", RunShot},
        {"ui-check", "[--size WxH]... [--screen NAME]... [--json]",
         "open every screen at each size and report what lies outside the safe area, overlaps, is too small to "
         "touch or read, or reads badly against what lies behind it",
         RunUiCheck},
#endif
        {"listen",
         "--scene NAME [--battle ENEMY|first] [--script FILE] [--seed S] [--size WxH] --frames N --out FILE.wav",
         "play a scene headless for N frames and write what the speakers would play as a 48 kHz stereo WAV; "
         "prints the sounds started and the peak and RMS level as JSON",
         RunListen},
        {"sim",
         "--frames N [--seed S] [--script FILE] | --data-dir DIR [--cloud PATH|URL] --frames N |\n"
         "      --battle ENEMY|first [--spells A,B,...] [--potions P,Q,...] [--script FILE] [--frames N] |\n"
         "      [--data-dir DIR] [--cloud PATH|URL] --run DUNGEON_ID [--endless] --bot [--seed S] [--offline] "
         "[--verbose] |\n"
         "      --journey --bot [--data-dir DIR] [--seed S] [--until dungeon2|dungeon3|complete3|minutes:N] "
         "[--record FILE] [--save-log FILE] [--verbose] |\n"
         "      --replay FILE --data-dir DIR",
         "run the game headless for N frames replaying a touch script, the real start-up with saves, one "
         "battle, a dungeon run played by the bot, a journey through the whole game played by the bot (recorded "
         "with --record, each save noted in --save-log), or a journey's recording; prints JSON lines",
         RunSim},
        {"save show", "[--data-dir DIR] [--json]",
         "show every save variable with its type and value (--json: one JSON object, records decoded)", RunSaveShow},
        {"save backups", "[--data-dir DIR] [--json]",
         "list the values kept as backups when two games could not be joined in full, or a restore replaced them",
         RunSaveBackups},
        {"save restore", "NAME [--data-dir DIR]",
         "bring the backup NAME back as its variable's value; the value it replaces is kept as a backup",
         RunSaveRestore},
        {"save file", "write|read [--data-dir DIR]",
         "write the developer save file (gamesave.save) from the save, or check it and print it", RunSaveFile},
        {"recognize", "[--spells NAME,NAME,...|all] [--content DIR] [--data-dir DIR] [--batch]",
         "replay one stroke (JSON on stdin) through the dungeon's camera, input and player; prints how it was decided"
         " (--data-dir: with that save's attuned runes)",
         RunRecognize},
        {"attune", "--data-dir DIR --spell NAME [--clear] [--content DIR]",
         "attune a spell's rune to drawings (one stroke of `recognize` a line on stdin), as the spell book does; "
         "--clear forgets them; prints {\"spell\",\"kept\",\"refused\"}",
         RunAttune},
        {"cloud serve",
         "[--listen HOST:PORT] [--db sqlite:PATH|postgresql://...] [--site DIR] [--tls-cert FILE --tls-key FILE]",
         "run the cloud save server (HTTP/1.1 JSON; README, \"Cloud server\"); a public one runs behind TLS",
         RunCloudServe},
        {"cloud account", "create --cloud URL --name NAME",
         "make an account on a cloud server; the passphrase is read from standard input", RunCloudAccount},
        {"cloud login", "--cloud URL --name NAME [--data-dir DIR]",
         "sign a data folder in to a cloud server (passphrase on standard input); the token stays in the folder",
         RunCloudLogin},
        {"cloud logout", "[--data-dir DIR]", "revoke the data folder's sign-in on its server and forget it here",
         RunCloudLogout},
        {"content check", "[--content DIR]",
         "validate the game's content files; prints one line per problem and a summary of counts", RunContentCheck},
    };
    return commands;
}

}  // namespace app

namespace {

// Lists the commands in table order. Line breaks inside a usage text are printed as they stand,
// which is why the long usage of sim carries its own six-space indent to line up with the
// summaries.
void PrintHelp(std::ostream& out) {
    out << "Rune Tower: draw runes, brew potions, climb the dungeons.\n\n"
        << "usage: runes <command> [options]\n\ncommands:\n";
    for (const app::Command& c : app::Commands())
        out << "  " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
    out << "\nrunes --help shows this list.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own name is dropped, so args[0] is the first word of the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Tested before the table, so the word help can never be a command's name.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(std::cout);
        // The same text answers both cases, but a bare `runes` counts as a usage error (2) while a
        // request for help succeeds (0).
        return args.empty() ? 2 : 0;
    }
    // Standard streams cannot be copied, so commands read and write the process's own through io.
    app::CommandIO io{std::cin, std::cout, std::cerr};
    // Two-word commands ("content check", "save show") are matched before one-word ones.
    for (const app::Command& c : app::Commands()) {
        std::string name = c.name;
        auto space = name.find(' ');
        // No one-word name in the table is also the first word of a two-word name, so at most one
        // entry can match the arguments.
        size_t words = space == std::string::npos ? 1 : 2;
        // Guards the read of args[1] below. `runes save` alone has one word, so each two-word save
        // entry is skipped and the loop ends at the unknown-command message.
        if (args.size() < words) continue;
        std::string given = words == 1 ? args[0] : args[0] + " " + args[1];
        if (given != name) continue;
        // Only what follows the name is handed on: `save show --json` has two words, so rest is
        // {"--json"}. The cast gives the iterator a signed offset.
        std::vector<std::string> rest(args.begin() + static_cast<long>(words), args.end());
        // A help flag anywhere after the name wins, even where an option's value would stand: `sim
        // --frames 10 --help` prints the usage and runs nothing.
        for (const std::string& a : rest)
            if (a == "--help" || a == "-h") {
                std::cout << "usage: runes " << c.name << " " << c.usage << "\n  " << c.summary << "\n";
                return 0;
            }
        // The command's result becomes the exit code of the process, and no later entry is looked
        // at.
        return c.run(rest, io);
    }
    // Only the first word is quoted, so `runes save nothing` complains about "save". The message
    // goes to the error stream, which keeps it out of output that a script reads.
    std::cerr << "runes: unknown command \"" << args[0] << "\" (runes --help lists the commands)\n";
    return 2;
}
