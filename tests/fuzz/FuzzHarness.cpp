// The libFuzzer entry of one fuzz target, chosen when building (CARTOLUX_FUZZ_TARGET).

#include "support/FuzzTargets.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Damaged input is logged at every turn; the log would only slow the fuzzer down.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!runFuzzTarget(CARTOLUX_FUZZ_TARGET, VectorView(data, size))) {
        std::fprintf(stderr, "fuzz target %s: property broken\n", CARTOLUX_FUZZ_TARGET);
        std::abort();
    }
    return 0;
}
