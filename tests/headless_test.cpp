// The headless driver: demo files, demo keys frame by frame, the virtual clock, sleeps, the frame hook, image files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "png_read.h"
#include "render/draw.h"
#include "scratch_dir.h"

namespace {

// Starts each test at frame 0 and clock 0 without a frame hook. showPage ends a frame: it moves
// the virtual clock and the demo on and calls the hook, so keys read before it belong to the frame
// still being computed. The clock is virtual, so the tests can demand definite times instead of
// allowing for a slow machine.
class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        initDrawing();
        headlessReset();
    }
};

TEST_F(Headless, DemoTextParsesCountsAndKeys) {
    std::vector<DemoStep> steps;
    std::string error;
    // The text has a comment on its own line and one behind a step, a blank line, a carriage
    // return, a capital letter and blanks around a plus. None of these makes a step or an error,
    // so six steps remain.
    ASSERT_TRUE(parseDemo("# a walk and a jump\n40 right\n\n1 right+ctrl   # jump\r\n25 none\n3 Down\n"
                          "2 left + space+shift\n1 esc+enter+pageup+pagedown+up\n",
                          steps, error))
        << error;
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].frames, 40);
    EXPECT_EQ(steps[0].keys, std::vector<int>{Key::Right});
    EXPECT_EQ(steps[1].keys, (std::vector<int>{Key::Right, Key::Ctrl}));
    EXPECT_EQ(steps[2].frames, 25);
    EXPECT_TRUE(steps[2].keys.empty());
    EXPECT_EQ(steps[3].keys, std::vector<int>{Key::Down});
    EXPECT_EQ(steps[4].keys, (std::vector<int>{Key::Left, Key::Space, Key::LeftShift}));
    EXPECT_EQ(steps[5].keys, (std::vector<int>{Key::Esc, Key::Enter, Key::PageUp, Key::PageDown, Key::Up}));

    struct Bad { const char* text; const char* error; } bad[] = {
        {"40 right\nright 40\n", "line 2"}, {"1 jump\n", "line 1"}, {"# c\n\n5\n", "line 3"},
        {"-3 left\n", "line 1"}, {"3 left+\n", "line 1"}, {"3left\n", "line 1"},
        {"9999999999 left\n", "line 1"}, {"2 left\n1 none+up\n", "line 2"},
    };
    for (const Bad& b : bad) {
        std::vector<DemoStep> kept = steps;
        error.clear();
        EXPECT_FALSE(parseDemo(b.text, kept, error)) << b.text;
        EXPECT_NE(error.find(b.error), std::string::npos) << b.text << " gave: " << error;
        EXPECT_EQ(kept.size(), steps.size()) << "a bad demo must not change the steps";
    }
}

TEST_F(Headless, DemoFilesNameTheFileInTheirErrors) {
    ScratchDir dir;
    std::vector<DemoStep> steps;
    std::string error;
    // The unknown key is on the second line, and the path must stand in front of that line number.
    const std::string path = dir.write("demo.txt", "2 up\n1 fly\n");
    EXPECT_FALSE(loadDemoFile(path, steps, error));
    EXPECT_NE(error.find(path + ": line 2"), std::string::npos) << error;
    dir.write("demo.txt", "2 up\n");
    EXPECT_TRUE(loadDemoFile(path, steps, error));
    EXPECT_EQ(steps.size(), 1u);
    std::filesystem::remove(path);
    EXPECT_FALSE(loadDemoFile(path, steps, error));
    EXPECT_NE(error.find(path), std::string::npos);
}

TEST_F(Headless, DemoKeysAreHeldFrameByFrameAndPressesBuffered) {
    std::vector<DemoStep> steps;
    std::string error;
    ASSERT_TRUE(parseDemo("2 right\n1 right+ctrl\n0 left\n1 none\n1 ctrl\n", steps, error));
    // The keys of the first step are down at once, before any showPage. The step of 0 frames is
    // passed over, so left is never held and frame 4 is already the one without keys.
    headlessSetDemo(steps);
    // Keys held while each frame is computed, frame 1 first; after the demo nothing is held.
    const char* expected[] = {"R", "R", "RC", "", "C", "", ""};
    for (int f = 0; f < 7; ++f) {
        std::string held = std::string(keyDown(Key::Right) ? "R" : "") + (keyDown(Key::Ctrl) ? "C" : "") +
                           (keyDown(Key::Left) ? "L" : "");
        EXPECT_EQ(held, expected[f]) << "frame " << f + 1;
        showPage();
    }
    EXPECT_EQ(headlessFrame(), 7);
    // Presses: right at frame 1, ctrl at frame 3, ctrl again at frame 5 (it was let go at 4).
    EXPECT_EQ(readKey(), Key::Right);
    EXPECT_EQ(readKey(), Key::Ctrl);
    EXPECT_EQ(readKey(), Key::Ctrl);
    EXPECT_EQ(readKey(), 0);
}

TEST_F(Headless, TheClockAdvancesBySleepsAndFrames) {
    EXPECT_EQ(timerSeconds(), 0.0);
    sleep(10);
    EXPECT_DOUBLE_EQ(timerSeconds(), 0.010);
    showPage();
    EXPECT_DOUBLE_EQ(timerSeconds(), 0.010 + HEADLESS_FRAME_COST_MS / 1000);
    sleep(250);  // nothing buffered: the whole time passes
    // 0.010 + 0.002 + 0.250: a frame counts as 2 ms here, so this and the later sums must change
    // along with HEADLESS_FRAME_COST_MS.
    EXPECT_DOUBLE_EQ(timerSeconds(), 0.262);
    sleep(-1);   // no press can come: gives up after a second of virtual time
    EXPECT_DOUBLE_EQ(timerSeconds(), 1.262);
    sleep(-7);
    EXPECT_DOUBLE_EQ(timerSeconds(), 1.262);

    pushKeyPress(Key::Space);  // a buffered press ends long sleeps at once and stays buffered
    sleep(500);
    sleep(-1);
    EXPECT_DOUBLE_EQ(timerSeconds(), 1.262);
    sleep(50);  // short sleeps pause anyway
    EXPECT_DOUBLE_EQ(timerSeconds(), 1.312);
    // The sleeps saw the press but didn't take it out of the buffer.
    EXPECT_EQ(readKey(), Key::Space);

    headlessReset();
    EXPECT_EQ(timerSeconds(), 0.0);
    EXPECT_EQ(headlessFrame(), 0);
}

TEST_F(Headless, TheFrameHookSeesEveryFrameAndMayStopTheRun) {
    std::vector<int64_t> seen;
    headlessSetFrameHook([&](int64_t frame) {
        seen.push_back(frame);
        if (frame == 3) throw HeadlessStop{};
    });
    int shown = 0;
    try {
        // The hook throws from inside the third showPage, before ++shown is reached, so the count
        // stays at 2 although the hook has seen three frames.
        for (; shown < 10; ++shown) showPage();
    } catch (const HeadlessStop&) {
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3}));
    headlessReset();
    showPage();
    EXPECT_EQ(seen.size(), 3u) << "the reset removes the hook";
}

// ---------------------------------------------------------------------------------------------
// Image files.

Image testPicture() {
    // Each channel follows its own formula, so swapped channels or swapped axes would show up as
    // wrong pixels. With 3 bytes a pixel a row is 37 * 3 = 111 bytes, not a multiple of 4, so a
    // mistake in BMP row padding would show as well. Alpha varies from pixel to pixel, which lets
    // the tests see that it is replaced by 0xFF.
    Image image;
    image.width = 37;
    image.height = 11;
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 37; ++x) image.pixels.push_back(uint32_t(x * y % 256) << 24 | uint32_t(x * 7) << 16 | uint32_t(y * 23) << 8 | uint32_t(x ^ y));
    return image;
}

TEST_F(Headless, PngFilesHoldThePixelsAsRgb) {
    ScratchDir dir;
    const Image image = testPicture();
    ASSERT_TRUE(writeImageFile(image, dir.file("shot.png")));
    const PngRead back = readPng(dir.file("shot.png"));
    ASSERT_TRUE(back.ok);
    EXPECT_FALSE(back.hasAlpha) << "a page's alpha byte means nothing on screen";
    ASSERT_EQ(back.width, 37);
    ASSERT_EQ(back.height, 11);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        ASSERT_EQ(back.pixels[i], image.pixels[i] | 0xFF000000) << "pixel " << i;
}

TEST_F(Headless, BmpFilesReadBackThroughLoadBitmap) {
    ScratchDir dir;
    const Image image = testPicture();
    ASSERT_TRUE(writeImageFile(image, dir.file("shot.bmp")));
    // loadBitmap fills an image that exists already, here one of the picture's own size, and the
    // test has to free it.
    Image* back = createImage(37, 11, 0);
    loadBitmap(dir.file("shot.bmp"), back);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        ASSERT_EQ(back->pixels[i], image.pixels[i] | 0xFF000000) << "pixel " << i;
    destroyImage(back);
    Image empty;
    // A picture without pixels and a folder that doesn't exist must both come back as false, not
    // as an exception.
    EXPECT_FALSE(writeImageFile(empty, dir.file("empty.png")));
    EXPECT_FALSE(writeImageFile(image, "/nonexistent-folder/shot.png"));
}

}  // namespace
