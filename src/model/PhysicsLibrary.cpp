/*
 * Loads the physics shared library with dlopen and binds its entry points with dlsym into a
 * PhysicsLibrary that owns the handle. The ShotPhysics calls are forwarded straight to those
 * pointers. load tries the file beside the executable, then the versioned name, then the plain
 * name.
 */
#include "model/PhysicsLibrary.h"

#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

namespace kestrel {

std::string executableDirectory() {
    std::error_code error;
    // The Linux link /proc/self/exe names the running executable; any failure yields an empty
    // string, which load treats as no such directory.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

std::unique_ptr<PhysicsLibrary> PhysicsLibrary::load(std::string& error) {
    const std::string dir = executableDirectory();
    if (!dir.empty()) {
        const std::string beside = dir + "/" + kFileName;
        // Once a file sits beside the executable, only that file is tried, and its failure is
        // returned without falling back to the other names.
        if (::access(beside.c_str(), F_OK) == 0)
            return loadFrom(beside, error);
    }
    std::string notInstalled;
    // The versioned name's error is discarded, so a final failure reports the plain name's error.
    if (auto installed = loadFrom(kSoName, notInstalled))
        return installed;
    return loadFrom(kFileName, error);
}

std::unique_ptr<PhysicsLibrary> PhysicsLibrary::loadFrom(const std::string& path,
                                                         std::string& error) {
    ::dlerror();
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here instead of at the
    // first call.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        error = path + ": " + (reason ? reason : "cannot be loaded");
        return nullptr;
    }
    auto library = std::make_unique<PhysicsLibrary>(Key(), handle, path);
    library->simulation_ = reinterpret_cast<SimulationFn>(::dlsym(handle, "Simulation"));
    library->simulationEx_ = reinterpret_cast<SimulationExFn>(::dlsym(handle, "SimulationEx"));
    library->createShot_ = reinterpret_cast<CreateShotFn>(::dlsym(handle, "CreateShot"));
    library->createHitShot_ = reinterpret_cast<CreateHitShotFn>(::dlsym(handle, "CreateHitShot"));
    // CreateHitShot may be absent. Returning nullptr here destroys library, whose destructor
    // closes the handle.
    if (!library->simulation_ || !library->simulationEx_ || !library->createShot_) {
        error = path + ": a function the referee needs is missing";
        return nullptr;
    }
    return library;
}

std::string PhysicsLibrary::failureMessage(const std::string& fileSought) {
    return fileSought + " の読み込みに失敗しました";
}

PhysicsLibrary::PhysicsLibrary(Key, void* handle, std::string path)
    : handle_(handle), path_(std::move(path)) {}

PhysicsLibrary::~PhysicsLibrary() {
    ::dlclose(handle_);
}

std::int32_t PhysicsLibrary::simulation(SheetState& state, const ShotVector& shot, float random,
                                        ShotVector* runShot, std::int32_t steps) const {
    return simulation_(&state, shot, random, runShot, steps);
}

std::int32_t PhysicsLibrary::simulationEx(SheetState& state, const ShotVector& shot, float random,
                                          ShotVector* runShot, float* frames,
                                          std::int32_t frameBufferBytes, std::int32_t steps) const {
    return simulationEx_(&state, shot, random, 0, runShot, frames, frameBufferBytes, steps);
}

ShotVector PhysicsLibrary::createShot(const ShotTarget& target) const {
    ShotVector out{};
    createShot_(target, &out);
    return out;
}

std::optional<ShotVector> PhysicsLibrary::createHitShot(const ShotTarget& target,
                                                        float speed) const {
    ShotVector out{};
    if (!createHitShot_ || createHitShot_(target, speed, &out) != 0)
        return std::nullopt;
    return out;
}

} // namespace kestrel
