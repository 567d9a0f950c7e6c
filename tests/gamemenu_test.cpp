// The in-game menu and the save and load dialogs, driven by held keys pass by pass.
#include <SDL_mixer.h>

#include <filesystem>
#include <functional>
#include <map>

#include "render/quit.h"
#include "screens_stage.h"
#include "shell/shell.h"

namespace {

using GameMenu = ScreenStage;

// Top left corners of the bars, indexed by item number. Entry 0 is a filler, so item 1 sits at
// index 1 and 0 is free to mean that nothing is lit.
constexpr COORD MENU_BARS[7] = {{0, 0}, {305, 135}, {305, 151}, {305, 183}, {305, 199}, {305, 295}, {305, 319}};
constexpr COORD DIALOG_BARS[5] = {{0, 0}, {226, 216}, {226, 242}, {226, 268}, {320, 280}};
// Each name starts 4 px right of and 4 px below its bar: bar 1 at (226, 216), name 1 at (230,
// 220).
constexpr COORD SLOT_NAMES[4] = {{0, 0}, {230, 220}, {230, 246}, {230, 272}};

// The menu item or dialog item whose bar is lit (0 when none, -1 when several).
int32_t litBar(const COORD* bars, int32_t count, int32_t dx) {
    // Probes one pixel inside each bar. A second lit bar turns the result into -1, and since -1 is
    // non-zero too, a third one leaves it there instead of naming an item.
    int32_t lit = 0;
    for (int32_t k = 1; k <= count; k++)
        if (shown(bars[k].X + dx, bars[k].Y + 8) == STAGE_HIGHLIGHT_SHOWN) lit = lit ? -1 : k;
    return lit;
}
int32_t litMenuItem() { return litBar(MENU_BARS, 6, 4); }
int32_t litDialogItem() {
    // Bar 4 overlaps the right end of bar 3, so it is looked at beyond bar 3's end.
    if (shown(440, 290) == STAGE_HIGHLIGHT_SHOWN) return litBar(DIALOG_BARS, 3, 4) ? -1 : 4;
    return litBar(DIALOG_BARS, 3, 4);
}

TEST_F(GameMenu, KeysHeldFromTheStartActOnTheSixteenthPass) {
    struct Case {
        const char* what;
        int key;
        int32_t result;
    } cases[] = {{"Esc", Key::Esc, 0}, {"Enter", Key::Enter, 1}, {"Space", Key::Space, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headlessReset();
        int32_t result = -1;
        ASSERT_TRUE(play({hold(100, {c.key})}, 100, [&] { result = GAMEMENU(); }));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(headlessFrame(), 15);  // the acting pass shows no frame
    }
}

TEST_F(GameMenu, HighlightWrapsBothWays) {
    struct Case {
        int key;
        // A held key moves the bar on pass 16 and then every 8 passes, and each move shows one
        // frame later. With Down, frame 16 still has item 1, frame 17 has item 2, frame 25 item 3,
        // and frame 57 is back at 1 after item 6.
        std::map<int64_t, int32_t> lit;  // frame: item lit on it
    } cases[] = {
        {Key::Down, {{1, 1}, {16, 1}, {17, 2}, {24, 2}, {25, 3}, {49, 6}, {57, 1}}},
        {Key::Up, {{16, 1}, {17, 6}, {25, 5}, {57, 1}, {65, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        headlessReset();
        std::map<int64_t, int32_t> seen;
        // The arrow keys never leave the menu, so play runs through its 70 frames and returns
        // false. The hook notes the lit item while each frame is on screen.
        EXPECT_FALSE(play({hold(100, {c.key})}, 70, [] { GAMEMENU(); }, [&](int64_t f) { seen[f] = litMenuItem(); }));
        for (auto [frame, item] : c.lit) EXPECT_EQ(seen[frame], item) << "frame " << frame;
    }
}

TEST_F(GameMenu, ItemsGiveTheirResults) {
    for (int32_t item = 1; item <= 6; item++) {
        SCOPED_TRACE(item);
        headlessReset();
        // Sixteen idle passes use up the opening wait, so the first key acts at once. A tap is one
        // pass of Down and 8 idle ones, which lets the next key act at once too: item 3 gets Enter
        // after 16 + 2 * 9 = 34 passes.
        std::vector<DemoStep> demo = {hold(16)};
        for (int32_t k = 1; k < item; k++) tap(demo, Key::Down, 8);
        demo.push_back(hold(1, {Key::Enter}));
        int32_t result = -1;
        ASSERT_TRUE(play(demo, 200, [&] { result = GAMEMENU(); }));
        // The last item returns 0, the same as leaving with Esc.
        EXPECT_EQ(result, item == 6 ? 0 : item);
    }
}

TEST_F(GameMenu, SwatchShowsTheGoalColourUnmasked) {
    struct Case {
        int32_t red, green, blue;
        // The levels are shifted into place unmasked and the full alpha is combined without a
        // carry. For {288, 32, 0}, 288 is 0x120: its 0x20 stays in the red byte and its 0x100
        // lands in alpha, which is 0xFF already.
        uint32_t colour;
    } cases[] = {
        {32, 64, 96, 0xFF204060u}, {0, 256, 0, 0xFF010000u},  // green 256 spills into red
        {0, 0, 256, 0xFF000100u}, {256, 0, 0, 0xFF000000u},   // red 256 spills into the alpha byte
        {288, 32, 0, 0xFF202000u}, {0, 0, 0, 0xFF000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.red << " " << c.green << " " << c.blue);
        headlessReset();
        BASERED = c.red;
        BASEGRN = c.green;
        BASEBLU = c.blue;
        ASSERT_TRUE(play({hold(100, {Key::Esc})}, 100, [] { GAMEMENU(); }));
        // The swatch is painted into the menu picture itself, so it can be read after the menu has
        // closed. It spans 53 by 53 px from (40, 156) to (92, 208) without its four corner pixels;
        // the probes are its centre and pixels right beside corners.
        for (COORD at : {COORD{41, 156}, COORD{66, 182}, COORD{92, 207}, COORD{40, 157}})
            EXPECT_EQ(readPixel(GAMEMENUIMG, at.X, at.Y), c.colour) << at.X << "," << at.Y;
        for (COORD corner : {COORD{40, 156}, COORD{92, 156}, COORD{40, 208}, COORD{92, 208}})
            EXPECT_EQ(readPixel(GAMEMENUIMG, corner.X, corner.Y), 0u) << corner.X << "," << corner.Y;
        EXPECT_EQ(readPixel(GAMEMENUIMG, 93, 182), 0xFF000000u);  // the picture beside the swatch
    }
}

TEST_F(GameMenu, SaveDialogWritesTheChosenSlot) {
    LEVELNAME = "Second Level";
    LEVFILENAME = "lev/two.lvl";
    SETTING.SAVEGAME[1] = {"lev/old.lvl", "Old Game"};
    SETTING.SAVEGAME[3] = {"lev/three.lvl", "Third"};
    int32_t PIPPLE = 0, TICKER = 0;
    bool title = false, thirdName = false, emptySlot = true;
    // Enter held from the start chooses slot 1 on the 9th pass; the acting pass shows no frame.
    ASSERT_TRUE(play({hold(50, {Key::Enter})}, 50, [&] { SAVEDIALOG(PIPPLE, TICKER); }, [&](int64_t f) {
        // The dialog can be looked at only while it is open, so the hook stores what frame 1 shows
        // and the checks follow after play returns.
        if (f != 1) return;
        title = shows(320, 188, 399, 195, 0xFFFFFFu);
        thirdName = shows(SLOT_NAMES[3].X, SLOT_NAMES[3].Y, SLOT_NAMES[3].X + 39, SLOT_NAMES[3].Y + 7, 0x808080u);
        emptySlot = !shows(SLOT_NAMES[2].X, SLOT_NAMES[2].Y, SLOT_NAMES[2].X + 63, SLOT_NAMES[2].Y + 7, 0x808080u);
    }));
    EXPECT_EQ(headlessFrame(), 8);
    EXPECT_EQ(PIPPLE, 1);
    EXPECT_TRUE(title);
    EXPECT_TRUE(thirdName);
    EXPECT_TRUE(emptySlot);
    EXPECT_EQ(SETTING.SAVEGAME[1].LEVELNAME, "Second Level");
    EXPECT_EQ(SETTING.SAVEGAME[1].LEVELFILE, "lev/two.lvl");
    // In the file a slot's name comes before its level file, the reverse of the SAVEGAME
    // initialisers above. The empty slot 2 still takes two lines, so slot 3 keeps its place.
    const std::vector<std::string> expected = {"0", "0", "0", "0", "0", "Second Level", "lev/two.lvl",
                                               "", "", "Third", "lev/three.lvl"};
    EXPECT_EQ(settingsFileLines(), expected);
}

TEST_F(GameMenu, UpFromTheFirstSlotLeavesWithoutSaving) {
    LEVELNAME = "Level";
    LEVFILENAME = "lev/one.lvl";
    int32_t PIPPLE = 0, TICKER = 0;
    std::map<int64_t, int32_t> lit;
    // Up acts on pass 9 and is then let go, so it makes a single move, which wraps from item 1 to
    // item 4 and shows on frame 10. The idle passes let the wait after that move run out before
    // Enter.
    ASSERT_TRUE(play({hold(9, {Key::Up}), hold(10), hold(1, {Key::Enter})}, 100, [&] { SAVEDIALOG(PIPPLE, TICKER); },
                     [&](int64_t f) { lit[f] = litDialogItem(); }));
    EXPECT_EQ(lit[1], 1);
    EXPECT_EQ(lit[9], 1);
    EXPECT_EQ(lit[10], 4);
    EXPECT_EQ(PIPPLE, 4);
    EXPECT_EQ(SETTING.SAVEGAME[1].LEVELFILE, "");
    EXPECT_FALSE(std::filesystem::exists("kobla.cfg"));
}

TEST_F(GameMenu, LoadDialogTakesOnlyASlotThatHoldsAGame) {
    SETTING.SAVEGAME[2] = {"lev/two.lvl", "Two"};
    struct Case {
        const char* what;
        int32_t downs;  // moves from slot 1 before Enter
        const char* next;
        int32_t result;
    } cases[] = {{"a saved game", 1, "lev/two.lvl", 1}, {"the fourth item", 3, "lev/next.lvl", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headlessReset();
        // Put back by hand, so that the load in the first case can't pass for a result of the
        // second.
        GAMERESULT = 0;
        FADEDIR = 0;
        LEVELDATA[15] = "lev/next.lvl";
        int32_t PIPPLE = 0, TICKER = 0;
        // Enter on the empty first slot only clicks; the dialog stays open.
        std::vector<DemoStep> demo = {hold(12, {Key::Enter}), hold(8)};
        for (int32_t k = 0; k < c.downs; k++) tap(demo, Key::Down, 8);
        demo.push_back(hold(1, {Key::Enter}));
        ASSERT_TRUE(play(demo, 200, [&] { LOADDIALOG(PIPPLE, TICKER); }));
        // 12 + 8 passes, then 9 for each tap: with one move Enter acts on pass 30, after 29
        // frames; with three, on pass 48, after 47.
        EXPECT_EQ(headlessFrame(), 20 + 9 * c.downs);  // open until the Enter after the moves
        EXPECT_EQ(LEVELDATA[15], c.next);
        EXPECT_EQ(GAMERESULT, c.result);
        EXPECT_EQ(FADEDIR, c.result == 1 ? 8 : 0);
    }
}

TEST_F(GameMenu, MusicIsPausedUntilTheGameGoesOn) {
    AudioOn audio;
    ASSERT_TRUE(audio.opened);
    musicLoad("snd/mus/kobla01.ogg");
    ASSERT_NE(MUSICA, nullptr) << "the game folder has no title music";
    musicPlay();
    SETTING.SAVEGAME[1] = {"lev/one.lvl", "One"};
    LEVELNAME = "One";  // what the save dialog writes into slot 1 again
    LEVFILENAME = "lev/one.lvl";
    int32_t PIPPLE = 0, TICKER = 0;
    struct Case {
        const char* what;
        std::vector<DemoStep> keys;
        std::function<void()> run;
        bool pausedAfter;
    } cases[] = {
        {"menu left with Esc", {hold(16), hold(1, {Key::Esc})}, [] { GAMEMENU(); }, false},
        {"menu left by its last item", {hold(16, {Key::Up}), hold(8), hold(1, {Key::Enter})}, [] { GAMEMENU(); },
         false},
        {"menu item chosen", {hold(16), hold(1, {Key::Enter})}, [] { GAMEMENU(); }, true},
        {"save dialog", {hold(8), hold(1, {Key::Enter})}, [&] { SAVEDIALOG(PIPPLE, TICKER); }, false},
        {"load dialog left by its fourth item", {hold(8), hold(1, {Key::Up}), hold(8), hold(1, {Key::Enter})},
         [&] { LOADDIALOG(PIPPLE, TICKER); }, false},
        {"load dialog loading", {hold(8), hold(1, {Key::Enter})}, [&] { LOADDIALOG(PIPPLE, TICKER); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headlessReset();
        // An earlier case may have let the music go on, so each one starts from a paused state.
        musicPause();
        bool pausedWhileOpen = true;
        // A single frame with the music running makes the flag false for good.
        ASSERT_TRUE(play(c.keys, 200, c.run, [&](int64_t) { pausedWhileOpen = pausedWhileOpen && Mix_PausedMusic(); }));
        EXPECT_TRUE(pausedWhileOpen);
        EXPECT_EQ(Mix_PausedMusic() != 0, c.pausedAfter);
    }
}

TEST_F(GameMenu, ClosingTheWindowQuitsToTheTitleWithoutSaving) {
    LEVELNAME = "Level";
    LEVFILENAME = "lev/one.lvl";
    SETTING.SAVEGAME[1] = {"lev/two.lvl", "Two"};
    int32_t PIPPLE = 0, TICKER = 0;
    // The request comes while frame 3 is up; the menu or dialog must notice it on its next pass
    // and leave without showing a fourth frame.
    auto quitOnFrame3 = [](int64_t f) {
        if (f == 3) requestQuit();
    };
    int32_t result = -1;
    ASSERT_TRUE(play({}, 100, [&] { result = GAMEMENU(); }, quitOnFrame3));
    // Closing the window gives the same result as choosing item 5.
    EXPECT_EQ(result, 5);
    EXPECT_EQ(headlessFrame(), 3);
    for (auto dialog : {SAVEDIALOG, LOADDIALOG}) {
        headlessReset();
        GAMERESULT = 0;
        ASSERT_TRUE(play({}, 100, [&] { dialog(PIPPLE, TICKER); }, quitOnFrame3));
        // The same value as leaving by the fourth item, so a quit takes the path on which nothing
        // is saved or loaded.
        EXPECT_EQ(PIPPLE, 4);
        EXPECT_EQ(headlessFrame(), 3);
    }
    EXPECT_EQ(GAMERESULT, 0);
    EXPECT_EQ(SETTING.SAVEGAME[1].LEVELFILE, "lev/two.lvl");
    EXPECT_FALSE(std::filesystem::exists("kobla.cfg"));
}

}  // namespace
