// A save that fails is told: "Could not save: <reason>" on the screen after the save dialog and the
// settings screen, and on standard error, with the old file left as it was.
#include <filesystem>
#include <functional>
#include <string>

#include "screens_stage.h"
#include "shell/shell.h"

namespace {

using SaveMessage = ScreenStage;

// Whether the visible page shows text in white on black anywhere in its rows y..y+7.
bool showsText(const std::string& text, int32_t y) {
    Image* wanted = createImage(static_cast<int32_t>(text.size()) * 8, 8, 0xFF000000u);
    drawText(wanted, 0, 0, text, 0xFFFFFFFFu);
    bool found = false;
    for (int32_t x = 0; x + wanted->width <= 640 && !found; ++x) {
        found = true;
        for (int32_t row = 0; row < 8 && found; ++row)
            for (int32_t col = 0; col < wanted->width && found; ++col)
                found = shown(x + col, y + row) == (readPixel(wanted, col, row) & 0xFFFFFFu);
    }
    destroyImage(wanted);
    return found;
}

}  // namespace

TEST_F(SaveMessage, FailedSavesAreToldOnTheScreen) {
    struct Case {
        const char* what;
        std::vector<DemoStep> demo;
        std::function<void()> body;
    } cases[] = {
        {"save dialog", {hold(50, {Key::Enter})}, [] {
             int32_t PIPPLE = 0, TICKER = 0;
             SAVEDIALOG(PIPPLE, TICKER);
         }},
        {"settings screen", {hold(5), hold(1, {Key::Esc})}, [] { SETTINGSCREEN(); }},
    };
    const std::string message = "Could not save: kobla.cfg cannot be read (not a regular file)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headlessReset();
        std::filesystem::create_directory("kobla.cfg");  // a settings file that is no file
        LEVELNAME = "Second Level";
        LEVFILENAME = "lev/two.lvl";
        int64_t toldOn = 0, frames = 0;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(play(c.demo, 300, c.body, [&](int64_t f) {
            if (toldOn == 0 && showsText(message, 236)) toldOn = f;
            frames = f;
        }));
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(toldOn, 0) << "the message was never on the screen";
        EXPECT_EQ(toldOn, frames) << "the message is the last page shown, and stays for its time";
        EXPECT_NE(told.find("kobla: could not save kobla.cfg: kobla.cfg cannot be read (not a regular file)\n"),
                  std::string::npos)
            << told;
        EXPECT_TRUE(std::filesystem::is_directory("kobla.cfg"));
        std::filesystem::remove("kobla.cfg");
    }
}
