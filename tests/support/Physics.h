// The physics library for tests: the one built beside the test binary.
#pragma once

#include "model/PhysicsLibrary.h"

#include <cstdio>
#include <cstdlib>

namespace kestrel::test {

inline const ShotPhysics& physics() {
    static const std::unique_ptr<PhysicsLibrary> library = [] {
        std::string error;
        auto loaded = PhysicsLibrary::load(error);
        if (!loaded) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return loaded;
    }();
    return *library;
}

} // namespace kestrel::test
