// The campaign as the game plays it: the chain of level files from lev/one.lvl back to itself, and
// the mechanics, creatures, backgrounds and music its levels use between them.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "game/effects.h"
#include "world/levels.h"
#include "world/world.h"

namespace {

const std::string FIRST_LEVEL = "lev/one.lvl";

// What the levels of the chain use, gathered from the world model after each load.
struct CampaignUse {
    std::vector<std::string> chain;  // level files in the order the game plays them
    std::string failure;             // why the chain could not be followed, if it could not
    std::set<int32_t> blockKinds, items, creatureKinds, shotTypes;
    std::set<char> scriptCommands;
    std::set<std::string> backgrounds, music;
    std::map<std::string, std::string> missingFiles;  // file the level names -> the level
    std::map<std::string, std::string> bubbleTexts;   // "level text N" -> a sign's or a note's text
    std::vector<std::array<int32_t, 3>> goals;        // each level's goal colour, in the chain's order
};

// The command characters of a script, read as the script interpreter reads it: a character, then
// up to eight fields 4, 4, 4, 4, 2, 2, 2, 2 characters wide, each followed by "." (the command
// ends) or by a separator; after the eighth field a separator takes the next character with it.
void readCommands(std::string script, std::set<char>& commands) {
    for (char& c : script) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t L = script.size();
    auto at = [&](size_t w) { return w >= 1 && w <= L ? script[w - 1] : '\0'; };
    for (size_t W = 1; W <= L; ++W) {
        if (at(W) == ' ') continue;
        commands.insert(at(W));
        ++W;
        for (int J = 1; J <= 8; ++J) {
            W += J <= 4 ? 4 : 2;
            if (at(W) == '.') break;
            ++W;
        }
    }
}

void gatherLevel(CampaignUse& c) {
    const std::string& level = LEVFILENAME;
    std::set<int32_t> scripts;
    if (!LEVELDATA[14].empty()) scripts.insert(14);
    for (int32_t n = 1; n <= NUMBLOCKS; ++n) {
        const OBJECT& b = BLOCKS[n];
        c.blockKinds.insert(b.EFFECT);
        if (b.EFFECT == 2) c.items.insert(b.PARAMETER[1]);
        if (b.EFFECT == 12 && b.PARAMETER[3] != 0) scripts.insert(b.PARAMETER[3]);
        const int32_t text = b.EFFECT == 1 ? b.PARAMETER[1] : b.EFFECT == 2 && b.PARAMETER[1] == 32 ? b.PARAMETER[2] : 0;
        if (text >= 1 && text <= 16) c.bubbleTexts[level + " text " + std::to_string(text)] = LEVELDATA[text];
    }
    for (int32_t n = 1; n <= NUMENTITY; ++n) {
        const ENTITY& e = ENT[n];
        c.creatureKinds.insert(e.KINETIC);
        const bool fires = e.KINETIC == 1 || e.KINETIC == 4 || e.KINETIC == 5 || e.KINETIC == 8;
        if (fires && e.PARAMETER[4] != 0) c.shotTypes.insert(e.PARAMETER[4]);
        for (int p : {7, 8})
            if (e.PARAMETER[p] < 0) scripts.insert(-e.PARAMETER[p]);
    }
    for (int32_t k : scripts)
        if (k >= 1 && k <= 16) readCommands(LEVELDATA[k], c.scriptCommands);

    c.goals.push_back({BASERED, BASEGRN, BASEBLU});

    static const char* const KEYWORDS[] = {"", "%RAIN", "%DARK", "%TILE"};
    if (LEVEFFECT >= 1 && LEVEFFECT <= 3) c.backgrounds.insert(KEYWORDS[LEVEFFECT]);
    if (LEVEFFECT == 0 && !BACKONEFILE.empty()) {
        c.backgrounds.insert("pictures");
        for (const std::string& picture : {BACKONEFILE, BACKTWOFILE})
            if (!std::filesystem::exists("pic/" + picture)) c.missingFiles["pic/" + picture] = level;
    }
    if (WINDYBG == 1) c.backgrounds.insert("drifting near picture");
    if (!LEVELDATA[16].empty()) {
        c.music.insert(LEVELDATA[16]);
        if (!std::filesystem::exists("snd/mus/" + LEVELDATA[16])) c.missingFiles["snd/mus/" + LEVELDATA[16]] = level;
    }
}

// Follows LEVELDATA(15) from the first level, as the level chain of the game does, from the game
// folder, until the chain comes back to the first level.
CampaignUse walkCampaign() {
    CampaignUse c;
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(KOBLA_GAME_DIR);
    std::string file = FIRST_LEVEL;
    std::set<std::string> seen;
    while (c.failure.empty()) {
        if (!seen.insert(file).second) {
            c.failure = file + " comes round again without passing " + FIRST_LEVEL;
            break;
        }
        resetWorld();
        if (int32_t result = LEVELLOAD(file); result != 0) {
            c.failure = file + " does not load (" + std::to_string(result) + ")";
            break;
        }
        c.chain.push_back(file);
        gatherLevel(c);
        file = LEVELDATA[15];
        if (file == FIRST_LEVEL) break;
    }
    resetWorld();
    std::filesystem::current_path(previous);
    return c;
}

class Campaign : public testing::Test {
protected:
    static void SetUpTestSuite() { campaign = new CampaignUse(walkCampaign()); }
    static void TearDownTestSuite() {
        delete campaign;
        campaign = nullptr;
    }
    static CampaignUse* campaign;
};

CampaignUse* Campaign::campaign = nullptr;

template <typename T>
std::set<T> missing(const std::set<T>& wanted, const std::set<T>& used) {
    std::set<T> out;
    for (const T& w : wanted)
        if (!used.count(w)) out.insert(w);
    return out;
}

}  // namespace

TEST_F(Campaign, ChainOfAtLeastTwelveLevelsLeadsBackToTheFirst) {
    ASSERT_TRUE(campaign->failure.empty()) << campaign->failure;
    EXPECT_GE(campaign->chain.size(), 12u);
    EXPECT_EQ(campaign->chain.front(), FIRST_LEVEL);
}

TEST_F(Campaign, UsesEveryBlockKindPickupCreatureAndShot) {
    ASSERT_TRUE(campaign->failure.empty()) << campaign->failure;
    std::set<int32_t> kinds;
    for (int32_t k = 1; k <= 21; ++k) kinds.insert(k);
    EXPECT_EQ(missing(kinds, campaign->blockKinds), std::set<int32_t>{}) << "block kinds no level uses";

    const std::set<int32_t> items = {1, 2, 3, 4, 5, 6, 7, 24, 25, 32};
    EXPECT_EQ(missing(items, campaign->items), std::set<int32_t>{}) << "pickups no level holds";

    const std::set<int32_t> creatures = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(missing(creatures, campaign->creatureKinds), std::set<int32_t>{}) << "creature kinds no level holds";

    const std::set<int32_t> shots = {1, 2, 3, 4, 6, 32};
    EXPECT_EQ(missing(shots, campaign->shotTypes), std::set<int32_t>{}) << "shot types no creature fires";
}

TEST_F(Campaign, ScriptsUseEveryCommand) {
    ASSERT_TRUE(campaign->failure.empty()) << campaign->failure;
    for (char command : {'!', '~', 'x', '*'})
        EXPECT_TRUE(campaign->scriptCommands.count(command)) << "no script uses the command " << command;
}

TEST_F(Campaign, ShowsEveryBackgroundAndFourTunes) {
    ASSERT_TRUE(campaign->failure.empty()) << campaign->failure;
    const std::set<std::string> forms = {"pictures", "drifting near picture", "%RAIN", "%DARK", "%TILE"};
    EXPECT_EQ(missing(forms, campaign->backgrounds), std::set<std::string>{}) << "background forms no level shows";
    EXPECT_GE(campaign->music.size(), 4u) << "tunes: " << testing::PrintToString(campaign->music);
}

TEST_F(Campaign, PicturesAndTunesTheLevelsNameExist) {
    ASSERT_TRUE(campaign->failure.empty()) << campaign->failure;
    for (const auto& [file, level] : campaign->missingFiles) ADD_FAILURE() << level << " names " << file << ", which is missing";
}

// The goal colour is the sum of a level's vials, 32 a vial. It reads on the banner and in the flash
// when one component is bright, stays exact with at most 7 vials of a colour (8 would wrap the
// component round to 0), and tells a level from the one before by being another colour.
TEST_F(Campaign, EveryGoalColourIsBrightExactAndUnlikeTheLevelBefore) {
    ASSERT_TRUE(campaign->failure.empty()) << campaign->failure;
    ASSERT_EQ(campaign->goals.size(), campaign->chain.size());
    for (size_t n = 0; n < campaign->goals.size(); ++n) {
        const auto& goal = campaign->goals[n];
        SCOPED_TRACE(campaign->chain[n] + " goal " + testing::PrintToString(goal));
        EXPECT_GE(*std::max_element(goal.begin(), goal.end()), 160) << "too dark to read";
        EXPECT_LE(*std::max_element(goal.begin(), goal.end()), 7 * 32) << "more than 7 vials of a colour";
        if (n > 0) {
            EXPECT_NE(goal, campaign->goals[n - 1]) << "the same goal as the level before";
        }
    }
}

// A sign's or a note's text is laid out from (16, 10) on the 160 by 100 bubble, whose white body
// ends above the grey rule at row 83. Every letter lies inside it, every line break is one the
// text asks for with "/" (the layout's own breaks split words), and the text ends a sentence. A
// capital letter after a word that ends no sentence starts a sentence that lost its full stop,
// unless it names a key or the hero.
TEST_F(Campaign, EverySignAndNoteFitsItsBubbleInFinishedSentences) {
    ASSERT_TRUE(campaign->failure.empty()) << campaign->failure;
    ASSERT_FALSE(campaign->bubbleTexts.empty());
    const std::set<std::string> names = {"Kobla", "Left", "Right", "Up", "Down", "Ctrl", "Space",
                                         "Esc", "UP", "DOWN", "SHIFT"};
    for (const auto& entry : campaign->bubbleTexts) {
        const std::string& where = entry.first;
        const std::string& text = entry.second;  // a plain name: the lambda below captures it
        SCOPED_TRACE(where + ": " + text);
        int32_t breaks = 0, right = 0, bottom = 0;
        bool splitsWord = false;
        size_t at = 0;
        layOutText(text, 16, 10, [&, &text = text](char, int32_t x, int32_t y) {
            while (text[at] == '/') ++breaks, ++at;
            ++at;
            splitsWord = splitsWord || y != 10 + 12 * breaks;
            right = std::max(right, x + 8);
            bottom = std::max(bottom, y + 8);
        });
        EXPECT_FALSE(splitsWord) << "a line breaks inside a word";
        EXPECT_LE(right, 152) << "runs off the bubble's right side";
        EXPECT_LE(bottom, 82) << "runs below the bubble's body";
        ASSERT_FALSE(text.empty());
        EXPECT_NE(std::string(".!?").find(text.back()), std::string::npos) << "the last sentence is not finished";
        std::string words = text;
        for (char& ch : words)
            if (ch == '/') ch = ' ';
        std::string previous;
        for (size_t start = 0; start < words.size();) {
            const size_t end = std::min(words.find(' ', start), words.size());
            const std::string word = words.substr(start, end - start);
            start = end + 1;
            if (word.empty()) continue;
            const bool capital = std::isupper(static_cast<unsigned char>(word[0])) != 0;
            const bool ended = previous.empty() || std::string(".!?:").find(previous.back()) != std::string::npos;
            const std::string bare = word.substr(0, word.find_last_not_of(".!?:,;") + 1);
            EXPECT_TRUE(!capital || ended || names.count(bare))
                << "\"" << word << "\" follows \"" << previous << "\" without a full stop";
            previous = word;
        }
    }
}
