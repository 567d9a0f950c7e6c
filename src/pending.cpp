// Temporary weak placeholders so that the engine links while its areas are being written.
// Each real definition overrides its placeholder; this file goes once every area has landed.
#include <cstdlib>
#include "world/world.h"
#include "world/fields.h"
#include "world/levels.h"
#include "game/game.h"
#include "entities/entities.h"
#include "render/render.h"
#include "render/draw.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "platform/driver.h"
#include "platform/headless.h"

// Gives the engine's functions bodies that do nothing or return a fixed answer, each marked weak
// so that the linker prefers an ordinary definition of the same function. The match is by full
// signature: a definition with different parameter types is another function to the linker, and
// callers of the declared one stay with the body here. A few bodies do real work, such as creating
// and freeing images, because their callers need an object back.
#define W __attribute__((weak))

W bool FieldReader::open(const std::string&) { return false; }
W void FieldReader::openText(std::string t) { data_ = std::move(t); pos_ = 0; }
W void FieldReader::close() {}
W std::string FieldReader::text() { return {}; }
W int32_t FieldReader::number() { return 0; }
// Reports the end whatever openText has stored, so a loop that reads until the end stops before
// its first field.
W bool FieldReader::atEnd() const { return true; }
W long double numberValue(std::string_view) { return 0; }
// With 0 for each number, the script commands find no block, creature or flag to act on, since
// those count from 1.
W int32_t numberField(std::string_view) { return 0; }
W std::string quoteField(const std::string& t) { return t; }

W int32_t LEVELLOAD(const std::string&) { return -1; }
W int32_t LEVELSAVE(const std::string&) { return -1; }

// The result for going back to the title, so the caller is asked neither to restart nor to load
// the next level.
W int32_t GAMELOOP() { return -2; }
W void CHECKMOVEMENTS() {}
W void ANIMATIONTICKER() {}
W void CHECKCOLLISIONS() {}
W int32_t CHECKBLOCKCOLLIDE(int32_t, int32_t, int32_t) { return 0; }
W void COLLIDEEFFECTS() {}
W void BLOCKDUPLICATE(int32_t, int32_t) {}
W void FLIPSWITCHCHECK(int32_t) {}
W void CHECKIFWON() {}
W void PARSESCRIPT(std::string&) {}

W void CHECKENTCOLLISIONS() {}
W void SHOOTAT(int32_t) {}
W void SHRAPNEL(int32_t, int32_t) {}
W void CHECKSPAWNS() {}
W void ENTDUPLICATE(int32_t, int32_t) {}

W void buildBackground() {}
W void DRAWBACKGROUND() {}
W void DRAWFOREGROUND() {}
W void VISEFFECT(int32_t) {}
W void BLOODSPURT(int32_t, int32_t, int32_t) {}
W void PARTSPURT(int32_t) {}
W void particlePass() {}

W void startGame(bool) {}
W void menuLoop() {}
// Does not return: the process ends here with status 0.
W void SHUTDOWNSTUFF() { std::exit(0); }
W void freeGameResources() {}
W void readSettings(const std::string&) {}
W void SAVESETTINGS() {}
W bool writeSettings(const std::string&) { return false; }
W int32_t MENUSCREEN() { return 4; }
W void HELPSCREEN() {}
W void SETTINGSCREEN() {}
// Falls into GAMELOOP's default case, which carries on with the game.
W int32_t GAMEMENU() { return 0; }
W void SAVEDIALOG(int32_t&, int32_t&) {}
W void LOADDIALOG(int32_t&, int32_t&) {}

W void initDrawing() {}
W void openWindow(bool) {}
W void setPages(int, int) {}
W void showPage() {}
// There is no page to hand out; the drawing placeholders below do not touch their target.
W Image* workPage() { return nullptr; }
W Image* visiblePage() { return nullptr; }
W void setWindowTitle(const std::string&) {}
W Image* createImage(int32_t w, int32_t h) { return createImage(w, h, 0xFFFF00FFu); }
// The image comes from new and belongs to the caller until destroyImage. Both sides are widened
// before the multiplication, so the pixel count is not worked out in 32 bits.
W Image* createImage(int32_t w, int32_t h, uint32_t c) {
    auto* i = new Image; i->width = w; i->height = h; i->pixels.assign(size_t(w) * size_t(h), c); return i;
}
// Clears the caller's own pointer through the reference, so a repeated call deletes null, which
// does nothing.
W void destroyImage(Image*& i) { delete i; i = nullptr; }
W void loadBitmap(const std::string&, Image*) {}
W void cutImage(const Image*, int32_t, int32_t, int32_t, int32_t, Image*) {}
W void blit(Image*, double, double, const Image*, BlitMode, int32_t) {}
W void blit(Image*, double, double, const Image*, int32_t, int32_t, int32_t, int32_t, BlitMode, int32_t) {}
W void drawLine(Image*, double, double, double, double, uint32_t) {}
W void drawBox(Image*, double, double, double, double, uint32_t) {}
W void fillBox(Image*, double, double, double, double, uint32_t) {}
W void drawCircle(Image*, double, double, double, uint32_t, bool, bool) {}
W void setPixel(Image*, double, double, uint32_t) {}
W uint32_t readPixel(const Image*, double, double) { return 0xFFFFFFFFu; }
W void drawText(Image*, double, double, const std::string&, uint32_t) {}
W void printText(int32_t, int32_t, const std::string&) {}
// Code that waits on a key sees none held: switchUsable, for one, stays false.
W bool keyDown(int) { return false; }
W int readKey() { return 0; }
W void sleep(int32_t) {}
// Time stands still, so GAMELOOP's test for 0.05 seconds does not pass and INTERVAL stays at 0.
W double timerSeconds() { return 0; }
W void setKeyState(int, bool) {}
W void pushKeyPress(int) {}

W void driverInit() {}
// Reports success although no window appears, unlike the file and audio openers, which report
// failure.
W bool driverOpenWindow(bool) { return true; }
W void driverPresent(const Image&) {}
W void driverPumpEvents() {}
W void driverDelay(int32_t) {}
W double driverSeconds() { return 0; }
W void driverSetTitle(const std::string&) {}
W void driverShutdown() {}

// Fails without touching the step list or the message, so the caller keeps whatever it put there.
W bool parseDemo(const std::string&, std::vector<DemoStep>&, std::string&) { return false; }
W bool loadDemoFile(const std::string&, std::vector<DemoStep>&, std::string&) { return false; }
W void headlessSetDemo(const std::vector<DemoStep>&) {}
W int64_t headlessFrame() { return 0; }
W void headlessSetFrameHook(std::function<void(int64_t)>) {}
W void headlessReset() {}
W bool writeImageFile(const Image&, const std::string&) { return false; }

W bool openAudio() { return false; }
W bool audioOpen() { return false; }
W void loadSounds() {}
W void closeAudio() {}
W void PLAYSOUND(int32_t, int32_t) {}
W int32_t soundVolumeAt(int32_t, int32_t) { return 0; }
W void playSound(SoundHandle) {}
W void playSoundOnChannel(SoundHandle, int32_t) {}
// A wait for a channel to fall silent ends at once; musicPlayingOrFading answers the same way for
// music.
W bool channelPlaying(int32_t) { return false; }
W int32_t soundEffectVolume(SoundHandle) { return 0; }
W void setSoundVolume(int32_t) {}
W void setMusicVolume(int32_t) {}
W void musicLoad(const std::string&) {}
W void musicPlay() {}
W void musicFadeIn(int32_t) {}
W void musicFadeOut(int32_t) {}
W void musicPause() {}
W void musicResume() {}
W void musicHalt() {}
W void musicFree() {}
W bool musicPlayingOrFading() { return false; }
