// A broken invariant in a fuzz target: a report and an abort, which libFuzzer keeps as a
// crash with its input and the corpus replay turns into a failed test.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace kestrel::fuzz {

inline void require(bool holds, const char* invariant) {
    if (holds)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

} // namespace kestrel::fuzz
