// The two ways of showing a page in an SDL window: a streaming texture, or the window surface filled by our own scaler.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

struct Image;
struct SharedWindowImage;

enum class PresentPath { Texture, Surface };

// The scale of the window the game opens: the largest whole multiple of 640x480 that fits the
// desktop's usable area, at least 1.
int windowScale();

// Where the 640x480 page goes in an output of outW x outH pixels: the largest whole scale that
// fits, else the largest scale that keeps the shape; centred, black around it.
SDL_Rect pageRect(int outW, int outH);

// Writes the page scaled up by a whole factor, each pixel a scale x scale square, with its top-left
// at `target`, rows `pitch` bytes apart. The alpha bytes are copied as they are.
void scalePage(const Image& page, int scale, void* target, int pitch);

// One window's present path. Used by the SDL2 driver and by kobla-bench.
class Presenter {
public:
    // Picks the path: `forced` ("texture" or "surface", as KOBLA_PRESENT says) when given,
    // else the texture where SDL's renderer is hardware-accelerated and the surface where it is
    // not (SDL's software renderer, OpenGL drawn by Mesa's llvmpipe, softpipe or swrast, or an X
    // display without direct rendering, where no OpenGL is loaded at all). A path that cannot be
    // opened gives way to the other; false, with SDL's error set, when neither opens.
    bool open(SDL_Window* window, const char* forced);
    void present(const Image& page);  // a 640x480 page
    void close();  // the window stays
    Presenter();
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;
    PresentPath path() const { return path_; }
    const std::string& description() const { return description_; }  // the path and the renderer

private:
    bool openTexture();
    bool openSurface();
    void presentTexture(const Image& page);
    void presentSurface(const Image& page);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<SharedWindowImage> shared_;  // the surface path's pixels on X11, else SDL's window surface
    PresentPath path_ = PresentPath::Texture;
    std::string description_;
};
