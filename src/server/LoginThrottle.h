// Slows down guessing passwords: after a few failed logins from one address, each further
// attempt from it is answered later, twice as late each time up to a cap. An address that has
// been quiet for a while starts afresh, and the table of addresses is bounded, so a flood of
// addresses costs a bounded amount of memory (the longest-quiet address is forgotten first).
// Thread-safe. Time is passed in, so that the caller's clock (and a test's) decides.
#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kestrel {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        int freeFailures = 3;
        std::chrono::milliseconds firstDelay{1000};
        std::chrono::milliseconds longestDelay{30000};
        std::chrono::milliseconds quietPeriod{std::chrono::minutes(15)};
        std::size_t addresses = 10000;
    };

    LoginThrottle() : LoginThrottle(Limits{}) {}
    explicit LoginThrottle(const Limits& limits) : limits_(limits) {}

    // How long to wait before answering the next login attempt from the address.
    std::chrono::milliseconds delayFor(const std::string& address, Clock::time_point now);
    void failed(const std::string& address, Clock::time_point now);
    void succeeded(const std::string& address);

    // The addresses remembered.
    std::size_t size() const;

private:
    struct Failures {
        std::string address;
        int count = 0;
        Clock::time_point last;
    };
    using Order = std::list<Failures>; // the longest quiet first

    bool expired(const Failures& failures, Clock::time_point now) const;
    void forgetExpired(Clock::time_point now);

    const Limits limits_;
    mutable std::mutex mutex_;
    Order order_;
    std::unordered_map<std::string, Order::iterator> byAddress_;
};

} // namespace kestrel
