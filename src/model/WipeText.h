// Secrets (a password on its way to a server or a hash) are overwritten before their memory is
// given back, so that no later reader of that memory, nor a core dump, finds them.
#pragma once

#include <cstddef>
#include <string>

namespace kestrel {

inline void wipeText(std::string& secret) {
    // volatile keeps the compiler from dropping stores to memory about to be freed.
    volatile char* bytes = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        bytes[i] = 0;
    secret.clear();
}

} // namespace kestrel
