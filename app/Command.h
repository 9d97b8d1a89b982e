// One `runes` subcommand: its name, a line of help, and the function that runs it.
// Exit codes: 0 success, 1 a failure of the work (bad input file, invalid content), 2 a usage error.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

struct CommandIO {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

using CommandFn = int (*)(const std::vector<std::string>& args, CommandIO& io);

struct Command {
    const char* name;   // may be two words, e.g. "content check"
    const char* usage;  // options, shown by --help
    const char* summary;
    CommandFn run;
};

// Every subcommand, in the order --help lists them.
const std::vector<Command>& Commands();

}  // namespace app
