// The drawing layer: the two pages, images, the five blit modes, lines, boxes, circles, pixels and text.
#include "render/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/driver.h"
#include "render/font.h"
#include "render/quit.h"
#include "world/simd.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

Image pages[2];
bool visibleKept = true;  // showPage copies the work page into the visible page
int workIndex = 1;
int visibleIndex = 0;
double lastCircleX = 0, lastCircleY = 0;  // centre of the circle drawn last, for the relative form

constexpr uint32_t PAGE_COLOUR = 0xFF000000;
constexpr int32_t MAX_IMAGE_SIDE = 16384;
// Coordinates are whole pixels in 64 bits, exact up to 2^60 pixels from the origin, so that the
// sums of lines and the products of lines and circles fit 64 and 128 bits; only coordinates
// beyond that, far off every image, are held there.
constexpr double COORD_LIMIT = 0x1p60;

// Floating coordinates round half away from zero; NaN lands far off every image. Within the
// limit the fraction left after cutting toward zero is exact, and decides.
int64_t roundCoord(double v) {
    if (std::isnan(v)) return -int64_t(COORD_LIMIT);
    v = std::clamp(v, -COORD_LIMIT, COORD_LIMIT);
    const auto whole = int64_t(v);
    const double fraction = v - double(whole);
    return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

// The blends are written once for one pixel and for eight side by side (a vector of the
// compiler's, which becomes SSE2 or AVX2 code); the same operators act on every pixel of it.
// The channels are mixed two at a time, red with blue and alpha with green, each in a 16-bit
// lane of the pixel's 32-bit word; no lane can carry into the next.
//
// The helpers that take or give vectors of eight are always built into their caller (INTO_CALLER):
// a copy of their own would be built for the common instruction set only, and would hand its
// vectors over in another way than the AVX2 build of eachPixel expects (the optimiser inlines them
// anyway, but sanitizer and debug builds do not). So no such vector ever passes between code built
// for different processors, and the warning about it does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#define INTO_CALLER __attribute__((always_inline)) inline

using Eight = uint32_t __attribute__((vector_size(32)));
using EightLanes = uint16_t __attribute__((vector_size(32)));

// x * f in each 16-bit lane, where f is the pixel's factor (at most 256) and no product passes 65535.
INTO_CALLER uint32_t lanesTimes(uint32_t x, uint32_t f) { return x * f; }
INTO_CALLER Eight lanesTimes(Eight x, Eight f) { return Eight(EightLanes(x) * EightLanes(f | f << 16)); }

// d + (s - d) * f / 256 in every channel, the division rounding down, for f in 0..256. It is
// computed as (d * (256 - f) + s * f) / 256, the same number without negative values.
template <class P>
INTO_CALLER P mix(P s, P d, P f) {
    const P g = 256 - f;
    const P rb = ((lanesTimes(s & 0x00FF00FF, f) + lanesTimes(d & 0x00FF00FF, g)) >> 8) & 0x00FF00FF;
    const P ag = (lanesTimes((s >> 8) & 0x00FF00FF, f) + lanesTimes((d >> 8) & 0x00FF00FF, g)) & 0xFF00FF00;
    return rb | ag;
}

// min(255, d + s * a / 256) in every channel, for one pixel and for eight; the eight have each
// channel widened to 16 bits.
INTO_CALLER uint32_t add(uint32_t s, uint32_t d, uint32_t a) {
    uint32_t rb = (d & 0x00FF00FF) + ((lanesTimes(s & 0x00FF00FF, a) >> 8) & 0x00FF00FF);
    uint32_t ag = ((d >> 8) & 0x00FF00FF) + ((lanesTimes((s >> 8) & 0x00FF00FF, a) >> 8) & 0x00FF00FF);
    const uint32_t rbOver = rb & 0x01000100, agOver = ag & 0x01000100;  // a lane past 255
    rb = (rb | (rbOver - (rbOver >> 8))) & 0x00FF00FF;
    ag = (ag | (agOver - (agOver >> 8))) & 0x00FF00FF;
    return rb | ag << 8;
}

using EightChannels = uint8_t __attribute__((vector_size(32)));
using EightWideChannels = uint16_t __attribute__((vector_size(64)));

INTO_CALLER Eight add(Eight s, Eight d, uint32_t a) {
    const EightWideChannels part = __builtin_convertvector(EightChannels(s), EightWideChannels) * uint16_t(a) >> 8;
    const EightWideChannels sum = __builtin_convertvector(EightChannels(d), EightWideChannels) + part;
    return Eight(__builtin_convertvector(sum > 255 ? 255 : sum, EightChannels));
}

// Whether every one of the eight is 0.
INTO_CALLER bool allZero(Eight v) {
    v |= __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);  // halved three times, each half ORed into the other
    v |= __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5);
    v |= __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
    return v[0] == 0;
}

// Each mode's new target pixel from the source pixel s and the target pixel d. passesOver: the
// eight source pixels all leave their targets as they are, so the eight are passed over whole.
// That pays where the blend is dear and most of a source shows nothing: the additive glows,
// flames and splashes are mostly of the transparent colour, the near backgrounds mostly of alpha 0.
struct CopyOp {
    INTO_CALLER static bool passesOver(Eight) { return false; }
    template <class P>
    INTO_CALLER P operator()(P s, P) const { return s; }
};

struct TransparentOp {
    INTO_CALLER static bool passesOver(Eight) { return false; }
    template <class P>
    INTO_CALLER P operator()(P s, P d) const { return (s & 0xFFFFFF) == TRANSPARENT_RGB ? d : s & 0xFFFFFF; }
};

struct AlphaPerPixelOp {
    INTO_CALLER static bool passesOver(Eight s) { return allZero(s >> 24); }
    template <class P>
    INTO_CALLER P operator()(P s, P d) const { return (mix(s, d, s >> 24) & 0x00FFFFFF) | (d & 0xFF000000); }
};

struct AlphaBlendOp {
    uint32_t f;  // (alpha AND 255) + 1, 1..256
    INTO_CALLER static bool passesOver(Eight) { return false; }
    template <class P>
    INTO_CALLER P operator()(P s, P d) const { return (s & 0xFFFFFF) == TRANSPARENT_RGB ? d : mix(s, d, P{} + f); }
};

// AlphaBlend at a weight of exactly one half: (s + d) / 2 in every channel, rounding down, without
// multiplying (the halved differences cannot carry into the next channel).
struct HalfBlendOp {
    INTO_CALLER static bool passesOver(Eight) { return false; }
    template <class P>
    INTO_CALLER P operator()(P s, P d) const {
        return (s & 0xFFFFFF) == TRANSPARENT_RGB ? d : (s & d) + (((s ^ d) >> 1) & 0x7F7F7F7F);
    }
};

struct AdditiveOp {
    uint32_t a;  // 0..255
    INTO_CALLER static bool passesOver(Eight s) { return allZero((s & 0xFFFFFF) ^ TRANSPARENT_RGB); }
    template <class P>
    INTO_CALLER P operator()(P s, P d) const { return (s & 0xFFFFFF) == TRANSPARENT_RGB ? d : add(s, d, a); }
};

// The columns of each row of a clipped rectangle that a blit visits, from..to-1 of its w for row y:
// all of them, or only those within the source's opaque columns (OpaqueRows), where the
// transparent colour draws nothing.
struct AllColumns {
    INTO_CALLER void of(int64_t, int64_t w, int64_t& from, int64_t& to) const {
        from = 0;
        to = w;
    }
};

struct OpaqueColumns {
    const int32_t* first;  // the opaque columns of the source rows from the rectangle's first
    const int32_t* last;
    int64_t sx;            // the source column of the rectangle's left edge
    INTO_CALLER void of(int64_t y, int64_t w, int64_t& from, int64_t& to) const {
        from = std::max<int64_t>(first[y] - sx, 0);
        to = std::min<int64_t>(last[y] - sx + 1, w);
    }
};

// The Additive blit's part found beforehand (AdditivePart) added to the target: min(255, d + p) in
// every channel, which is add() at a factor of 256. No part's channel is above 254, so none is of
// the transparent colour.
struct AddPartOp {
    INTO_CALLER static bool passesOver(Eight) { return false; }
    template <class P>
    INTO_CALLER P operator()(P p, P d) const { return add(p, d, 256); }
};

// Applies op(source pixel, under pixel) -> new target pixel over a clipped rectangle, row by row,
// eight pixels at a time and then one at a time for the rest of the row. The under pixels are the
// target's own (under == dst) or another picture's, which the target then takes in the same pass.
template <class Op, class Columns = AllColumns>
WITH_AVX2_BUILD void eachPixelOver(uint32_t* dst, int64_t dstPitch, const uint32_t* src, int64_t srcPitch,
                                   const uint32_t* under, int64_t underPitch, int64_t w, int64_t h, Op op,
                                   Columns columns = {}) {
    const bool inPlace = under == dst;
    for (int64_t y = 0; y < h; ++y, dst += dstPitch, src += srcPitch, under += underPitch) {
        int64_t x, end;
        columns.of(y, w, x, end);
        for (; x + 8 <= end; x += 8) {
            Eight s, d;
            std::memcpy(&s, src + x, sizeof s);
            if (Op::passesOver(s) && inPlace) continue;
            std::memcpy(&d, under + x, sizeof d);
            if (!Op::passesOver(s)) d = op(s, d);
            std::memcpy(dst + x, &d, sizeof d);
        }
        for (; x < end; ++x) dst[x] = op(src[x], under[x]);
    }
}

template <class Op, class Columns = AllColumns>
void eachPixel(uint32_t* dst, int64_t dstPitch, const uint32_t* src, int64_t srcPitch, int64_t w,
               int64_t h, Op op, Columns columns = {}) {
    eachPixelOver(dst, dstPitch, src, srcPitch, dst, dstPitch, w, h, op, columns);
}

#if defined(__x86_64__)
// AlphaBlend's own loop for processors with AVX2, for weights f of 1..255 (so that f and 256 - f
// are both bytes): the same pixels as AlphaBlendOp, with half the multiplications. With every
// channel c taken as the signed byte c - 128, s * f + d * (256 - f) is 32768 more than
// (s - 128) * f + (d - 128) * (256 - f), which one multiply-and-add instruction forms for sixteen
// channels at once, exactly (it lies in -32768..32512); shifted down 8 and given back its 128 it
// is the mixed channel.
__attribute__((target("avx2"))) void alphaBlendAvx2(uint32_t* dst, int64_t dstPitch, const uint32_t* src,
                                                  int64_t srcPitch, int64_t w, int64_t h, uint32_t f) {
    const __m256i weights = _mm256_set1_epi16(int16_t(f | (256 - f) << 8));  // f with s, 256 - f with d
    const __m256i half = _mm256_set1_epi8(char(0x80));
    const __m256i rgb = _mm256_set1_epi32(0xFFFFFF);
    const __m256i transparent = _mm256_set1_epi32(TRANSPARENT_RGB);
    for (int64_t y = 0; y < h; ++y, dst += dstPitch, src += srcPitch) {
        int64_t x = 0;
        for (; x + 8 <= w; x += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
            const __m256i sc = _mm256_xor_si256(s, half), dc = _mm256_xor_si256(d, half);
            const __m256i low = _mm256_srai_epi16(_mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(sc, dc)), 8);
            const __m256i high = _mm256_srai_epi16(_mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(sc, dc)), 8);
            const __m256i mixed = _mm256_xor_si256(_mm256_packs_epi16(low, high), half);
            const __m256i clear = _mm256_cmpeq_epi32(_mm256_and_si256(s, rgb), transparent);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_blendv_epi8(mixed, d, clear));
        }
        for (; x < w; ++x) dst[x] = AlphaBlendOp{f}(src[x], dst[x]);
    }
}

// AlphaPerPixel's blend for processors with AVX2: mix() eight pixels at a time, red with blue and
// alpha with green in 16-bit lanes, each pixel's weight p spread over its two lanes straight from its
// alpha byte. mix()'s (d * (256 - p) + s * p) / 256 is d + (s - d) * p / 256, both rounded down: one
// signed multiplication a lane in place of two. A weight of 0 gives the under pixel.
__attribute__((target("avx2"))) INTO_CALLER __m256i blendPerPixelAvx2(__m256i s, __m256i d) {
    const __m256i spread = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,  //
                                            3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i p = _mm256_shuffle_epi8(s, spread), twice = _mm256_add_epi16(p, p);
    // in each channel d + (s - d) * p / 256 rounded down: the high half of ((s - d) * 128) * (2 * p)
    const __m256i dLow = _mm256_and_si256(d, lowBytes), dHigh = _mm256_srli_epi16(d, 8);
    const __m256i rb = _mm256_add_epi16(
        dLow, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(_mm256_and_si256(s, lowBytes), dLow), 7), twice));
    const __m256i ag = _mm256_slli_epi16(
        _mm256_add_epi16(dHigh,
                         _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(_mm256_srli_epi16(s, 8), dHigh), 7), twice)),
        8);
    // the blend sets the colour; the alpha byte stays the under pixel's
    return _mm256_blendv_epi8(_mm256_or_si256(rb, ag), d, _mm256_set1_epi32(int32_t(0xFF000000)));
}

// AlphaPerPixel's own loop for processors with AVX2; eight pixels of alpha 0 together are passed over
// (or only copied, when the under pixels are another picture's).
__attribute__((target("avx2"))) void alphaPerPixelAvx2(uint32_t* dst, int64_t dstPitch, const uint32_t* src,
                                                     int64_t srcPitch, const uint32_t* under, int64_t underPitch,
                                                     int64_t w, int64_t h) {
    const __m256i alphaBytes = _mm256_set1_epi32(int32_t(0xFF000000));
    const bool inPlace = under == dst;
    for (int64_t y = 0; y < h; ++y, dst += dstPitch, src += srcPitch, under += underPitch) {
        int64_t x = 0;
        for (; x + 8 <= w; x += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + x));
            if (_mm256_testz_si256(s, alphaBytes)) {
                if (!inPlace) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), d);
                continue;
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), blendPerPixelAvx2(s, d));
        }
        for (; x < w; ++x) dst[x] = AlphaPerPixelOp{}(src[x], under[x]);
    }
}

// Under's pixels a..b-1 of a row copied to the target, the last eight moved back to end with them.
__attribute__((target("avx2"))) INTO_CALLER void copyStretchAvx2(uint32_t* dst, const uint32_t* under, int64_t a,
                                                              int64_t b) {
    if (b - a < 8) {
        std::copy(under + a, under + b, dst + a);
        return;
    }
    for (int64_t x = a; x < b; x += 8) {
        const int64_t at = std::min(x, b - 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + at),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + at)));
    }
}

// Over's pixels a..b-1 of a row blended onto under's into the target, the last eight moved back to end
// with them; fewer than eight as the eight from a (or the row's last eight, the row w wide).
__attribute__((target("avx2"))) INTO_CALLER void blendStretchAvx2(uint32_t* dst, const uint32_t* over,
                                                               const uint32_t* under, int64_t a, int64_t b,
                                                               int64_t w) {
    if (b - a < 8) {
        a = std::min(a, w - 8);
        b = a + 8;
    }
    for (int64_t x = a; x < b; x += 8) {
        const int64_t at = std::min(x, b - 8);
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(over + at));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + at));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + at), blendPerPixelAvx2(s, d));
    }
}

// blitCopyThenAlpha's rows on processors with AVX2, keeping to over's runs: under's pixels copied
// between them, the two blended within. Every pixel is worked out from the two pictures alone, never
// from the target, so a stretch's groups of eight may overlap, working out some pixels again to the
// same values, and a run shorter than eight may be blended with pixels round it: a blend leaves
// pixels of alpha 0 as the copy does. Rows narrower than eight take the common loop.
__attribute__((target("avx2"))) void copyThenAlphaRunsAvx2(uint32_t* dst, int64_t dstPitch, const uint32_t* over,
                                                         int64_t overPitch, const uint32_t* under,
                                                         int64_t underPitch, int64_t w, int64_t h,
                                                         const AlphaRuns& runs, int64_t ox, int64_t oy) {
    for (int64_t y = 0; y < h; ++y, dst += dstPitch, over += overPitch, under += underPitch) {
        int64_t done = 0;
        for (uint32_t k = runs.rowStart[size_t(oy + y)]; k < runs.rowStart[size_t(oy + y) + 1]; ++k) {
            const int64_t a = std::max<int64_t>(runs.from[k] - ox, 0), b = std::min<int64_t>(runs.to[k] - ox, w);
            if (b <= 0) continue;
            if (a >= w) break;
            copyStretchAvx2(dst, under, done, a);
            blendStretchAvx2(dst, over, under, a, b, w);
            done = b;
        }
        copyStretchAvx2(dst, under, done, w);
    }
}

// v * f / 256 in every channel, rounded down, for a factor f of 0..256 in every 16-bit lane: each
// channel widened into the high byte of 16 bits, so that the high half of its product with f is the
// result.
__attribute__((target("avx2"))) INTO_CALLER __m256i scaledAvx2(__m256i v, __m256i f) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, v), f),
                               _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, v), f));
}

// Additive's own loop for processors with AVX2: s * a / 256 in every channel added back to the
// target with a sum that stops at 255.
template <class Columns>
__attribute__((target("avx2"))) void additiveAvx2(uint32_t* dst, int64_t dstPitch, const uint32_t* src,
                                                int64_t srcPitch, int64_t w, int64_t h, uint32_t a,
                                                Columns columns) {
    const __m256i factor = _mm256_set1_epi16(int16_t(a));
    const __m256i rgb = _mm256_set1_epi32(0xFFFFFF);
    const __m256i transparent = _mm256_set1_epi32(TRANSPARENT_RGB);
    for (int64_t y = 0; y < h; ++y, dst += dstPitch, src += srcPitch) {
        int64_t x, end;
        columns.of(y, w, x, end);
        for (; x + 8 <= end; x += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
            const __m256i clear = _mm256_cmpeq_epi32(_mm256_and_si256(s, rgb), transparent);
            if (_mm256_movemask_epi8(clear) == -1) continue;
            const __m256i added = _mm256_andnot_si256(clear, s);  // the transparent colour adds nothing
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_adds_epu8(d, scaledAvx2(added, factor)));
        }
        for (; x < end; ++x) dst[x] = AdditiveOp{a}(src[x], dst[x]);
    }
}

// AddPartOp's loop for processors with AVX2: a sum of bytes that stops at 255, eight pixels at a
// time while they lie in the clipped rectangle. The last eight of a row's opaque columns may reach
// up to seven pixels past them, where the part is 0 (AdditivePart) and adds nothing.
__attribute__((target("avx2"))) void addPartAvx2(uint32_t* dst, int64_t dstPitch, const uint32_t* src,
                                               int64_t srcPitch, int64_t w, int64_t h, OpaqueColumns columns) {
    for (int64_t y = 0; y < h; ++y, dst += dstPitch, src += srcPitch) {
        int64_t x, end;
        columns.of(y, w, x, end);
        for (; x < end && x + 8 <= w; x += 8) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_adds_epu8(d, p));
        }
        for (; x < end; ++x) dst[x] = AddPartOp{}(src[x], dst[x]);
    }
}

// darken's loop for processors with AVX2, over a run of pixels: AlphaBlend's mix with black, d * g / 256
// in every channel for g = 256 - f.
__attribute__((target("avx2"))) void darkenAvx2(uint32_t* pixels, int64_t count, uint32_t f) {
    const __m256i weight = _mm256_set1_epi16(int16_t(256 - f));
    int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* at = reinterpret_cast<__m256i*>(pixels + i);
        _mm256_storeu_si256(at, scaledAvx2(_mm256_loadu_si256(at), weight));
    }
    for (; i < count; ++i) pixels[i] = AlphaBlendOp{f}(uint32_t(0), pixels[i]);
}

// Copy's loop for processors with AVX-512: sixty-four bytes at a time and the rest of the row
// under a mask. On small sprites it keeps up with memcpy, where eight pixels at a time fall behind.
__attribute__((target("avx512f"))) void copyAvx512(uint32_t* dst, int64_t dstPitch, const uint32_t* src,
                                                 int64_t srcPitch, int64_t w, int64_t h) {
    for (int64_t y = 0; y < h; ++y, dst += dstPitch, src += srcPitch) {
        int64_t x = 0;
        for (; x + 16 <= w; x += 16) _mm512_storeu_si512(dst + x, _mm512_loadu_si512(src + x));
        if (x < w) {
            const auto rest = __mmask16((1u << (w - x)) - 1);
            _mm512_mask_storeu_epi32(dst + x, rest, _mm512_maskz_loadu_epi32(rest, src + x));
        }
    }
}

#endif

// Whether the loops written for AVX2 and AVX-512 are used: where the processor has them, unless
// blitWithCommonLoops asked for the common ones.
[[maybe_unused]] bool useAvx2 = false, useAvx512 = false;  // unused where there is no x86-64 (the browser)

void chooseLoops([[maybe_unused]] bool common) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    useAvx2 = !common && __builtin_cpu_supports("avx2");
    useAvx512 = !common && __builtin_cpu_supports("avx512f");
#endif
}

[[gnu::constructor]] void chooseFastestLoops() { chooseLoops(false); }

void copy(uint32_t* dst, int64_t dstPitch, const uint32_t* src, int64_t srcPitch, int64_t w, int64_t h) {
#if defined(__x86_64__)
    if (useAvx512) return copyAvx512(dst, dstPitch, src, srcPitch, w, h);
#endif
    eachPixel(dst, dstPitch, src, srcPitch, w, h, CopyOp{});
}

// AlphaBlend's loops: halving, AVX2's, or the common one.
void alphaBlend(uint32_t* dst, int64_t dstPitch, const uint32_t* src, int64_t srcPitch, int64_t w, int64_t h,
                uint32_t f) {
    if (f == 128) return eachPixel(dst, dstPitch, src, srcPitch, w, h, HalfBlendOp{});
#if defined(__x86_64__)
    if (useAvx2 && f < 256) return alphaBlendAvx2(dst, dstPitch, src, srcPitch, w, h, f);
#endif
    eachPixel(dst, dstPitch, src, srcPitch, w, h, AlphaBlendOp{f});
}

// AlphaPerPixel's and Additive's loops: AVX2's, or the common one.
void alphaPerPixel(uint32_t* dst, int64_t dstPitch, const uint32_t* src, int64_t srcPitch, const uint32_t* under,
                   int64_t underPitch, int64_t w, int64_t h) {
#if defined(__x86_64__)
    if (useAvx2) return alphaPerPixelAvx2(dst, dstPitch, src, srcPitch, under, underPitch, w, h);
#endif
    eachPixelOver(dst, dstPitch, src, srcPitch, under, underPitch, w, h, AlphaPerPixelOp{});
}

template <class Columns = AllColumns>
void additive(uint32_t* dst, int64_t dstPitch, const uint32_t* src, int64_t srcPitch, int64_t w, int64_t h,
              uint32_t a, Columns columns = {}) {
#if defined(__x86_64__)
    if (useAvx2) return additiveAvx2(dst, dstPitch, src, srcPitch, w, h, a, columns);
#endif
    eachPixel(dst, dstPitch, src, srcPitch, w, h, AdditiveOp{a}, columns);
}

void addPart(uint32_t* dst, int64_t dstPitch, const uint32_t* src, int64_t srcPitch, int64_t w, int64_t h,
             OpaqueColumns columns) {
#if defined(__x86_64__)
    if (useAvx2) return addPartAvx2(dst, dstPitch, src, srcPitch, w, h, columns);
#endif
    eachPixel(dst, dstPitch, src, srcPitch, w, h, AddPartOp{}, columns);
}

// A blit's rectangle after clipping: the first target and source pixels, their row pitches and the
// size, or w and h 0 when nothing is left.
struct Clipped {
    uint32_t* dst = nullptr;
    const uint32_t* src = nullptr;
    int64_t dstPitch = 0, srcPitch = 0, w = 0, h = 0;
    int64_t sx = 0, sy = 0;  // the source column and row of the first pixel
};

// The source rectangle clamped to the source, placed at (x, y) and clipped to the target.
Clipped clip(Image* target, double x, double y, const Image* source, int64_t sx1, int64_t sy1, int64_t sx2,
             int64_t sy2) {
    sx1 = std::max<int64_t>(sx1, 0);
    sy1 = std::max<int64_t>(sy1, 0);
    sx2 = std::min<int64_t>(sx2, source->width - 1);
    sy2 = std::min<int64_t>(sy2, source->height - 1);
    if (sx1 > sx2 || sy1 > sy2) return {};
    int64_t dx = roundCoord(x), dy = roundCoord(y);
    int64_t w = sx2 - sx1 + 1, h = sy2 - sy1 + 1;
    if (dx < 0) { sx1 -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy1 -= dy; h += dy; dy = 0; }
    w = std::min<int64_t>(w, target->width - dx);
    h = std::min<int64_t>(h, target->height - dy);
    if (w <= 0 || h <= 0) return {};
    return {target->pixels.data() + dy * target->width + dx, source->pixels.data() + sy1 * source->width + sx1,
            target->width, source->width, w, h, sx1, sy1};
}

void blitClipped(Image* target, double x, double y, const Image* source, int64_t sx1, int64_t sy1,
                 int64_t sx2, int64_t sy2, BlitMode mode, int32_t alpha, const OpaqueRows* rows = nullptr);

// An image drawn onto itself: its rows would overlap, so it is drawn from a copy. Kept apart, so
// that the many small blits of a frame do not pay for the copy's place on the stack.
[[gnu::noinline]] void blitOntoItself(Image* image, double x, double y, int64_t sx1, int64_t sy1, int64_t sx2,
                                      int64_t sy2, BlitMode mode, int32_t alpha) {
    const Image copy = *image;
    blitClipped(image, x, y, &copy, sx1, sy1, sx2, sy2, mode, alpha);
}

// rows: null, or the source's opaque columns, which the Transparent and Additive blits then keep to.
void blitClipped(Image* target, double x, double y, const Image* source, int64_t sx1, int64_t sy1,
                 int64_t sx2, int64_t sy2, BlitMode mode, int32_t alpha, const OpaqueRows* rows) {
    if (!target || !source) return;
    if (source == target) return blitOntoItself(target, x, y, sx1, sy1, sx2, sy2, mode, alpha);
    const Clipped c = clip(target, x, y, source, sx1, sy1, sx2, sy2);
    if (c.w == 0) return;
    const int32_t a = alpha & 255;
    const OpaqueColumns opaque = rows ? OpaqueColumns{rows->first.data() + c.sy, rows->last.data() + c.sy, c.sx}
                                      : OpaqueColumns{};
    switch (mode) {
    case BlitMode::Copy: copy(c.dst, c.dstPitch, c.src, c.srcPitch, c.w, c.h); break;
    case BlitMode::Transparent:
        if (rows) eachPixel(c.dst, c.dstPitch, c.src, c.srcPitch, c.w, c.h, TransparentOp{}, opaque);
        else eachPixel(c.dst, c.dstPitch, c.src, c.srcPitch, c.w, c.h, TransparentOp{});
        break;
    case BlitMode::AlphaPerPixel: alphaPerPixel(c.dst, c.dstPitch, c.src, c.srcPitch, c.dst, c.dstPitch, c.w, c.h); break;
    case BlitMode::AlphaBlend:
        // only an argument of 0 draws nothing: 256 keeps a weight of 1/256
        if (alpha != 0) alphaBlend(c.dst, c.dstPitch, c.src, c.srcPitch, c.w, c.h, uint32_t(a + 1));
        break;
    case BlitMode::Additive:
        if (a == 0) break;  // adds nothing
        if (rows) additive(c.dst, c.dstPitch, c.src, c.srcPitch, c.w, c.h, uint32_t(a), opaque);
        else additive(c.dst, c.dstPitch, c.src, c.srcPitch, c.w, c.h, uint32_t(a));
        break;
    }
}

// A clipped horizontal run of pixels x1..x2 (inclusive, x1 <= x2) on row y.
void hline(Image* target, int64_t x1, int64_t x2, int64_t y, uint32_t colour) {
    if (y < 0 || y >= target->height) return;
    x1 = std::max<int64_t>(x1, 0);
    x2 = std::min<int64_t>(x2, target->width - 1);
    if (x1 > x2) return;
    uint32_t* row = target->pixels.data() + y * target->width;
    std::fill(row + x1, row + x2 + 1, colour);
}

// A clipped vertical run of pixels y1..y2 (inclusive, y1 <= y2) on column x.
void vline(Image* target, int64_t x, int64_t y1, int64_t y2, uint32_t colour) {
    if (x < 0 || x >= target->width) return;
    y1 = std::max<int64_t>(y1, 0);
    y2 = std::min<int64_t>(y2, target->height - 1);
    for (int64_t y = y1; y <= y2; ++y) target->pixels[size_t(y * target->width + x)] = colour;
}

void plot(Image* target, int64_t x, int64_t y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < target->width && y < target->height)
        target->pixels[size_t(y * target->width + x)] = colour;
}

using Wide = __int128;  // the products of two coordinates

// floor(sqrt(n)) for 0 <= n < 2^122; the estimate is near enough for the correction to be short.
int64_t isqrt(Wide n) {
    auto r = int64_t(n < Wide(1) << 52 ? std::sqrt(double(n)) : std::sqrt((long double)n));
    while (Wide(r) * r > n) --r;
    while (Wide(r + 1) * (r + 1) <= n) ++r;
    return r;
}

// The half widths of the rows of the small circles, the ones drawn most (particles), worked out
// once: row j (0..r) of the circle of radius r spans -h..h for h = smallCircles.half[r][j].
constexpr int64_t SMALL_RADIUS = 32;
struct SmallCircles {
    int16_t half[SMALL_RADIUS + 1][SMALL_RADIUS + 1];
};
const SmallCircles smallCircles = [] {
    SmallCircles c{};
    for (int64_t r = 0; r <= SMALL_RADIUS; ++r)
        for (int64_t j = 0; j <= r; ++j) c.half[r][j] = int16_t(isqrt(Wide(r * r + r - j * j)));
    return c;
}();

Image* page(int index) { return &pages[index]; }

}  // namespace

void blitWithCommonLoops(bool common) { chooseLoops(common); }

// ---------------------------------------------------------------------------------------------
// Pages.

void initDrawing() {
    driverInit();
    for (Image& p : pages) {
        p.width = SCREEN_WIDTH;
        p.height = SCREEN_HEIGHT;
        p.pixels.assign(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT, PAGE_COLOUR);
    }
    workIndex = 1;
    visibleIndex = 0;
    lastCircleX = lastCircleY = 0;
    clearKeys();
}

// Without a display the game cannot be played: say so and end.
void openWindow(bool fullscreen) {
    if (!driverOpenWindow(fullscreen)) {
        std::fprintf(stderr, "kobla: cannot open the 640x480 window (no display?)\n");
        std::exit(1);
    }
}

void setWindowTitle(const std::string& title) { driverSetTitle(title.substr(0, 127)); }

void setPages(int work, int visible) {
    if (work == 0 || work == 1) workIndex = work;
    if (visible == 0 || visible == 1) visibleIndex = visible;
}

std::function<void()> pageShownHook;

void setPageShownHook(std::function<void()> hook) { pageShownHook = std::move(hook); }

// The driver shows the work page, which holds the same picture; the copy is only for readers.
void showPage() {
    if (visibleKept && workIndex != visibleIndex) page(visibleIndex)->pixels = page(workIndex)->pixels;
    driverPresent(*page(workIndex));
    driverPumpEvents();
    keysPageShown();
    if (pageShownHook) pageShownHook();
}

void keepVisiblePage(bool keep) { visibleKept = keep; }

Image* workPage() { return page(workIndex); }
Image* visiblePage() { return page(visibleIndex); }

// ---------------------------------------------------------------------------------------------
// Images.

Image* createImage(int32_t width, int32_t height) { return createImage(width, height, 0xFFFF00FF); }

// Sides are clamped to 0..16384; an image of side 0 is valid and draws nothing.
Image* createImage(int32_t width, int32_t height, uint32_t colour) {
    auto* image = new Image;
    image->width = std::clamp(width, 0, MAX_IMAGE_SIDE);
    image->height = std::clamp(height, 0, MAX_IMAGE_SIDE);
    image->pixels.assign(size_t(image->width) * size_t(image->height), colour);
    return image;
}

// The pages belong to the layer: destroying one only clears the caller's handle.
void destroyImage(Image*& image) {
    if (image != &pages[0] && image != &pages[1]) delete image;
    image = nullptr;
}

void cutImage(const Image* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Image* destination) {
    if (!source || !destination) return;
    if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 >= source->width || y2 >= source->height) return;
    const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
    std::vector<uint32_t> cut(size_t(w) * size_t(h));
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(&cut[size_t(row) * w], &source->pixels[size_t(y1 + row) * source->width + x1], size_t(w) * 4);
    destination->width = w;
    destination->height = h;
    destination->pixels = std::move(cut);
}

// ---------------------------------------------------------------------------------------------
// Blits.

void blit(Image* target, double x, double y, const Image* source, BlitMode mode, int32_t alpha) {
    if (source) blitClipped(target, x, y, source, 0, 0, source->width - 1, source->height - 1, mode, alpha);
}

void blit(Image* target, double x, double y, const Image* source, int32_t sx1, int32_t sy1, int32_t sx2,
          int32_t sy2, BlitMode mode, int32_t alpha) {
    blitClipped(target, x, y, source, sx1, sy1, sx2, sy2, mode, alpha);
}

// Each row's first and last pixel not of the transparent colour, in a loop the compiler vectorises.
WITH_AVX2_BUILD void findOpaqueRows(const Image* image, OpaqueRows& rows) {
    rows.image = image;
    const int32_t w = image ? image->width : 0, h = image ? image->height : 0;
    rows.first.resize(size_t(h));
    rows.last.resize(size_t(h));
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* row = image->pixels.data() + size_t(y) * size_t(w);
        int32_t first = w, last = -1;
        for (int32_t x = 0; x < w; ++x) {  // a transparent pixel offers w as the first and -1 as the last
            const int32_t clear = (row[x] & 0xFFFFFF) == TRANSPARENT_RGB;
            first = std::min(first, x + clear * (w - x));
            last = std::max(last, x | -clear);
        }
        rows.first[size_t(y)] = first;
        rows.last[size_t(y)] = last;
    }
}

void blit(Image* target, double x, double y, const OpaqueRows& rows, BlitMode mode, int32_t alpha) {
    const Image* source = rows.image;
    if (!source) return;
    const bool fits = rows.first.size() == size_t(source->height) && rows.last.size() == size_t(source->height);
    blitClipped(target, x, y, source, 0, 0, source->width - 1, source->height - 1, mode, alpha, fits ? &rows : nullptr);
}

// Each row's opaque columns and the seven after them (as far as the row goes), which the blit's last
// eight pixels may reach, in a loop the compiler vectorises.
WITH_AVX2_BUILD void findAdditivePart(const OpaqueRows& rows, int32_t alpha, uint32_t* part, AdditivePart& found) {
    found = {&rows, alpha & 255, part};
    const Image* image = rows.image;
    if (!image || rows.first.size() != size_t(image->height)) return;
    const auto a = uint32_t(found.alpha);
    const int32_t w = image->width;
    for (int32_t y = 0; y < image->height; ++y) {
        const uint32_t* row = image->pixels.data() + size_t(y) * size_t(w);
        uint32_t* out = part + size_t(y) * size_t(w);
        const int32_t from = std::max(rows.first[size_t(y)], 0), to = std::min(rows.last[size_t(y)] + 8, w);
        for (int32_t x = from; x < to; ++x) {
            const uint32_t s = row[x];
            out[x] = (s & 0xFFFFFF) == TRANSPARENT_RGB ? 0 : add(s, 0, a);
        }
    }
}

void blit(Image* target, double x, double y, const AdditivePart& part) {
    if (!part.rows) return;
    const Image* source = part.rows->image;
    if (!target || !source || part.alpha == 0) return;
    if (source == target || part.rows->first.size() != size_t(source->height))
        return blit(target, x, y, *part.rows, BlitMode::Additive, part.alpha);
    const Clipped c = clip(target, x, y, source, 0, 0, source->width - 1, source->height - 1);
    if (c.w == 0) return;
    const OpaqueColumns opaque{part.rows->first.data() + c.sy, part.rows->last.data() + c.sy, c.sx};
    addPart(c.dst, c.dstPitch, part.part + c.sy * source->width + c.sx, source->width, c.w, c.h, opaque);
}

void findAlphaRuns(const Image* image, AlphaRuns& runs) {
    runs.image = image;
    runs.width = image ? image->width : 0;
    runs.height = image ? image->height : 0;
    runs.rowStart.assign(size_t(runs.height) + 1, 0);
    runs.from.clear();
    runs.to.clear();
    for (int32_t y = 0; y < runs.height; ++y) {
        const uint32_t* row = image->pixels.data() + size_t(y) * size_t(runs.width);
        const size_t first = runs.from.size();
        for (int32_t x = 0; x < runs.width;) {
            if ((row[x] >> 24) == 0) { ++x; continue; }
            const int32_t start = x;
            while (x < runs.width && (row[x] >> 24) != 0) ++x;
            if (runs.from.size() > first && start - runs.to.back() < ALPHA_RUN_GAP) {
                runs.to.back() = x;
            } else {
                runs.from.push_back(start);
                runs.to.push_back(x);
            }
        }
        runs.rowStart[size_t(y) + 1] = uint32_t(runs.from.size());
    }
}

void blitCopyThenAlpha(Image* target, int32_t x, int32_t y, const Image* under, int32_t ux1, int32_t uy1,
                       int32_t ux2, int32_t uy2, const Image* over, int32_t ox1, int32_t oy1, int32_t ox2,
                       int32_t oy2, const AlphaRuns* overRuns) {
    if (!target || !under || !over) return;
    const Clipped u = under == target ? Clipped{} : clip(target, x, y, under, ux1, uy1, ux2, uy2);
    const Clipped o = over == target ? Clipped{} : clip(target, x, y, over, ox1, oy1, ox2, oy2);
    if (u.w == 0 || o.w > u.w || o.h > u.h || o.dst != u.dst) {  // the blended rectangle is not all over the copied one
        blitClipped(target, x, y, under, ux1, uy1, ux2, uy2, BlitMode::Copy, 255);
        blitClipped(target, x, y, over, ox1, oy1, ox2, oy2, BlitMode::AlphaPerPixel, 255);
        return;
    }
    // Both start at the same target pixel: the blended rectangle, then the rest of the copied one.
    [[maybe_unused]] const bool runsTrue =
        overRuns && overRuns->image == over && overRuns->width == over->width && overRuns->height == over->height;
#if defined(__x86_64__)
    if (useAvx2 && runsTrue && o.w >= 8)
        copyThenAlphaRunsAvx2(u.dst, u.dstPitch, o.src, o.srcPitch, u.src, u.srcPitch, o.w, o.h, *overRuns, o.sx, o.sy);
    else
#endif
        alphaPerPixel(u.dst, u.dstPitch, o.src, o.srcPitch, u.src, u.srcPitch, o.w, o.h);
    copy(u.dst + o.w, u.dstPitch, u.src + o.w, u.srcPitch, u.w - o.w, o.h);
    copy(u.dst + o.h * u.dstPitch, u.dstPitch, u.src + o.h * u.srcPitch, u.srcPitch, u.w, u.h - o.h);
}

void darken(Image* target, int32_t alpha) {
    if (!target || alpha == 0) return;  // as the blit: only 0 draws nothing
    const auto f = uint32_t((alpha & 255) + 1);
#if defined(__x86_64__)
    if (useAvx2) return darkenAvx2(target->pixels.data(), int64_t(target->pixels.size()), f);
#endif
    static std::vector<uint32_t> black;  // one row, read again for every row
    if (black.size() < size_t(target->width)) black.assign(size_t(target->width), 0);
    alphaBlend(target->pixels.data(), target->width, black.data(), 0, target->width, target->height, f);
}

// ---------------------------------------------------------------------------------------------
// Shapes and pixels.

// Step i along the major axis moves the minor coordinate by (2 * i * rise + run) / (2 * run)
// (rounding halves toward the end point). Only the steps inside the target are walked, however
// long the line is: the first one's offset is divided out in 128 bits, and each further step
// carries its remainder on.
void drawLine(Image* target, double x1, double y1, double x2, double y2, uint32_t colour) {
    if (!target) return;
    int64_t ax = roundCoord(x1), ay = roundCoord(y1), bx = roundCoord(x2), by = roundCoord(y2);
    bool steep = std::abs(by - ay) > std::abs(bx - ax);
    if (steep) { std::swap(ax, ay); std::swap(bx, by); }
    const int64_t limit = steep ? target->height : target->width;
    const int64_t run = std::abs(bx - ax), rise = std::abs(by - ay);
    const int64_t stepMajor = bx >= ax ? 1 : -1, stepMinor = by >= ay ? 1 : -1;
    // Steps i with ax + stepMajor * i inside 0..limit-1.
    int64_t first = stepMajor > 0 ? -ax : ax - (limit - 1);
    int64_t last = stepMajor > 0 ? limit - 1 - ax : ax;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, run);
    if (first > last) return;
    const int64_t divisor = std::max<int64_t>(2 * run, 1);  // run 0: a single point
    const Wide start = 2 * Wide(first) * rise + run;
    int64_t offset = int64_t(start / divisor), remainder = int64_t(start % divisor);
    for (int64_t i = first; i <= last; ++i) {
        const int64_t major = ax + stepMajor * i, minor = ay + stepMinor * offset;
        if (steep) plot(target, minor, major, colour);
        else plot(target, major, minor, colour);
        remainder += 2 * rise;  // rise <= run: at most one more pixel across
        if (remainder >= divisor) { remainder -= divisor; ++offset; }
    }
}

void drawBox(Image* target, double x1, double y1, double x2, double y2, uint32_t colour) {
    if (!target) return;
    int64_t ax = roundCoord(x1), ay = roundCoord(y1), bx = roundCoord(x2), by = roundCoord(y2);
    if (ax > bx) std::swap(ax, bx);
    if (ay > by) std::swap(ay, by);
    hline(target, ax, bx, ay, colour);
    hline(target, ax, bx, by, colour);
    vline(target, ax, ay, by, colour);
    vline(target, bx, ay, by, colour);
}

WITH_AVX2_BUILD void fillBox(Image* target, double x1, double y1, double x2, double y2, uint32_t colour) {
    if (!target) return;
    int64_t ax = roundCoord(x1), ay = roundCoord(y1), bx = roundCoord(x2), by = roundCoord(y2);
    if (ax > bx) std::swap(ax, bx);
    if (ay > by) std::swap(ay, by);
    ay = std::max<int64_t>(ay, 0);
    by = std::min<int64_t>(by, target->height - 1);
    for (int64_t y = ay; y <= by; ++y) hline(target, ax, bx, y, colour);
}

// The circle holds the pixels (i, j) around the centre with i*i + j*j <= r*r + r, which is the
// shape of the midpoint circle. Row j of it spans -h(j)..h(j); its outline keeps, in each row,
// the pixels the next row outward does not cover, and at least the row's two ends.
void drawCircle(Image* target, double x, double y, double radius, uint32_t colour, bool filled,
                bool relative) {
    if (!target) return;
    if (relative) { x += lastCircleX; y += lastCircleY; }
    lastCircleX = x;
    lastCircleY = y;
    const int64_t r = roundCoord(radius);
    if (r <= 0) return;
    const int64_t cx = roundCoord(x), cy = roundCoord(y);
    const Wide reach = Wide(r) * r + r;
    auto halfWidth = [&](int64_t j) -> int64_t {
        if (j > r) return -1;
        return r <= SMALL_RADIUS ? smallCircles.half[r][j] : isqrt(reach - Wide(j) * j);
    };
    const int64_t top = std::max(cy - r, int64_t(0)), bottom = std::min(cy + r, int64_t(target->height) - 1);
    for (int64_t py = top; py <= bottom; ++py) {
        const int64_t j = std::abs(py - cy), h = halfWidth(j);
        if (filled) {
            hline(target, cx - h, cx + h, py, colour);
        } else {
            const int64_t inner = std::min(halfWidth(j + 1) + 1, h);
            hline(target, cx - h, cx - inner, py, colour);
            hline(target, cx + inner, cx + h, py, colour);
        }
    }
}

void setPixel(Image* target, double x, double y, uint32_t colour) {
    if (target) plot(target, roundCoord(x), roundCoord(y), colour);
}

uint32_t readPixel(const Image* target, double x, double y) {
    if (!target) return 0xFFFFFFFF;
    const int64_t px = roundCoord(x), py = roundCoord(y);
    if (px < 0 || py < 0 || px >= target->width || py >= target->height) return 0xFFFFFFFF;
    return target->pixels[size_t(py * target->width + px)];
}

// ---------------------------------------------------------------------------------------------
// Text.

// Characters outside printable ASCII draw nothing but still take their 8 pixels.
void drawText(Image* target, double x, double y, const std::string& text, uint32_t colour) {
    if (!target) return;
    const int64_t left = roundCoord(x), top = roundCoord(y);
    if (top <= -8 || top >= target->height) return;
    for (size_t k = 0; k < text.size(); ++k) {
        const int64_t gx = left + int64_t(k) * 8;
        if (gx >= target->width) break;
        const uint8_t* glyph = fontGlyph(static_cast<unsigned char>(text[k]));
        if (!glyph || gx <= -8) continue;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[row] & (0x80 >> col)) plot(target, gx + col, top + row, colour);
    }
}

// Diagnostic text: white glyphs on black cells.
void printText(int32_t row, int32_t column, const std::string& text) {
    if (text.empty()) return;
    const double x = (double(column) - 1) * 8, y = (double(row) - 1) * 8;
    fillBox(workPage(), x, y, x + 8 * double(text.size()) - 1, y + 7, 0xFF000000);
    drawText(workPage(), x, y, text, 0xFFFFFFFF);
}
