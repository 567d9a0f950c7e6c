// The two ways of showing a page in an SDL window: a streaming texture, or the window surface filled by our own scaler.
#include "platform/present.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include "render/draw.h"
#include "world/simd.h"

namespace {

// One page row, each pixel written `scale` times; the compiler builds the loops with vector stores.
WITH_AVX2_BUILD void widenRow(const uint32_t* in, uint32_t* out, int scale) {
    if (scale == 2) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            out[2 * x] = in[x];
            out[2 * x + 1] = in[x];
        }
        return;
    }
    for (int x = 0; x < SCREEN_WIDTH; ++x)
        for (int k = 0; k < scale; ++k) out[x * scale + k] = in[x];
}

// Copies a row into the window's pixels. On x86-64 the stores bypass the cache: the window's
// pixels are written once a frame and read by the display server, so reading them into the cache
// first (as plain stores do) only doubles the memory traffic.
void streamRow(const uint32_t* from, uint32_t* to, size_t count) {
#if defined(__SSE2__)
    size_t i = 0;
    for (; i < count && reinterpret_cast<uintptr_t>(to + i) % 16 != 0; ++i) to[i] = from[i];
    for (; i + 4 <= count; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    for (; i < count; ++i) to[i] = from[i];
#else
    std::memcpy(to, from, count * 4);
#endif
}

// The common 2x in one pass: four page pixels become eight, streamed into both rows at once.
// False when the rows are not 16-byte aligned (or the processor lacks SSE2).
bool doubleRowStreamed(const uint32_t* in, uint32_t* first, uint32_t* second) {
#if defined(__SSE2__)
    if (reinterpret_cast<uintptr_t>(first) % 16 != 0 || reinterpret_cast<uintptr_t>(second) % 16 != 0) return false;
    auto* a = reinterpret_cast<__m128i*>(first);
    auto* b = reinterpret_cast<__m128i*>(second);
    for (int x = 0; x < SCREEN_WIDTH / 4; ++x) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in) + x);
        const __m128i low = _mm_unpacklo_epi32(four, four), high = _mm_unpackhi_epi32(four, four);
        _mm_stream_si128(a + 2 * x, low);
        _mm_stream_si128(a + 2 * x + 1, high);
        _mm_stream_si128(b + 2 * x, low);
        _mm_stream_si128(b + 2 * x + 1, high);
    }
    return true;
#else
    (void)in, (void)first, (void)second;
    return false;
#endif
}

// An X display without direct rendering (neither the DRI3 nor the DRI2 extension: Xvfb, or a
// server without a GPU driver) gives OpenGL only through Mesa's software drivers. Knowing it
// before any OpenGL is loaded spares the 70 MB and 100 ms that loading the software driver costs.
bool xWithoutDirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
    int opcode = 0, event = 0, error = 0;
    return !XQueryExtension(wm.info.x11.display, "DRI3", &opcode, &event, &error) &&
           !XQueryExtension(wm.info.x11.display, "DRI2", &opcode, &event, &error);
#else
    (void)window;
    return false;
#endif
}

// The OpenGL renderer's own name (GL_RENDERER) while an OpenGL context is current, else empty.
std::string glRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString && SDL_GL_GetCurrentContext() ? getString(0x1F01) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Mesa's OpenGL drivers that draw on the processor.
bool softwareGl(std::string name) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

// The surface path's pixels on a local X display: an image in memory shared with the X server
// (MIT-SHM), shown by asking the server to copy it into the window. SDL's own window framebuffer
// is the same image but waits, every frame, until the server has copied it (1 ms at 2x under Xvfb);
// this one waits only before the next frame writes the pixels again, by when the server, which
// copies while the game sleeps, is long done.
struct SharedWindowImage {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    GC gc = nullptr;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    SDL_Surface* surface = nullptr;  // SDL's view of the image's pixels
    bool sent = false;               // the server may still be reading the pixels

    static inline bool attachFailed = false;
    static int onAttachError(Display*, XErrorEvent*) {
        attachFailed = true;
        return 0;
    }

    // Null where there is no such display or window: not X11, a remote display, no MIT-SHM, or a
    // window whose pixels are not 24-bit RGB in 32 bits.
    static std::unique_ptr<SharedWindowImage> open(SDL_Window* sdlWindow) {
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (!SDL_GetWindowWMInfo(sdlWindow, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
        Display* display = wm.info.x11.display;
        const std::string name = DisplayString(display);
        XWindowAttributes attributes;
        if ((name.rfind(":", 0) != 0 && name.rfind("unix:", 0) != 0) || !XShmQueryExtension(display) ||
            !XGetWindowAttributes(display, wm.info.x11.window, &attributes) || attributes.depth != 24 ||
            attributes.visual->red_mask != 0xFF0000u || attributes.visual->green_mask != 0xFF00u ||
            attributes.visual->blue_mask != 0xFFu)
            return nullptr;
        auto shared = std::make_unique<SharedWindowImage>();
        shared->display = display;
        shared->window = wm.info.x11.window;
        shared->visual = attributes.visual;
        shared->gc = XCreateGC(display, shared->window, 0, nullptr);
        if (!shared->makeImage(std::max(attributes.width, 1), std::max(attributes.height, 1))) return nullptr;
        return shared;
    }

    ~SharedWindowImage() {
        freeImage();
        if (gc) XFreeGC(display, gc);
    }

    void freeImage() {
        if (!image) return;
        XShmDetach(display, &segment);
        XSync(display, False);  // detached before the memory goes
        SDL_FreeSurface(surface);
        surface = nullptr;
        image->data = nullptr;  // the shared memory is not XDestroyImage's to free
        XDestroyImage(image);
        image = nullptr;
        shmdt(segment.shmaddr);
        sent = false;
    }

    bool makeImage(int width, int height) {
        freeImage();
        image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &segment, unsigned(width), unsigned(height));
        if (!image) return false;
        segment.shmid = image->bits_per_pixel == 32
                            ? shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600)
                            : -1;
        segment.shmaddr = segment.shmid >= 0 ? static_cast<char*>(shmat(segment.shmid, nullptr, 0)) : nullptr;
        if (segment.shmaddr == reinterpret_cast<char*>(-1)) segment.shmaddr = nullptr;
        segment.readOnly = False;
        attachFailed = false;
        if (segment.shmaddr) {
            XErrorHandler before = XSetErrorHandler(onAttachError);
            XShmAttach(display, &segment);
            XSync(display, False);
            XSetErrorHandler(before);
        }
        if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both sides let go
        image->data = segment.shmaddr;
        if (segment.shmaddr && !attachFailed)
            surface = SDL_CreateRGBSurfaceWithFormatFrom(image->data, width, height, 32, image->bytes_per_line,
                                                         SDL_PIXELFORMAT_RGB888);
        if (surface) return true;
        if (segment.shmaddr) shmdt(segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
        return false;
    }

    // The pixels to write this frame, the window's size; null when they cannot be had.
    SDL_Surface* begin(SDL_Window* sdlWindow) {
        if (sent) XSync(display, False);
        sent = false;
        int width = 0, height = 0;
        SDL_GetWindowSize(sdlWindow, &width, &height);
        if (width <= 0 || height <= 0) return nullptr;
        if ((!image || image->width != width || image->height != height) && !makeImage(width, height)) return nullptr;
        return surface;
    }

    void show() {
        XShmPutImage(display, window, gc, image, 0, 0, 0, 0, unsigned(image->width), unsigned(image->height), False);
        XFlush(display);
        sent = true;
    }
#else
    static std::unique_ptr<SharedWindowImage> open(SDL_Window*) { return nullptr; }
    SDL_Surface* begin(SDL_Window*) { return nullptr; }
    void show() {}
#endif
};

int windowScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return std::max(1, std::min(usable.w / SCREEN_WIDTH, usable.h / SCREEN_HEIGHT));
}

SDL_Rect pageRect(int outW, int outH) {
    SDL_Rect r;
    const int scale = std::min(outW / SCREEN_WIDTH, outH / SCREEN_HEIGHT);
    if (scale >= 1) {
        r.w = scale * SCREEN_WIDTH;
        r.h = scale * SCREEN_HEIGHT;
    } else if (int64_t(outW) * SCREEN_HEIGHT <= int64_t(outH) * SCREEN_WIDTH) {
        r.w = outW;
        r.h = outW * SCREEN_HEIGHT / SCREEN_WIDTH;
    } else {
        r.h = outH;
        r.w = outH * SCREEN_WIDTH / SCREEN_HEIGHT;
    }
    r.x = (outW - r.w) / 2;
    r.y = (outH - r.h) / 2;
    return r;
}

void scalePage(const Image& page, int scale, void* target, int pitch) {
    static std::vector<uint32_t> widened;  // one scaled row, kept in the cache
    const size_t count = size_t(SCREEN_WIDTH) * size_t(scale);
    if (widened.size() < count) widened.resize(count);
    auto* row = static_cast<unsigned char*>(target);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const uint32_t* in = page.pixels.data() + size_t(y) * SCREEN_WIDTH;
        if (scale == 2 && doubleRowStreamed(in, reinterpret_cast<uint32_t*>(row), reinterpret_cast<uint32_t*>(row + pitch))) {
            row += 2 * pitch;
            continue;
        }
        if (scale > 1) widenRow(in, widened.data(), scale);
        for (int k = 0; k < scale; ++k, row += pitch)
            streamRow(scale > 1 ? widened.data() : in, reinterpret_cast<uint32_t*>(row), count);
    }
#if defined(__SSE2__)
    _mm_sfence();  // the streamed stores are done before the display server is told to read them
#endif
}

bool Presenter::open(SDL_Window* window, const char* forced) {
    close();
    window_ = window;
    const std::string want = forced ? forced : "";
    if (!want.empty() && want != "texture" && want != "surface")
        std::fprintf(stderr, "kobla: KOBLA_PRESENT=%s: not 'texture' or 'surface'; choosing by the renderer\n",
                     want.c_str());
    if (want == "surface") return openSurface() || openTexture();
    if (want.empty() && xWithoutDirectRendering(window) && openSurface()) {
        description_ += ", as the X display offers no direct rendering";
        return true;
    }
    if (!openTexture()) return openSurface();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || softwareGl(glRendererName());
    if (want == "texture" || !software) return true;
    const std::string drawnBy = description_;
    close();
    window_ = window;
    if (!openSurface()) return openTexture();
    description_ += ", as " + drawnBy + " draws in software";
    return true;
}

bool Presenter::openTexture() {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);  // no vsync: the game keeps its own pace
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH,
                                     SCREEN_HEIGHT);
    if (!texture_) {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    path_ = PresentPath::Texture;
    description_ = std::string("texture, ") + info.name + " renderer";
    if (const std::string gl = glRendererName(); !gl.empty()) description_ += " (" + gl + ")";
    return true;
}

// Our shared image on a local X display, else SDL's window framebuffer without a renderer under it.
bool Presenter::openSurface() {
    path_ = PresentPath::Surface;
    shared_ = SharedWindowImage::open(window_);
    if (shared_) {
        description_ = "surface, X shared memory";
        return true;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4 || f->Rmask != 0xFF0000u || f->Gmask != 0xFF00u || f->Bmask != 0xFFu) {
        SDL_SetError("the window surface is not 32-bit RGB but %s", SDL_GetPixelFormatName(f->format));
        return false;
    }
    description_ = std::string("surface, ") + SDL_GetCurrentVideoDriver() + " framebuffer";
    return true;
}

void Presenter::present(const Image& page) {
    if (page.width != SCREEN_WIDTH || page.height != SCREEN_HEIGHT) return;
    if (texture_) presentTexture(page);
    else if (path_ == PresentPath::Surface && window_) presentSurface(page);
}

void Presenter::presentTexture(const Image& page) {
    SDL_UpdateTexture(texture_, nullptr, page.pixels.data(), SCREEN_WIDTH * 4);
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return;
    const SDL_Rect target = pageRect(outW, outH);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void Presenter::presentSurface(const Image& page) {
    // SDL's window surface is made anew after a resize, as the shared image is
    SDL_Surface* surface = shared_ ? shared_->begin(window_) : SDL_GetWindowSurface(window_);
    if (!surface || surface->w <= 0 || surface->h <= 0) return;
    const SDL_Rect r = pageRect(surface->w, surface->h);
    const SDL_Rect borders[4] = {{0, 0, surface->w, r.y},
                                 {0, r.y + r.h, surface->w, surface->h - r.y - r.h},
                                 {0, r.y, r.x, r.h},
                                 {r.x + r.w, r.y, surface->w - r.x - r.w, r.h}};
    SDL_FillRects(surface, borders, 4, 0);
    const int scale = r.w / SCREEN_WIDTH;
    if (scale >= 1) {
        scalePage(page, scale, static_cast<unsigned char*>(surface->pixels) + size_t(r.y) * surface->pitch + size_t(r.x) * 4,
                  surface->pitch);
    } else {  // a window smaller than the page: SDL's nearest-pixel shrinking
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(page.pixels.data()), SCREEN_WIDTH,
                                                                 SCREEN_HEIGHT, 32, SCREEN_WIDTH * 4,
                                                                 SDL_PIXELFORMAT_ARGB8888);
        if (source) {
            SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
            SDL_Rect into = r;
            SDL_BlitScaled(source, nullptr, surface, &into);
            SDL_FreeSurface(source);
        }
    }
    if (shared_) shared_->show();
    else SDL_UpdateWindowSurface(window_);
}

Presenter::Presenter() = default;
Presenter::~Presenter() { close(); }

void Presenter::close() {
    shared_.reset();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;  // the window keeps its surface, which SDL frees with it
}
