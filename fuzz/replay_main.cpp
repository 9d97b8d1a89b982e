// Runs a fuzz target over kept inputs without the fuzzer: every file of each folder named on the command line
// (in name order) and every file named directly. The ordinary and sanitizer builds replay the seeds and every
// input that ever broke the target through this program.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "fuzz/FuzzCheck.h"

namespace {

bool Kept(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name[0] != '.' && name != "README.md";
}

std::vector<std::filesystem::path> Inputs(const std::filesystem::path& where) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (std::filesystem::is_directory(where, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(where, ec))
            if (entry.is_regular_file() && Kept(entry.path())) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    } else if (std::filesystem::is_regular_file(where, ec)) {
        files.push_back(where);
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path& file : Inputs(argv[i])) {
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Named first, so the log of a crash ends at the input that caused it.
            std::cerr << "replay " << file.string() << " (" << bytes.size() << " bytes)\n";
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::cout << replayed << " inputs replayed\n";
    if (replayed == 0) {
        std::cerr << "no inputs found: give the target's seed and regression folders\n";
        return 1;
    }
    return 0;
}
