// The player's guide (docs/guide.md) shows the game as it is: every picture
// it shows is made again here by its input script in docs/guide/, run as
// the guide's maintainers run it (in the script's folder, `play_ega
// --headless NAME.txt`, here a scratch copy of it), and a labelled one
// (NAME_labelled.png) by label_picture with NAME.labels; each must equal
// the picture committed beside the guide. KL_UPDATE_EXPECTED=1 stores the
// pictures of this run instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "programs/picture_compare.h"

namespace {

namespace fs = std::filesystem;

const fs::path source_pictures = fs::path(KL_SOURCE_DIR) / "docs" / "guide";

std::string text_of(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct PictureScript {
    std::string name;  // NAME of docs/guide/NAME.txt
    std::string program;
    bool names_best = false;
    std::vector<std::string> shots;  // file names within docs/guide/
    std::vector<std::string> faults;
};

// The script's header and its shots; a shot into another folder is a
// fault.
PictureScript read_script(const fs::path& file) {
    PictureScript s;
    s.name = file.stem().string();
    std::istringstream in(text_of(file));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string command, value;
        words >> command >> value;
        if (command == "program") s.program = value;
        if (command == "best") s.names_best = true;
        if (command != "shot") continue;
        if (value.find('/') == std::string::npos)
            s.shots.push_back(value);
        else
            s.faults.push_back("shot " + value + " is not a picture of the script's own folder");
    }
    return s;
}

std::vector<PictureScript> picture_scripts() {
    std::vector<PictureScript> scripts;
    for (const auto& e : fs::directory_iterator(source_pictures))
        if (e.path().extension() == ".txt") scripts.push_back(read_script(e.path()));
    std::sort(scripts.begin(), scripts.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return scripts;
}

// The labelled picture of a shot, when its labels are there.
std::string labelled_name(const std::string& shot) { return fs::path(shot).stem().string() + "_labelled.png"; }
fs::path labels_of(const std::string& shot) { return source_pictures / (fs::path(shot).stem().string() + ".labels"); }

// The pictures the guide shows: ![...](guide/FILE.png).
std::set<std::string> pictures_shown() {
    const std::string guide = text_of(fs::path(KL_SOURCE_DIR) / "docs" / "guide.md");
    const std::regex image(R"(!\[[^\]]*\]\(guide/([^)\s]+)\))");
    std::set<std::string> shown;
    for (auto m = std::sregex_iterator(guide.begin(), guide.end(), image); m != std::sregex_iterator(); ++m)
        shown.insert((*m)[1]);
    return shown;
}

int run(const std::string& command) { return std::system(command.c_str()); }

TEST(Guide, EveryPictureIsMadeAgainByItsScriptAsCommitted) {
    const std::vector<PictureScript> scripts = picture_scripts();
    ASSERT_FALSE(scripts.empty());
    for (const PictureScript& s : scripts) {
        SCOPED_TRACE("docs/guide/" + s.name + ".txt");
        for (const std::string& f : s.faults) ADD_FAILURE() << f;
        ASSERT_TRUE(s.program == "play_ega" || s.program == "play_cga")
            << "a picture script names its program in its header (program play_ega or play_cga)";
        // The best world is the script's own, not what the progress file
        // of the build holds after whatever was played there.
        EXPECT_TRUE(s.names_best) << "a picture script names the best world it starts from (best N)";
        EXPECT_FALSE(s.shots.empty()) << "a picture script takes a picture";

        const fs::path folder = fs::path(KL_BINARY_DIR) / "guide_test" / s.name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(source_pictures / (s.name + ".txt"), folder / (s.name + ".txt"));
        ASSERT_EQ(run("cd '" + folder.string() + "' && '" + KL_BINARY_DIR + "/programs/" + s.program +
                      "' --headless " + s.name + ".txt"),
                  0);
        for (const std::string& shot : s.shots) {
            expect_same_picture(folder / shot, source_pictures / shot);
            if (!fs::exists(labels_of(shot))) continue;
            const fs::path labelled = folder / labelled_name(shot);
            ASSERT_EQ(run(std::string("'") + KL_LABEL_PICTURE + "' '" + (folder / shot).string() + "' '" +
                          labels_of(shot).string() + "' '" + labelled.string() + "'"),
                      0);
            expect_same_picture(labelled, source_pictures / labelled_name(shot));
        }
    }
}

// Nothing the guide shows is left unmade, and nothing is made or kept that
// it does not show.
TEST(Guide, ShowsExactlyThePicturesItsScriptsMake) {
    std::set<std::string> made, shown_or_labelled = pictures_shown(), labels_used;
    for (const PictureScript& s : picture_scripts())
        for (const std::string& shot : s.shots) {
            made.insert(shot);
            if (fs::exists(labels_of(shot))) {
                made.insert(labelled_name(shot));
                labels_used.insert(labels_of(shot).filename().string());
                shown_or_labelled.insert(shot);  // its labelled picture is what the guide shows
            }
        }
    for (const std::string& p : pictures_shown())
        EXPECT_TRUE(made.count(p)) << "docs/guide.md shows guide/" << p << ", which no script in docs/guide makes";
    for (const std::string& p : made)
        EXPECT_TRUE(shown_or_labelled.count(p)) << "docs/guide makes " << p << ", which docs/guide.md does not show";
    for (const auto& e : fs::directory_iterator(source_pictures)) {
        const std::string file = e.path().filename().string();
        if (e.path().extension() == ".png") {
            EXPECT_TRUE(made.count(file)) << "docs/guide/" << file << " is made by no script";
        } else if (e.path().extension() == ".labels") {
            EXPECT_TRUE(labels_used.count(file)) << "docs/guide/" << file << " labels no picture a script makes";
        }
    }
}

}  // namespace
