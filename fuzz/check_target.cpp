// libFuzzer target over one of the shared checks (testing/fuzz_checks.h),
// chosen at build time by KUV_FUZZ_CHECK. A broken promise stops the run
// with its description, and libFuzzer keeps the input as a crash artifact.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string fault = fuzzcheck::KUV_FUZZ_CHECK(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "broken promise: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
