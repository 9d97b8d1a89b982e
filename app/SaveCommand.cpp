#include "app/SaveCommand.h"

#include <ostream>

#include "app/Args.h"
#include "app/ProgressCommands.h"

namespace app {

int RunSaveShow(const std::vector<std::string>& argv, CommandIO& io) {
    std::string error;
    auto args = Args::Parse(argv, OptionSpec{{"--data-dir"}, {"--json"}}, &error);
    if (!args) {
        io.err << "runes save show: " << error << "\n";
        return 2;
    }
    std::optional<std::string> dataDir;
    if (args->Has("--data-dir")) dataDir = args->Get("--data-dir");
    std::string out, err;
    int code = args->Has("--json") ? SaveShowJson(dataDir, out, err) : SaveShow(dataDir, out, err);
    io.out << out;
    io.err << err;
    return code;
}

}  // namespace app
