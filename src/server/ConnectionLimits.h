// How many connections the server holds, in all and from one address.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace kestrel::server {

class ConnectionLimits {
public:
    ConnectionLimits(std::size_t total, std::size_t perAddress)
        : total_(total), perAddress_(perAddress) {}

    // Counts a new connection from `address`; false, and nothing counted, past a limit.
    bool admit(const std::string& address);
    void release(const std::string& address);

private:
    std::size_t total_;
    std::size_t perAddress_;
    std::mutex lock_;
    std::size_t open_ = 0;
    std::map<std::string, std::size_t> byAddress_;
};

} // namespace kestrel::server
