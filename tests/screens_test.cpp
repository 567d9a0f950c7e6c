// The title menu, the help screen and the settings screen, driven by held keys pass by pass.
#include <SDL_mixer.h>

#include <functional>
#include <map>

#include "render/quit.h"
#include "screens_stage.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

using Screens = ScreenStage;

constexpr int32_t TITLE_TEXT_Y[5] = {0, 320, 340, 360, 400};
constexpr int32_t TITLE_CURSOR_Y[5] = {0, 308, 328, 348, 388};

// The title item whose text is white, and the item the cursor stands beside (0 when none or unclear).
struct TitleLook {
    int32_t lit = 0;
    int32_t cursor = 0;
};
TitleLook lookAtTitle() {
    TitleLook look;
    for (int32_t k = 1; k <= 4; k++) {
        if (shows(280, TITLE_TEXT_Y[k], 350, TITLE_TEXT_Y[k] + 7, 0xFFFFFFu)) look.lit = look.lit ? -1 : k;
        if (shown(250, TITLE_CURSOR_Y[k] + 16) == (STAGE_MENU_CURSOR & 0xFFFFFFu))
            look.cursor = look.cursor ? -1 : k;
    }
    return look;
}

// The centre row of the help screen's scroll indicator, -1 when none is shown.
int32_t indicatorRow() {
    int32_t top = -1, bottom = -1;
    for (int32_t y = 0; y < 480; y++)
        if (shown(613, y) == 0xFFFFFFu) {
            if (top < 0) top = y;
            bottom = y;
        }
    return top < 0 ? -1 : (top + bottom) / 2;
}

TEST_F(Screens, TitleCursorWrapsBothWays) {
    struct Case {
        const char* what;
        int key;
        int32_t presses;
        int32_t chosen;
    } cases[] = {
        {"Up from Play", Key::Up, 1, 4},      {"Up twice", Key::Up, 2, 3},
        {"Down four times", Key::Down, 4, 1}, {"Down five times", Key::Down, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headlessReset();
        std::vector<DemoStep> demo;
        for (int32_t k = 0; k < c.presses; k++) tap(demo, c.key, 8);  // one move every 9 passes
        const int32_t enterPass = 9 * c.presses + 1;
        demo.push_back(hold(1, {Key::Enter}));
        std::map<int64_t, TitleLook> looks;
        int32_t result = 0;
        ASSERT_TRUE(play(demo, 200, [&] { result = MENUSCREEN(); }, [&](int64_t f) { looks[f] = lookAtTitle(); }));
        EXPECT_EQ(result, c.chosen);
        EXPECT_EQ(looks[1].lit, 1);  // every showing starts on Play
        EXPECT_EQ(looks[enterPass].lit, c.chosen);
        EXPECT_EQ(looks[enterPass].cursor, c.chosen);
    }
}

TEST_F(Screens, TitleEscQuitsAfterTheFadeAtEveryDetail) {
    for (int32_t detail : {0, 1, 2}) {
        SCOPED_TRACE(detail);
        headlessReset();
        SETTING.BGDETAIL = detail;
        uint32_t firstFrame = 0, clearFrame = 0;
        int32_t result = 0;
        // The fade in ends after pass 32; Esc on pass 40 starts a fade out that is black after pass 72.
        ASSERT_TRUE(play({hold(39), hold(1, {Key::Esc})}, 200, [&] { result = MENUSCREEN(); }, [&](int64_t f) {
            if (f == 1) firstFrame = shown(10, 10);
            if (f == 40) clearFrame = shown(10, 10);
        }));
        EXPECT_EQ(result, 4);
        EXPECT_EQ(headlessFrame(), 72);
        EXPECT_EQ(clearFrame, STAGE_EMPTY);
        if (detail == 0)
            EXPECT_EQ(firstFrame, STAGE_EMPTY);
        else
            EXPECT_LT(firstFrame >> 16, 0x20u) << std::hex << firstFrame;  // nearly black
    }
}

TEST_F(Screens, TitleMusicFadesOutOnlyForPlayOrQuitByEnter) {
    AudioOn audio;
    ASSERT_TRUE(audio.opened);
    struct Case {
        const char* what;
        int move;  // one press before the choice, 0 for none
        int choose;
        int32_t result;
        bool fadingOut;
    } cases[] = {
        {"Enter on Play", 0, Key::Enter, 1, true},   {"Space on Quit", Key::Up, Key::Space, 4, true},
        {"Esc", 0, Key::Esc, 4, false},              {"Esc on Play after Enter", 0, 0, 4, true},
        {"Enter on Help", Key::Down, Key::Enter, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headlessReset();
        musicFree();
        std::vector<DemoStep> demo = {hold(1), hold(9)};
        if (c.move) demo[0].keys = {c.move};
        if (c.choose)
            demo.push_back(hold(1, {c.choose}));
        else  // Enter chooses Play and fades the music; Esc then replaces the choice, not the fade
            demo.insert(demo.end(), {hold(1, {Key::Enter}), hold(1, {Key::Esc})});
        int32_t result = 0;
        ASSERT_TRUE(play(demo, 200, [&] { result = MENUSCREEN(); }));
        EXPECT_EQ(result, c.result);
        ASSERT_NE(MUSICA, nullptr);
        // A fade-out begun early in the title's fade-in may already have run its course: the mixer
        // shortens it in proportion, and how far the fade-in got depends on the audio thread.
        bool fadedOrFading = Mix_FadingMusic() == MIX_FADING_OUT || !Mix_PlayingMusic();
        EXPECT_EQ(fadedOrFading, c.fadingOut);
        if (!c.fadingOut) {
            EXPECT_TRUE(musicPlayingOrFading());
        }
    }
}

TEST_F(Screens, TitleKeepsMusicThatIsAlreadyPlaying) {
    AudioOn audio;
    ASSERT_TRUE(audio.opened);
    musicLoad("snd/mus/kobla01.ogg");
    ASSERT_NE(MUSICA, nullptr) << "the game folder has no title music";
    musicPlay();
    _Mix_Music* const playing = MUSICA;
    ASSERT_TRUE(play({hold(1, {Key::Esc})}, 200, [] { MENUSCREEN(); }));
    EXPECT_EQ(MUSICA, playing);
    EXPECT_EQ(Mix_FadingMusic(), MIX_NO_FADING);  // not loaded again and faded in
    EXPECT_TRUE(Mix_PlayingMusic());
}

TEST_F(Screens, HeldEnterCarriesFromTheTitleIntoHelpAndBack) {
    int32_t first = 0, second = 0;
    int64_t titleFrames = 0, helpFrames = 0;
    ASSERT_TRUE(play({hold(1, {Key::Down}), hold(9), hold(1000, {Key::Enter})}, 500, [&] {
        first = MENUSCREEN();
        titleFrames = headlessFrame();
        HELPSCREEN();
        helpFrames = headlessFrame() - titleFrames;
        second = MENUSCREEN();
    }));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(helpFrames, 1);                                  // closed after its first pass
    EXPECT_EQ(second, 1);                                      // Play, the item every showing starts on
    EXPECT_EQ(headlessFrame() - titleFrames - helpFrames, 2);  // after its second pass
}

TEST_F(Screens, HelpScrollsWithinItsPicture) {
    // The indicator sits at scroll / 1520 * 350 + 36. It is drawn after the keys and before the
    // clamp, so the last pass with a key held may show it past the end.
    struct Case {
        const char* what;
        std::vector<DemoStep> keys;
        int32_t heldRow;      // on the last pass with the keys held
        int32_t releasedRow;  // on the pass after
    } cases[] = {
        {"Down 10 passes", {hold(10, {Key::Down})}, 45, 45},
        {"Up at the top", {hold(5, {Key::Up})}, 36, 36},
        {"Page Down 47 passes", {hold(47, {Key::PageDown})}, 382, 382},
        {"Page Down 48 passes reaches the end", {hold(48, {Key::PageDown})}, 390, 386},
        {"Page Down held on", {hold(60, {Key::PageDown})}, 386, 386},
        {"Page Down 10, Page Up 3", {hold(10, {Key::PageDown}), hold(3, {Key::PageUp})}, 88, 88},
        {"Down at the end", {hold(48, {Key::PageDown}), hold(3, {Key::Down})}, 386, 386},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headlessReset();
        std::vector<DemoStep> demo = c.keys;
        int32_t passes = 0;
        for (const DemoStep& s : demo) passes += s.frames;
        demo.push_back(hold(4));
        demo.push_back(hold(1, {Key::Esc}));
        std::map<int64_t, int32_t> rows;
        ASSERT_TRUE(play(demo, 300, [] { HELPSCREEN(); }, [&](int64_t f) { rows[f] = indicatorRow(); }));
        EXPECT_EQ(rows[passes], c.heldRow);
        EXPECT_EQ(rows[passes + 1], c.releasedRow);
    }
}

TEST_F(Screens, SettingsItemsWrapBothWays) {
    // Up from the first item reaches the last, whose Enter leaves the screen.
    bool leaveCursor = false;
    ASSERT_TRUE(play({hold(1, {Key::Up}), hold(9), hold(1, {Key::Enter})}, 100, [] { SETTINGSCREEN(); },
                     [&](int64_t f) {
                         if (f == 5) leaveCursor = shown(475, 420) == (STAGE_MENU_CURSOR & 0xFFFFFFu);
                     }));
    EXPECT_TRUE(leaveCursor);
    EXPECT_EQ(SETTING.FULLSCREEN, 0);

    // Down six times comes back to the first item, full screen.
    headlessReset();
    std::vector<DemoStep> demo;
    for (int k = 0; k < 6; k++) tap(demo, Key::Down, 8);
    bool firstCursor = false;
    demo.push_back(hold(1, {Key::Enter}));
    demo.push_back(hold(9));
    demo.push_back(hold(1, {Key::Esc}));
    ASSERT_TRUE(play(demo, 200, [] { SETTINGSCREEN(); }, [&](int64_t f) {
        if (f == 55) firstCursor = shown(340, 130) == (STAGE_ITEM_CURSOR & 0xFFFFFFu);
    }));
    EXPECT_TRUE(firstCursor);
    EXPECT_EQ(SETTING.FULLSCREEN, 1);
}

TEST_F(Screens, SettingsDetailCyclesAndItsZeroDrawsNoFade) {
    // Enter held on the detail item from pass 40 to 56 acts on passes 40, 48 and 56.
    std::map<int64_t, uint32_t> box, corner;
    ASSERT_TRUE(play({hold(1, {Key::Down}), hold(38), hold(17, {Key::Enter}), hold(13), hold(1, {Key::Esc})}, 200,
                     [] { SETTINGSCREEN(); }, [&](int64_t f) {
                         box[f] = shown(300, 148);
                         corner[f] = shown(10, 10);
                     }));
    EXPECT_EQ(box[40], STAGE_EMPTY);
    EXPECT_EQ(box[41], 0x808080u);
    EXPECT_EQ(box[48], 0x808080u);
    EXPECT_EQ(box[49], 0xFFFFFFu);
    EXPECT_EQ(box[57], STAGE_EMPTY);
    EXPECT_EQ(SETTING.BGDETAIL, 0);
    // Esc on pass 70 starts the fade out in the same pass: 32 passes, darkening nothing at detail 0.
    EXPECT_EQ(headlessFrame(), 101);
    EXPECT_EQ(corner[101], STAGE_EMPTY);
}

TEST_F(Screens, SettingsSpeedFixSetsTheGameDelay) {
    std::map<int64_t, int32_t> delay;
    std::vector<DemoStep> demo;
    tap(demo, Key::Down, 8);
    tap(demo, Key::Down, 9);                // pass 10
    tap(demo, Key::Enter, 9);               // pass 20
    tap(demo, Key::Space, 9);               // pass 30
    demo.push_back(hold(1, {Key::Esc}));    // pass 40
    ASSERT_TRUE(play(demo, 200, [] { SETTINGSCREEN(); }, [&](int64_t f) { delay[f] = GAMEDELAY; }));
    EXPECT_EQ(delay[19], 10);
    EXPECT_EQ(delay[20], 1);
    EXPECT_EQ(delay[29], 1);
    EXPECT_EQ(delay[30], 10);
    EXPECT_EQ(SETTING.SPEEDFIX, 0);
}

TEST_F(Screens, SettingsVolumesStopAtTheirEndsWithoutAClick) {
    AudioOn audio;
    ASSERT_TRUE(audio.opened);
    ASSERT_NE(CLICKSOUND, nullptr);
    struct Case {
        int32_t item;
        int32_t start;
        int key;
        int32_t passes;
        int32_t end;
        bool click;
    } cases[] = {
        {4, 128, Key::Right, 10, 128, false}, {5, 0, Key::Left, 10, 0, false}, {4, 100, Key::Left, 5, 95, true},
        {5, 120, Key::Right, 10, 128, true},  {4, 127, Key::Right, 3, 128, true}, {5, 3, Key::Left, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " from " << c.start);
        Mix_HaltChannel(-1);
        headlessReset();
        SETTING.SVOLUME = c.item == 4 ? c.start : 64;
        SETTING.MVOLUME = c.item == 5 ? c.start : 64;
        std::vector<DemoStep> demo;
        for (int32_t k = 1; k < c.item; k++) tap(demo, Key::Down, 8);  // on the item after pass 9 * item - 17
        demo.push_back(hold(c.passes, {c.key}));
        demo.push_back(hold(1, {Key::Esc}));
        bool clicked = false;
        ASSERT_TRUE(play(demo, 200, [] { SETTINGSCREEN(); }, [&](int64_t) {
            clicked = clicked || channelPlaying(CLICKCHANNEL);
        }));
        EXPECT_EQ(c.item == 4 ? SETTING.SVOLUME : SETTING.MVOLUME, c.end);
        EXPECT_EQ(c.item == 4 ? SETTING.MVOLUME : SETTING.SVOLUME, 64);
        EXPECT_EQ(clicked, c.click);
    }
}

TEST_F(Screens, SettingsEscAfterAVolumeChangeWritesTheFile) {
    SETTING = SETTINGS{};
    SETTING.BGDETAIL = 2;
    SETTING.SVOLUME = 64;
    SETTING.MVOLUME = 100;
    SETTING.SAVEGAME[2] = {"lev/two.lvl", "Two"};
    std::vector<DemoStep> demo;
    for (int k = 0; k < 3; k++) tap(demo, Key::Down, 8);
    demo.push_back(hold(4, {Key::Left}));
    demo.push_back(hold(1, {Key::Esc}));
    ASSERT_TRUE(play(demo, 200, [] { SETTINGSCREEN(); }));
    const std::vector<std::string> expected = {"0", "2", "0", "60", "100", "", "", "Two", "lev/two.lvl", "", ""};
    EXPECT_EQ(settingsFileLines(), expected);
}

TEST_F(Screens, ClosingTheWindowLeavesEveryScreen) {
    struct Case {
        const char* what;
        std::function<void()> run;
        int64_t frames;  // the request comes after frame 40; the fade in is over by then
    } cases[] = {
        {"title", [] { EXPECT_EQ(MENUSCREEN(), 4); }, 73},  // its fade steps before it looks at keys
        {"help", [] { HELPSCREEN(); }, 72},
        {"settings", [] { SETTINGSCREEN(); }, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headlessReset();  // also forgets the request
        ASSERT_TRUE(play({}, 100, c.run, [](int64_t f) {
            if (f == 40) requestQuit();
        }));
        EXPECT_EQ(headlessFrame(), c.frames);
    }
    EXPECT_EQ(settingsFileLines().size(), 11u);  // the settings screen saved on its way out
}

TEST_F(Screens, EscThatLeftAScreenQuitsTheTitleOnlyWhenPressedAgain) {
    struct Case {
        const char* what;
        std::function<void()> run;
    } cases[] = {{"help", [] { HELPSCREEN(); }}, {"settings", [] { SETTINGSCREEN(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headlessReset();
        int32_t result = 0;
        int64_t left = 0;
        ASSERT_TRUE(play({hold(100, {Key::Esc}), hold(5), hold(1, {Key::Esc})}, 300, [&] {
            c.run();
            left = headlessFrame();
            result = MENUSCREEN();
        }));
        EXPECT_LT(left, 100) << "the screen left while Esc was held";
        EXPECT_EQ(result, 4);
        EXPECT_GT(headlessFrame(), 106) << "the title quit on the Esc still held, not on the new press";
    }
}

}  // namespace
