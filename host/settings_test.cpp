/*
 * Tests the settings file from splitting its text to writing the template. The splitter is tested
 * on strings; the rest goes through real files in a temporary folder, comparing the messages word
 * for word and then the Options that result. The template is read back by the same code that reads
 * a player's file, which ties what is written to what is accepted. A change to a message, a
 * default or the option table is therefore likely to need a change here.
 */
#include "host/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "host/host_test_support.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace host::testing;

// Puts the settings first and the faults after them, whatever their order in the text. The
// brackets make a blank left around a name or value visible.
std::string lines_of(const SettingsText& t) {
    std::string out;
    for (const SettingsLine& l : t.lines)
        out += std::to_string(l.number) + " [" + l.name + "] [" + l.value + "]\n";
    for (const SettingsFault& f : t.faults) out += std::to_string(f.number) + " ! " + f.why + "\n";
    return out;
}

TEST(SettingsText, NameEqualsValueLinesWithCommentsAsInScripts) {
    const struct {
        const char* text;
        const char* lines;
    } cases[] = {
        {"scale = 2\n", "1 [scale] [2]\n"},
        {"  scale=2  \n\n# a comment\n\tvolume =\t40 # quieter\n", "1 [scale] [2]\n4 [volume] [40]\n"},
        // "#" in a word is the word's; CRLF lines and an editor's mark at the start.
        {"\xEF\xBB\xBF"
         "data = /games/k#1\r\nspeed = fast",
         "1 [data] [/games/k#1]\n2 [speed] [fast]\n"},
        {"scale =\n", "1 [scale] []\n"},
        {"a = b = c\n", "1 [a] [b = c]\n"},
        {"scale 2\n= 3\nvolume = 4\x1B[2J\n",
         "1 ! \"scale 2\" is no setting (name = value)\n2 ! a value without a name\n"
         "3 ! a control character (0x1B)\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(split_settings(c.text)), c.lines) << c.text;
}

// googletest makes a new fixture for each test, so every test starts from default options and an
// empty folder. Within one test, calls of apply() write the same k.conf again but go on changing
// the same `options`.
struct SettingsFileTest : ::testing::Test {
    TempDir dir;
    Options options;
    std::string file;
    // The expected data folder has to be set by hand, as the settings code does not fill it in.
    void SetUp() override { options.data = default_data_folder(); }
    std::vector<std::string> apply(const std::string& text, bool named = false) {
        file = dir.write("k.conf", text);
        return apply_settings_file(file, named, options);
    }
};

TEST_F(SettingsFileTest, EachSettingIsTheOptionsOwnAndTheLastOneStands) {
    // The folder must be there before the file is applied: a DIR setting whose folder is missing
    // is refused.
    fs::create_directories(dir.path / "mine" / "data");
    const auto said = apply(
        "data = mine/data\nno-mouse = yes\nspeed = fast\nfullscreen = yes\nscale = 2\nscale = 4\nvolume = "
        "0\n");
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(said.empty()) << said.front();
    EXPECT_EQ(options.data, dir.path / "mine" / "data") << "a relative folder is the file's folder's";
    EXPECT_FALSE(options.mouse);
    EXPECT_EQ(options.speed, pc::Speed::fast);
    EXPECT_EQ(options.fullscreen, true);
    // Set to 2 and then to 4 in the same file: the later line wins.
    EXPECT_EQ(options.scale, 4);
    EXPECT_EQ(options.volume, 0);
    // "no" undoes an option without a value.
    EXPECT_TRUE(apply("no-mouse = no\nwindow = yes\n").empty());
    EXPECT_TRUE(options.mouse);
    EXPECT_EQ(options.fullscreen, false);
    // "window" and "fullscreen" set the same field in opposite directions, so "no" to the one is
    // "yes" to the other.
    EXPECT_TRUE(apply("window = no\n").empty());
    EXPECT_EQ(options.fullscreen, true);
}

TEST_F(SettingsFileTest, EachBadLineIsSaidWithItsFileAndNumberAndLeftOut) {
    const auto said = apply(
        "scale = 2\n"
        "sclae = 3\n"
        "scale = 11\n"
        "volume = loud\n"
        "fullscreen = maybe\n"
        "speed = warp\n"
        "data = ~/games\n"
        "headless = game.txt\n"
        "record = game.txt\n"
        "wav = a.wav\n"
        "config = other.conf\n"
        "--scale = 3\n"
        "just words\n"
        "volume =\n"
        "volume = 30\n");
    const std::string f = file + ":";
    const std::vector<std::string> want = {
        f + "2: unknown setting \"sclae\" (line ignored)",
        f + "3: scale: a whole number from 1 to 10, not 11 (line ignored)",
        f + "4: volume: a whole number from 0 to 100, not loud (line ignored)",
        f + "5: fullscreen: yes or no, not \"maybe\" (line ignored)",
        f + "6: speed: period or fast, not warp (line ignored)",
        f + "7: data: no folder " + dir.file("~/games") +
            " (a path is taken as written: no ~ or $) (line ignored)",
        f + "8: headless: only on the command line (every start would run the script, never the window) "
            "(line ignored)",
        f + "9: record: only on the command line (every start would write over the last recording) (line "
            "ignored)",
        f + "10: wav: only on the command line (every start would write over the last capture) (line "
            "ignored)",
        f + "11: config: only on the command line (a settings file names no other) (line ignored)",
        f + "12: \"--scale\": a setting's name has no dashes (scale) (line ignored)",
        f + "13: \"just words\" is no setting (name = value) (line ignored)",
        f + "14: volume: no value (line ignored)",
    };
    EXPECT_EQ(said, want);
    // The good lines stand; the bad ones changed nothing.
    EXPECT_EQ(options.scale, 2);
    EXPECT_EQ(options.volume, 30);
    EXPECT_EQ(options.speed, pc::Speed::period);
    EXPECT_FALSE(options.fullscreen);
    EXPECT_FALSE(options.headless);
    EXPECT_TRUE(options.record.empty());
    EXPECT_TRUE(options.wav.empty());
    EXPECT_EQ(options.data, default_data_folder());
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsSaidAndDoneWithout) {
    const Options before = options;
    // An ASSERT that fails leaves only this lambda, so the cases after it still run. An empty
    // `want` means that nothing may be said.
    auto expect_said = [&](const fs::path& f, bool named, const std::string& want) {
        const auto said = apply_settings_file(f, named, options);
        ASSERT_EQ(said.size(), want.empty() ? 0u : 1u) << f;
        if (!want.empty()) {
            EXPECT_EQ(said[0], want);
        }
        EXPECT_EQ(options.scale, before.scale);
    };
    expect_said(dir.path / "none.conf", false, "");  // no settings yet: nothing to say
    expect_said(dir.path / "none.conf", true,
                "no settings file " + dir.file("none.conf") + "; going on without it");
    expect_said(
        dir.path, false,
        "cannot read the settings file " + dir.path.string() + ": it is a folder; going on without it");
    // Reading this device would never come to an end by itself; it is refused for its type before
    // the first read.
    expect_said("/dev/zero", false,
                "cannot read the settings file /dev/zero: it is not a file; going on without it");
    // The file starts with a good setting, so the check of scale in expect_said also shows that no
    // part of a file that is too long is applied. With that first line it is ten bytes over the
    // limit.
    const std::string big = dir.write("big.conf", "scale = 2\n" + std::string(kMaxSettingsBytes, '#'));
    expect_said(big, false,
                "cannot read the settings file " + big + ": it is longer than 1 MiB; going on without it");
    // Root may read a file whatever its mode, so the refusal can be seen only as another user.
    if (geteuid() != 0) {
        const std::string locked = dir.write("locked.conf", "scale = 2\n");
        chmod(locked.c_str(), 0);
        expect_said(locked, false,
                    "cannot read the settings file " + locked + ": " + std::strerror(EACCES) +
                        "; going on without it");
    }
}

TEST(WindowStateFile, StandsBesideTheSettingsFile) {
    EXPECT_EQ(window_state_file("/h/.config/kestralunde/kestralunde.conf"),
              fs::path("/h/.config/kestralunde/kestralunde.state"));
    EXPECT_EQ(window_state_file("/h/settings"), fs::path("/h/settings.state"));
    // The extension is added, not replaced, or the two files would be one.
    EXPECT_EQ(window_state_file("/h/k.state"), fs::path("/h/k.state.state"));
}

// Uncommented, the template's settings give the defaults: every one it
// lists is a setting, at its default.
TEST(SettingsTemplate, ListsEverySettingAtItsDefaultWithItsHelp) {
    TempDir dir;
    const std::string text = settings_template(dir.path / "k.conf");
    Options defaults;
    defaults.data = default_data_folder();
    Options read = defaults;
    // Takes the "#" only from lines where a name and " = " follow it directly. The help lines have
    // a blank after theirs and stay comments.
    const std::string uncommented =
        std::regex_replace(text, std::regex("^#([a-z-]+ = )", std::regex::multiline), "$1");
    const std::string file = dir.write("k.conf", uncommented);
    const auto said = apply_settings_file(file, false, read);
    EXPECT_TRUE(said.empty()) << said.front();
    EXPECT_EQ(read.data, defaults.data);
    EXPECT_EQ(read.mouse, defaults.mouse);
    EXPECT_EQ(read.speed, defaults.speed);
    EXPECT_EQ(read.fullscreen, false) << "fullscreen = no, then window = yes";
    // The template writes the default scale as 3, but Options that nothing has set hold 0, as
    // checked below, so this cannot be compared with defaults.scale.
    EXPECT_EQ(read.scale, 3);
    EXPECT_EQ(read.volume, defaults.volume);
    // As written, nothing is set.
    Options untouched = defaults;
    // Each line is still a comment here, so the file must be accepted without a word and without
    // effect.
    EXPECT_TRUE(apply_settings_file(dir.write("as_written.conf", text), false, untouched).empty());
    EXPECT_FALSE(untouched.fullscreen);
    EXPECT_EQ(untouched.scale, 0);
    // Every option the file may hold is there with its help; the others
    // are named as the command line's alone.
    for (size_t i = 0; i < option_count; ++i) {
        const OptionSpec& spec = option_table[i];
        const std::string name = std::string(spec.name).substr(2);
        // The newline and the "#" tie the match to the start of a line, so the name inside some
        // help text does not count.
        const bool listed = text.find("\n#" + name + " = ") != std::string::npos;
        EXPECT_EQ(listed, spec.in_file != nullptr) << name;
        if (!spec.in_file) continue;
        EXPECT_NE(text.find("\n# " + std::string(spec.name)), std::string::npos) << name;
        // Undoes the wrapping: each line break with its "# " becomes one blank, and the help can
        // be found as the unbroken text it was.
        const std::string flat = std::regex_replace(text, std::regex("\n# "), " ");
        EXPECT_NE(flat.find(option_help_text(spec)), std::string::npos) << name;
    }
    for (const char* only : {"--headless", "--wav", "--record", "--config", "--write-config"})
        EXPECT_NE(text.find(only), std::string::npos) << only;
    // The lambda runs once, to cut the text into lines. A wrapped line that lost its "#" would
    // show up here.
    for (const std::string& line : [&] {
             std::vector<std::string> v;
             std::istringstream in(text);
             for (std::string l; std::getline(in, l);) v.push_back(l);
             return v;
         }())
        EXPECT_TRUE(line.empty() || line[0] == '#') << line;
}

TEST(SettingsTemplate, WriteConfigNeverWritesOverAFile) {
    TempDir dir;
    // The folder "made" does not exist yet, so the first write has to make it as well.
    const fs::path file = dir.path / "made" / "k.conf";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(write_settings_file("play_ega", file), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "play_ega: wrote the settings file " + file.string() + "\n");
    EXPECT_EQ(read_file(file.string()), settings_template(file));
    // The player's own lines stay as they are.
    std::ofstream(file) << "scale = 2 # mine\n";
    ::testing::internal::CaptureStderr();
    // The second call meets the file just changed above, and must return 1 and leave its content
    // alone.
    EXPECT_EQ(write_settings_file("play_ega", file), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "play_ega: --write-config: " + file.string() + " is there already; it stays as it is\n");
    EXPECT_EQ(read_file(file.string()), "scale = 2 # mine\n");
    // A folder that cannot be made.
    dir.write("plain", "x");
    ::testing::internal::CaptureStderr();
    // "plain" is a file, so no folder of that name can be made and nothing is written.
    EXPECT_EQ(write_settings_file("play_ega", dir.path / "plain" / "k.conf"), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // rfind from position 0 tests only the beginning, as the system's own words for the reason
    // follow it.
    EXPECT_EQ(said.rfind("play_ega: --write-config: cannot make the folder " + dir.file("plain"), 0), 0u)
        << said;
}

// The README's example settings file is one.
TEST(SettingsTemplate, TheReadmesExampleIsAGoodSettingsFile) {
    std::ifstream readme(std::string(KL_SOURCE_DIR) + "/README.md");
    std::string example, line;
    bool in_example = false, found = false;
    // The marker line sets `found`; the first fence after it opens the example and the next one
    // closes it. Other code blocks before the marker are passed over.
    while (std::getline(readme, line)) {
        if (line == "<!-- settings kestralunde.conf -->")
            found = true;
        else if (found && line == "```") {
            if (in_example) break;
            in_example = true;
        } else if (in_example)
            example += line + "\n";
    }
    // Without this, a renamed marker or a README that could not be opened would pass as an example
    // with no faults.
    ASSERT_FALSE(example.empty()) << "no example settings file in README.md";
    TempDir dir;
    Options o;
    o.data = default_data_folder();
    const auto said = apply_settings_file(dir.write("kestralunde.conf", example), false, o);
    EXPECT_TRUE(said.empty()) << said.front();
    // An example of nothing but comments would have no faults either, so at least one real setting
    // is asked for.
    EXPECT_FALSE(split_settings(example).lines.empty());
}

}  // namespace
}  // namespace host
