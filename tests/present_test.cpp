// The present paths under a real X display: the pixels the display shows are the headless page, scaled and letterboxed.
#include <gtest/gtest.h>

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

#include "platform/present.h"
#include "render/draw.h"
#include "run_command.h"
#include "scratch_dir.h"

namespace {

// A frame of level one as the headless game draws it, from kobla-replay's picture of frame 90.
Image levelOnePage(const std::string& file) {
    Image page;
    const CommandRun run = runCommand("cd '" KOBLA_GAME_DIR "' && ./kobla-replay --shot 90:'" + file +
                                      "' --frames 90 lev/one.lvl '" KOBLA_SOURCE_DIR "/assets/demos/one.demo' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    page.width = SCREEN_WIDTH;
    page.height = SCREEN_HEIGHT;
    page.pixels.assign(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT, 0);
    loadBitmap(file, &page);
    return page;
}

// What the X display shows of the window, 0xRRGGBB a pixel.
std::vector<uint32_t> shownPixels(SDL_Window* window, int w, int h) {
    std::vector<uint32_t> pixels;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return pixels;
    XSync(wm.info.x11.display, False);
    XImage* image = XGetImage(wm.info.x11.display, wm.info.x11.window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}

class PresentedPixels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (ctest runs this under Xvfb as present-xvfb)";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "not an X display";
        video_ = true;
    }
    void TearDown() override {
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

private:
    bool video_ = false;
};

TEST_F(PresentedPixels, EveryPathShowsThePageScaledAndLetterboxed) {
    ScratchDir scratch;
    const Image page = levelOnePage(scratch.file("page.bmp"));
    struct Case {
        int w, h;  // the window
        int scale, left, top;  // where the page goes
    } cases[] = {{640, 480, 1, 0, 0}, {1280, 960, 2, 0, 0}, {1000, 700, 1, 180, 110}, {1300, 1000, 2, 10, 20}};
    for (const char* path : {"texture", "surface"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(path) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
            // opened at 1x and resized before the pages that count, as a player resizes it
            SDL_Window* window = SDL_CreateWindow("kobla-test", 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, SDL_WINDOW_RESIZABLE);
            ASSERT_NE(window, nullptr) << SDL_GetError();
            Presenter presenter;
            ASSERT_TRUE(presenter.open(window, path)) << SDL_GetError();
            EXPECT_EQ(presenter.path(), std::string(path) == "texture" ? PresentPath::Texture : PresentPath::Surface);
            presenter.present(page);
            SDL_SetWindowSize(window, c.w, c.h);
            for (int i = 0; i < 3; ++i) {  // the window is mapped, and the last page is the one shown
                presenter.present(page);
                SDL_PumpEvents();
                SDL_Delay(50);
            }
            const std::vector<uint32_t> shown = shownPixels(window, c.w, c.h);
            ASSERT_EQ(shown.size(), size_t(c.w) * size_t(c.h));
            int64_t wrong = 0, firstWrong = -1;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const int px = (x - c.left) / c.scale, py = (y - c.top) / c.scale;
                    const bool inside = x >= c.left && y >= c.top && px < SCREEN_WIDTH && py < SCREEN_HEIGHT;
                    const uint32_t want = inside ? page.pixels[size_t(py) * SCREEN_WIDTH + size_t(px)] & 0xFFFFFFu : 0;
                    if (shown[size_t(y) * size_t(c.w) + size_t(x)] != want && wrong++ == 0) firstWrong = y * c.w + x;
                }
            EXPECT_EQ(wrong, 0) << "first at (" << firstWrong % c.w << ", " << firstWrong / c.w << "), "
                                << presenter.description();
            presenter.close();
            SDL_DestroyWindow(window);
        }
}

}  // namespace
