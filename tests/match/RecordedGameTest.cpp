// Whole games compared byte for byte with games recorded earlier: what the traffic log holds
// for each pipe, in order, and every log file. A change inside the referee
// must not change what engines and log readers see.
//
// KESTREL_RECORD_GAMES=1 writes the records anew instead of comparing (then review the diff).
#include "support/MatchFixture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>

#ifndef KESTREL_TEST_SOURCE_DIR
#error "KESTREL_TEST_SOURCE_DIR must name the tests folder"
#endif

namespace kestrel {
namespace {

using test::FakeEngine;

// Shots spread over the sheet, so that stones collide, score and are taken out; one of them
// is too strong and is replaced by the null shot.
std::string playerScript(int variant) {
    std::string script = "on ISREADY reply READYOK\\r\\n\n";
    for (int go = 1; go <= 80; ++go) {
        const int k = go * 7 + variant * 3;
        char line[96];
        if (go == 5 + variant)
            std::snprintf(line, sizeof line, "on GO#%d reply BESTSHOT 0.1 -49.5 1\\n\n", go);
        else
            std::snprintf(line, sizeof line, "on GO#%d reply BESTSHOT %.2f %.2f %d\\n\n", go,
                          -0.3 + 0.07 * (k % 9), -2.4 + 0.05 * ((go * 3 + variant) % 7), k % 2);
        script += line;
    }
    return script;
}

// The readable record of a finished game in `dir`.
// (What an engine recorded itself may lack its last messages: it is killed right after them.)
std::string recordOf(const std::filesystem::path& dir) {
    std::string record;
    const std::string traffic = test::readFile(dir / "output_log.txt");
    // Pipe ends differ from run to run; the seat lines tell whose they are.
    std::map<std::string, std::string> owner;
    std::map<std::string, std::string> sent, received;
    std::size_t pos = 0;
    while (pos < traffic.size()) {
        std::size_t end = traffic.find('\n', pos);
        if (end == std::string::npos)
            end = traffic.size();
        const std::string line = traffic.substr(pos, end - pos);
        pos = end + 1;
        std::smatch m;
        if (std::regex_match(line, m, std::regex("(First|Second),(.*),([0-9A-F]+),([0-9A-F]+)"))) {
            owner[m[3]] = m[2];
            owner[m[4]] = m[2];
            record += "== seat " + m[1].str() + " " + m[2].str() + "\n";
        } else if (std::regex_match(line, m, std::regex("Server,(Send|Recv),([0-9A-F]+),(.*)"))) {
            (m[1] == "Send" ? sent : received)[owner[m[2]]] += m[3].str() + "\n";
        } else {
            record += "== other traffic: " + line + "\n";
        }
    }
    for (const auto& [name, lines] : sent)
        record += "== traffic sent to " + name + "\n" + lines;
    for (const auto& [name, lines] : received)
        record += "== traffic received from " + name + "\n" + lines;

    // Logs by name without their time of creation, in order of that name.
    std::vector<std::pair<std::string, std::filesystem::path>> logs;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "Log"))
        logs.emplace_back(
            std::regex_replace(entry.path().filename().string(), std::regex(" \\[[-0-9 ]+\\]"), ""),
            entry.path());
    std::sort(logs.begin(), logs.end());
    for (const auto& [name, path] : logs)
        record += "== log " + name + "\n" + test::readFile(path);
    return record;
}

void compareWithRecording(const std::string& name, const std::string& record) {
    const std::filesystem::path file =
        std::filesystem::path(KESTREL_TEST_SOURCE_DIR) / "match" / "recorded" / (name + ".txt");
    if (std::getenv("KESTREL_RECORD_GAMES")) {
        std::filesystem::create_directories(file.parent_path());
        test::writeFile(file, record);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const std::string expected = test::readFile(file);
    if (expected == record)
        return;
    // Name the first line that differs; the whole record follows for a closer look.
    std::size_t line = 1;
    std::size_t at = 0;
    while (at < expected.size() && at < record.size() && expected[at] == record[at])
        line += expected[at++] == '\n';
    ADD_FAILURE() << name << " differs from its recording at line " << line << "\n" << record;
}

class RecordedGameTest : public test::MatchFixture {};

TEST_F(RecordedGameTest, TenEndsBetweenTwoEngines) {
    FakeEngine alpha(dir_, "alpha", playerScript(0));
    FakeEngine beta(dir_, "beta", playerScript(1));
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(engines(alpha, beta, 10)));
    ASSERT_TRUE(finished(controller));
    compareWithRecording("ten-ends", recordOf(dir_.path()));
}

TEST_F(RecordedGameTest, SeriesOfThreeWithSeatsExchanged) {
    FakeEngine alpha(dir_, "alpha", playerScript(2));
    FakeEngine beta(dir_, "beta", playerScript(3));
    NewGameSettings settings = engines(alpha, beta, 2);
    settings.games = 3;
    settings.changePlayer = 1;
    settings.randomForEveryGame = true;
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    ASSERT_TRUE(finished(controller));
    compareWithRecording("series-of-three", recordOf(dir_.path()));
}

TEST_F(RecordedGameTest, APersonAgainstAnEngine) {
    FakeEngine beta(dir_, "beta", playerScript(4));
    NewGameSettings settings;
    settings.ends = 1;
    settings.random = 0.0f;
    settings.firstName = "me";
    settings.secondEngine = beta.path();
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    ASSERT_TRUE(beta.waitForMessages(4));
    for (int shot = 0; shot < 8; ++shot) {
        const std::size_t before = test::messagesOf(beta.received()).size();
        controller.submitHumanLine("BESTSHOT " + std::to_string(2.0 + 0.1 * shot) + " 4.0 " +
                                   std::to_string(shot % 2));
        // POSITION, SETSTATE, GO; after beta's reply POSITION and SETSTATE (or the end).
        ASSERT_TRUE(beta.waitForMessages(before + 5)) << shot;
    }
    ASSERT_TRUE(finished(controller));
    compareWithRecording("person-against-engine", recordOf(dir_.path()));
}

} // namespace
} // namespace kestrel
