// Writes the seeds of the subchunk and heights fuzz targets: the records of real Bedrock
// worlds, one file per record under OUT/<target>/.
//   fuzz_seeds OUT DB_FOLDER...

#include "support/FuzzTargets.h"
#include "support/Deflate.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT DB_FOLDER...\n");
        return 2;
    }
    namespace fs = std::filesystem;
    int written = 0;
    for (int arg = 2; arg < argc; ++arg) {
        for (const auto& [target, input] : bedrockRecordInputs(argv[arg])) {
            fs::path folder = fs::path(argv[1]) / target;
            fs::create_directories(folder);
            writeFile((folder / std::to_string(written++)).string(), input);
        }
    }
    std::printf("%d seeds written\n", written);
    return 0;
}
