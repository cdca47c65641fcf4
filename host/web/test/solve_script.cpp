// For the browser tests: writes an input script that solves world 1 from
// the start of play_cga, so that the page can be given a game that saves
// its progress. A player that clicks through the mouse (play/play_bot.h)
// plays the game in the headless host; its inputs are written down with
// their PC times; then the script is played again on a fresh machine, and
// it is written only if that game saved world 2 as the best world reached.
//
//   web_solve_script DATA_FOLDER SCRIPT_FILE
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "flow/game_main.h"
#include "flow/game_state.h"
#include "host/headless/headless_host.h"
#include "host/headless/script.h"
#include "pc/machine.h"
#include "play/play_bot.h"

namespace fs = std::filesystem;

namespace {

// The keys up to the first view: the title's wait skipped, the mouse
// chosen, world 1 played.
constexpr const char* kStart = "wait 1\nkey Space\nwait 9\nkey M\nwait 1\nkey Space\n";
constexpr pc::Nanos kPlayTime = 80 * pc::kSecond;

class PlayingHost : public host::HeadlessHost {
public:
    PlayingHost(host::Script script, play_test::ClickingPlayer& player)
        : HeadlessHost(std::move(script)), player_(player) {}
    void frame(pc::Machine& m) override {
        HeadlessHost::frame(m);
        player_.frame(m);
    }

private:
    play_test::ClickingPlayer& player_;
};

// Runs game_main under `h` on a fresh machine whose drive is `data`.
template <class H>
void play_game(H& h, const fs::path& data) {
    reset_game_state();
    pc::MachineOptions options;
    options.data_folder = data;
    options.overlay_folder.clear();
    pc::Machine m(options);
    m.make_current();
    m.set_host(&h);
    try {
        h.start(m);
        game_main();
    } catch (const pc::ProgramExit&) {
    }
    m.set_host(nullptr);
}

uint16_t best_world(const fs::path& data) {
    std::ifstream in(data / "G.BIN", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return bytes.size() < 40962 ? 0 : uint16_t(uint8_t(bytes[40960]) | uint8_t(bytes[40961]) << 8);
}

fs::path fresh_copy(const fs::path& data, const fs::path& where) {
    fs::remove_all(where);
    fs::create_directories(where);
    fs::copy(data, where, fs::copy_options::recursive);
    return where;
}

std::string seconds(pc::Nanos t) {
    char s[32];
    std::snprintf(s, sizeof s, "%llu.%09llu", (unsigned long long)(t / pc::kSecond),
                  (unsigned long long)(t % pc::kSecond));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: web_solve_script DATA_FOLDER SCRIPT_FILE\n";
        return 2;
    }
    const fs::path data = argv[1], out = argv[2];
    const fs::path scratch = fs::temp_directory_path() / ("kl-solve-script-" + std::to_string(::getpid()));

    // The start's keys, then the player's inputs at their times.
    host::ScriptParse start = host::parse_script(std::string(kStart) + "wait " + seconds(kPlayTime) + "\n");
    std::multimap<pc::Nanos, std::string> inputs;
    play_test::ClickingPlayer player;
    player.on_input = [&](const std::string& command) { inputs.emplace(pc::Machine::current().now(), command); };
    PlayingHost playing(start.script, player);
    play_game(playing, fresh_copy(data, scratch / "played"));

    std::ostringstream script;
    script << "# World 1 solved through the mouse (written by web_solve_script).\n" << kStart;
    pc::Nanos at = start.script.events.back().time;  // the last key's release
    for (const auto& [t, command] : inputs) {
        if (t > at) script << "wait " << seconds(t - at) << "\n";
        at = std::max(at, t);
        script << command << "\n";
    }
    script << "wait 30\n";  // the solved screen, the save and the selection screen

    host::ScriptParse replay = host::parse_script(script.str());
    if (!replay.ok()) {
        std::cerr << "web_solve_script: the script is bad at line " << replay.error_line << ": " << replay.error << "\n";
        return 1;
    }
    host::HeadlessHost replaying(replay.script);
    const fs::path replayed = fresh_copy(data, scratch / "replayed");
    play_game(replaying, replayed);
    const uint16_t best = best_world(replayed);
    fs::remove_all(scratch);
    if (best != 2) {
        std::cerr << "web_solve_script: the recorded game did not solve world 1 (best world " << best << ")\n";
        return 1;
    }
    std::ofstream(out) << script.str();
    return 0;
}
