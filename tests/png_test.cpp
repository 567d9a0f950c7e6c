// The PNG writer: alpha kept or left out, failures told; the desktop icons it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/png.h"
#include "png_read.h"
#include "scratch_dir.h"

namespace {

// Every alpha from clear to opaque, beside colours that differ in each channel.
std::vector<uint32_t> rampPicture(int32_t width, int32_t height) {
    std::vector<uint32_t> pixels;
    // Rows are the outer loop, so pixel (x, y) lies at y * width + x, the order in which the
    // pictures are compared.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels.push_back(uint32_t((x * 13 + y) % 256) << 24 | uint32_t(x * 7) << 16 | uint32_t(y * 23) << 8 | uint32_t(x ^ y));
    return pixels;
}

// Both rounds write the same file name, so the second also replaces an existing file. Without
// alpha the colours must come back unchanged and not scaled: pixel (1, 0) is 0x0D070001 and reads
// back as 0xFF070001.
TEST(Png, KeepsOrDropsTheAlpha) {
    ScratchDir dir;
    const std::vector<uint32_t> pixels = rampPicture(41, 9);
    for (bool withAlpha : {true, false}) {
        std::string error;
        ASSERT_TRUE(writePngFile(dir.file("ramp.png"), 41, 9, pixels.data(), withAlpha, error)) << error;
        const PngRead back = readPng(dir.file("ramp.png"));
        ASSERT_TRUE(back.ok);
        // Looks at the file's own format, as readPng fills in 255 where there is no alpha channel.
        EXPECT_EQ(back.hasAlpha, withAlpha);
        ASSERT_EQ(back.width, 41);
        ASSERT_EQ(back.height, 9);
        for (size_t i = 0; i < pixels.size(); ++i)
            ASSERT_EQ(back.pixels[i], withAlpha ? pixels[i] : pixels[i] | 0xFF000000) << "pixel " << i << " alpha " << withAlpha;
    }
}

// The folder none does not exist in the scratch directory, so the file cannot be created there. A
// width of 0 or below must be refused before a file appears.
TEST(Png, FailuresAreToldAndWriteNothing) {
    ScratchDir dir;
    const std::vector<uint32_t> pixels = rampPicture(4, 4);
    std::string error;
    EXPECT_FALSE(writePngFile(dir.file("none/ramp.png"), 4, 4, pixels.data(), true, error));
    EXPECT_FALSE(error.empty());
    for (int32_t size : {0, -3}) {
        // Without this, the text of the previous failure would satisfy the check below.
        error.clear();
        EXPECT_FALSE(writePngFile(dir.file("empty.png"), size, 4, pixels.data(), true, error)) << size;
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::exists(dir.file("empty.png")));
    }
}

// The icon's rounded tile leaves the corners clear, so they show the desktop behind.
TEST(Png, IconCornersAreClear) {
    for (int32_t size : {16, 256}) {
        // The icons have to be there already, since this test only reads them.
        const std::string path = std::string(KOBLA_ICON_DIR) + "/" + std::to_string(size) + "/kobla.png";
        const PngRead icon = readPng(path);
        ASSERT_TRUE(icon.ok) << path;
        ASSERT_TRUE(icon.hasAlpha) << path;
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        // The index is in range only because the width and height were asserted to equal size
        // first.
        const auto at = [&](int32_t x, int32_t y) { return icon.pixels[size_t(y) * size_t(size) + size_t(x)]; };
        for (auto [x, y] : {std::pair{0, 0}, std::pair{size - 1, 0}, std::pair{0, size - 1}, std::pair{size - 1, size - 1}})
            EXPECT_EQ(at(x, y) >> 24, 0u) << size << " px icon, corner " << x << "," << y;
        // Keeps a wholly clear picture from passing on its corners alone.
        EXPECT_EQ(at(size / 2, size / 2) >> 24, 255u) << size << " px icon, centre";
    }
}

}  // namespace
