#include "support/FuzzTargets.h"

#include "io/WholeFile.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// Every input that the fuzzers found (kept by scripts/fuzz.sh under tests/data/fuzz/<target>/)
// is run again through its target: each once crashed, hung or broke a property.
TEST(FuzzRegressions, EveryKeptInputRunsCleanly) {
    fs::path root = fs::path(CARTOLUX_TEST_DATA) / "fuzz";
    LogCapture log;
    int replayed = 0;
    for (const std::string& target : fuzzTargetNames()) {
        std::error_code error;
        if (!fs::is_directory(root / target, error)) continue;
        for (const auto& entry : fs::directory_iterator(root / target)) {
            auto input = readWholeFile(entry.path().string());
            EXPECT_TRUE(runFuzzTarget(target, input)) << entry.path();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0) << "no kept inputs found under " << root;
}

// The seeds of the fuzzers, the real files under tests/data, go through every target.
TEST(FuzzRegressions, RealFilesRunCleanlyThroughEveryTarget) {
    LogCapture log;
    for (const char* folder : {"chunks", "level", "region", "bedrock"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(CARTOLUX_TEST_DATA) / folder)) {
            if (!entry.is_regular_file()) continue;
            auto input = readWholeFile(entry.path().string());
            for (const std::string& target : fuzzTargetNames())
                EXPECT_TRUE(runFuzzTarget(target, input)) << target << " " << entry.path();
        }
    }
}

// The records of the real Bedrock worlds go through the sub-chunk and height targets.
TEST(FuzzRegressions, RealBedrockRecordsRunCleanly) {
    LogCapture log;
    std::map<std::string, int> inputs;
    for (const auto& world : fs::directory_iterator(fs::path(CARTOLUX_TEST_DATA) / "bedrock")) {
        for (const auto& [target, input] : bedrockRecordInputs((world.path() / "db").string())) {
            EXPECT_TRUE(runFuzzTarget(target, input)) << target << " " << world.path();
            ++inputs[target];
        }
    }
    EXPECT_GT(inputs["subchunk"], 0);
    EXPECT_GT(inputs["heights"], 0);
}

} // namespace
