// The physics library, loaded at run time: "libStonePhysics.so" next to the executable
// first (the build folder), then the installed "libStonePhysics.so.1" by the program's run
// path (the library folder beside an installed program's), then wherever the dynamic loader
// finds "libStonePhysics.so".
#pragma once

#include "model/ShotPhysics.h"

#include <memory>
#include <optional>
#include <string>

namespace kestrel {

class PhysicsLibrary final : public ShotPhysics {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kFileName = "libStonePhysics.so";
    // The name installed programs load: the library's interface version.
    static constexpr const char* kSoName = "libStonePhysics.so.1";

    // Loads the library by its usual search. nullptr on failure, with `error` naming the
    // file sought and the loader's reason.
    static std::unique_ptr<PhysicsLibrary> load(std::string& error);
    // Loads exactly `path`.
    static std::unique_ptr<PhysicsLibrary> loadFrom(const std::string& path, std::string& error);

    // The message shown when the library cannot be loaded, and its caption.
    static std::string failureMessage(const std::string& fileSought);
    static constexpr const char* kFailureCaption = "エラー";

    PhysicsLibrary(Key, void* handle, std::string path);
    ~PhysicsLibrary() override;
    PhysicsLibrary(const PhysicsLibrary&) = delete;
    PhysicsLibrary& operator=(const PhysicsLibrary&) = delete;

    std::int32_t simulation(SheetState& state, const ShotVector& shot, float random,
                            ShotVector* runShot, std::int32_t steps) const override;
    std::int32_t simulationEx(SheetState& state, const ShotVector& shot, float random,
                              ShotVector* runShot, float* frames, std::int32_t frameBufferBytes,
                              std::int32_t steps) const override;
    ShotVector createShot(const ShotTarget& target) const override;

    // CreateHitShot is optional (the referee never calls it): the delivery passing through
    // `target` at `speed`, or nothing when the library lacks it or refuses the request.
    bool hasCreateHitShot() const { return createHitShot_ != nullptr; }
    std::optional<ShotVector> createHitShot(const ShotTarget& target, float speed) const;

    // The file that was loaded.
    const std::string& path() const { return path_; }

private:
    using SimulationFn = decltype(&::Simulation);
    using SimulationExFn = decltype(&::SimulationEx);
    using CreateShotFn = decltype(&::CreateShot);
    using CreateHitShotFn = decltype(&::CreateHitShot);

    void* handle_;
    std::string path_;
    SimulationFn simulation_ = nullptr;
    SimulationExFn simulationEx_ = nullptr;
    CreateShotFn createShot_ = nullptr;
    CreateHitShotFn createHitShot_ = nullptr;
};

// The directory of the running executable, empty when it cannot be told.
std::string executableDirectory();

} // namespace kestrel
