// Stepping through a match log shot by shot: the five buttons under the sheet and 局面を開く.
// The replay reads the recorded protocol lines and hands them to the client handler, so a log
// is shown as the live game was. The cursor is the shown position's end and shot; the
// buttons' enabled states are the only record of where the log ends. The log is only read.
#pragma once

#include "client/ClientHandler.h"
#include "viewer/Viewer.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace kestrel {

class LogReplay {
public:
    // The longest value read, in bytes.
    static constexpr std::size_t kMaxValueBytes = 1023;

    // `standardSpeed` switches shots from hidden to the standard speed as the menu item does
    // (and stores it); 再生 calls it when shots are hidden.
    LogReplay(Viewer& viewer, ClientHandler& client, std::function<void()> standardSpeed);

    // ReplayOpen once a file has been chosen.
    void open(const std::filesystem::path& log);
    void next();    // ">"; also when a replayed shot's animation has ended
    void nextEnd(); // ">>"
    void prev();    // "<"
    void prevEnd(); // "<<"
    void play();    // "再生"

    // The value of a key of the log as the replay reads it: at most 1023 bytes, never a split
    // character; empty when the section or the key is missing.
    static std::string readValue(const std::filesystem::path& log, int end, int shot,
                                 const char* key);

private:
    struct Cursor {
        int end = 0;
        int shot = 0;
    };
    std::string read(int end, int shot, const char* key) const;
    bool has(int end, int shot, const char* key) const;
    void hand(const std::string& line);
    Cursor cursor() const;
    int lastEnd() const;
    void moveTo(Cursor cursor);
    void memo(int movedShot);
    void load(Cursor cursor);
    void lookAhead();
    void enable(std::initializer_list<ControlId> buttons, bool enabled);
    void nextLocked();

    Viewer& viewer_;
    ClientHandler& client_;
    std::function<void()> standardSpeed_;
    std::filesystem::path log_; // ReplayLogPath as this action found it
    // The window's thread and the animation's thread both step.
    std::mutex lock_;
};

} // namespace kestrel
