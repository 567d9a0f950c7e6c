// The drawing and keyboard layer: pages, images, the five blit modes, shapes, the 8x8 font, keys, sleep, clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A 32-bit ARGB picture (0xAARRGGBB), row by row, width * height pixels.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

enum class BlitMode { Copy, Transparent, AlphaPerPixel, AlphaBlend, Additive };

constexpr uint32_t TRANSPARENT_RGB = 0xFF00FF;  // the transparent colour, whatever its alpha
constexpr int32_t SCREEN_WIDTH = 640;
constexpr int32_t SCREEN_HEIGHT = 480;

// PC set-1 scancodes the game reads.
namespace Key {
constexpr int Esc = 1, Enter = 28, Ctrl = 29, LeftShift = 42, Space = 57;
constexpr int Up = 72, PageUp = 73, Left = 75, Right = 77, Down = 80, PageDown = 81;
}

// The keys a demo file names, in the order a recorded demo lists them.
struct DemoKeyName {
    const char* name;
    int scancode;
};
inline constexpr DemoKeyName DEMO_KEYS[] = {
    {"left", Key::Left}, {"right", Key::Right}, {"up", Key::Up}, {"down", Key::Down},
    {"ctrl", Key::Ctrl}, {"space", Key::Space}, {"shift", Key::LeftShift}, {"esc", Key::Esc},
    {"enter", Key::Enter}, {"pageup", Key::PageUp}, {"pagedown", Key::PageDown},
};

void initDrawing();  // start-up step 1: the driver, the two pages, the key state

// Pages. Two 640x480 pages; everything the game draws goes to the work page.
void openWindow(bool fullscreen);   // opens (or reopens) the window; pages survive
void setPages(int work, int visible);
void showPage();                    // copies the work page to the visible page and presents it
Image* workPage();
Image* visiblePage();
// Whether showPage also copies the work page into the visible page (the default), for those that
// read the visible page back: tests and tools. The SDL2 driver, under a game that never reads it,
// turns the copy off and has the work page shown.
void keepVisiblePage(bool keep);
void setWindowTitle(const std::string& title);  // at most 127 characters kept
// Runs after every showPage, once the page is shown and the events are read (the editor's play-test,
// demo recording); null for none.
void setPageShownHook(std::function<void()> hook);

// Images. Handles are plain pointers; null is "no image" and every operation on it does nothing.
Image* createImage(int32_t width, int32_t height);                  // filled with 0xFFFF00FF
Image* createImage(int32_t width, int32_t height, uint32_t colour);
void destroyImage(Image*& image);                                    // null afterwards
void loadBitmap(const std::string& fileName, Image* image);          // missing or bad file: unchanged
void cutImage(const Image* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Image* destination);

// Blits. Coordinates round half away from zero; everything clips to the target.
void blit(Image* target, double x, double y, const Image* source, BlitMode mode, int32_t alpha = 255);
void blit(Image* target, double x, double y, const Image* source, int32_t sx1, int32_t sy1, int32_t sx2,
          int32_t sy2, BlitMode mode, int32_t alpha = 255);
// Where the rows of an image are not of the transparent colour: row y's other pixels lie in columns
// first[y]..last[y] (it has none when first[y] > last[y]). Found afresh whenever the image may have
// changed, it lets the blits of small, mostly see-through sprites pass over the rest.
struct OpaqueRows {
    const Image* image = nullptr;
    std::vector<int32_t> first, last;
};
void findOpaqueRows(const Image* image, OpaqueRows& rows);  // allocates only for a taller image than before
// The same pixels as blit(target, x, y, rows.image, mode, alpha) while rows are true to the image;
// the Transparent and Additive blits visit only the opaque columns.
void blit(Image* target, double x, double y, const OpaqueRows& rows, BlitMode mode, int32_t alpha = 255);
// What the Additive blit of an image adds at one alpha: each channel of each pixel s * a / 256 (0 for
// the transparent colour), worked out once for the many blits of a small sprite at that alpha.
struct AdditivePart {
    const OpaqueRows* rows = nullptr;  // the image's, which the part keeps to
    int32_t alpha = 0;                 // AND 255
    uint32_t* part = nullptr;          // the caller's width * height pixels; set in each row's opaque columns and
                                       // the seven after them
};
// Fills `part` (width * height pixels) from rows.image as rows give it.
void findAdditivePart(const OpaqueRows& rows, int32_t alpha, uint32_t* part, AdditivePart& found);
// The same pixels as blit(target, x, y, rows.image, BlitMode::Additive, alpha) while the part and its
// rows are true to the image.
void blit(Image* target, double x, double y, const AdditivePart& part);
// Where the rows of a picture have pixels of alpha above 0: in each row, runs of columns from such a
// pixel to such a pixel, joined across fewer than ALPHA_RUN_GAP pixels of alpha 0 (so that between
// two runs lie at least that many, all of alpha 0). Found once for a picture that does not change,
// they let its AlphaPerPixel blends pass over the rest without reading it.
constexpr int32_t ALPHA_RUN_GAP = 32;
struct AlphaRuns {
    const Image* image = nullptr;
    int32_t width = 0, height = 0;      // the image's when they were found
    std::vector<uint32_t> rowStart;     // row y's runs are the k from rowStart[y] up to rowStart[y + 1]
    std::vector<int32_t> from, to;      // run k's first column and the column after its last
};
void findAlphaRuns(const Image* image, AlphaRuns& runs);
// The same pixels as the Copy blit of under's rectangle at (x, y) followed by the AlphaPerPixel blit
// of over's rectangle at (x, y), each target pixel written once where the two overlap. With over's
// runs (true to it), only the pixels within them are read from it.
void blitCopyThenAlpha(Image* target, int32_t x, int32_t y, const Image* under, int32_t ux1, int32_t uy1,
                       int32_t ux2, int32_t uy2, const Image* over, int32_t ox1, int32_t oy1, int32_t ox2,
                       int32_t oy2, const AlphaRuns* overRuns = nullptr);
// The same pixels as an AlphaBlend blit of a black picture over all of target, without reading one.
void darken(Image* target, int32_t alpha);
// true: blits use only the loops the compiler builds from the pixel formulas, not those written by
// hand for AVX2 and AVX-512 (the pixels are the same; tests compare them). false: the fastest.
void blitWithCommonLoops(bool common);

// Shapes and pixels: opaque, corners inclusive.
void drawLine(Image* target, double x1, double y1, double x2, double y2, uint32_t colour);
void drawBox(Image* target, double x1, double y1, double x2, double y2, uint32_t colour);
void fillBox(Image* target, double x1, double y1, double x2, double y2, uint32_t colour);
// relative: (x, y) is added to the centre of the circle drawn just before.
void drawCircle(Image* target, double x, double y, double radius, uint32_t colour, bool filled,
                bool relative = false);
void setPixel(Image* target, double x, double y, uint32_t colour);
uint32_t readPixel(const Image* target, double x, double y);  // 0xFFFFFFFF outside

// Text in the built-in 8x8 font.
void drawText(Image* target, double x, double y, const std::string& text, uint32_t colour);
void printText(int32_t row, int32_t column, const std::string& text);  // text cells from 1, on the work page

// Keys: held state by scancode, and a buffer of presses.
bool keyDown(int scancode);
int readKey();        // next buffered press (its scancode), 0 when none
// On: the keys keyDown reports and the presses buffered change only as a page is shown, as a
// demo replays them (for recording a game exactly); a key pressed and let go between two pages
// is held for the next one.
void holdKeysPerPage(bool on);
void keysPageShown();  // showPage's step: takes the keys for the next page
void sleep(int32_t milliseconds);  // <100 a pause; >=100 ends early at a key press; -1 waits for a key
double timerSeconds();             // the clock, in seconds

// What the drivers call back into the layer.
void setKeyState(int scancode, bool down);  // also buffers a press
void pushKeyPress(int scancode);            // buffer only (the window's close button)
