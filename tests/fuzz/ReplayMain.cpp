// Runs fuzz inputs without libFuzzer: every file named on the command line, and every file
// directly inside a directory named there, goes once through LLVMFuzzerTestOneInput. This
// is how the normal build checks the seed corpora and the reproducers kept in them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The input in a block of exactly its size, so that the sanitizers see any read past it.
bool runFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(input.data(), input.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::error_code error;
        if (!std::filesystem::is_directory(arg, error)) {
            files.push_back(arg);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(arg, error))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        if (error) {
            std::fprintf(stderr, "cannot list %s: %s\n", arg.c_str(), error.message().c_str());
            return 1;
        }
    }
    // A fixed order, so that a failure repeats the same way.
    std::sort(files.begin(), files.end());
    int ran = 0;
    for (const auto& file : files) {
        if (!runFile(file))
            return 1;
        ++ran;
    }
    std::printf("%s: ran %d inputs\n", argc > 0 ? argv[0] : "replay", ran);
    // An empty or misnamed corpus checks nothing; that must not pass unnoticed.
    return ran > 0 ? 0 : 1;
}
