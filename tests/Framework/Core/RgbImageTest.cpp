#include <gtest/gtest.h>

#include "Framework/Core/RgbImage.h"

using namespace tarvelo;

TEST(RgbImage, BilinearResizeInFixedPoint) {
    TRgbImage src(2, 2);
    const std::uint8_t colours[4][3] = {{0, 0, 0}, {200, 100, 50}, {100, 50, 250}, {255, 255, 255}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int k = 0; k < 3; ++k) src.Pixel(x, y)[k] = colours[y * 2 + x][k];
    TRgbImage dst(4, 4);
    ResampleBitmap(src, dst);
    // steps are (2-1)*32768/4 = 8192: the first pixel is the source's upper-left exactly
    EXPECT_EQ(dst.Pixel(0, 0)[0], 0);
    EXPECT_EQ(dst.Pixel(0, 0)[1], 0);
    EXPECT_EQ(dst.Pixel(0, 0)[2], 0);
    // (1,0): fx = 8192: 3/4 of the left, 1/4 of the right, on every byte
    EXPECT_EQ(dst.Pixel(1, 0)[0], 200 / 4);
    EXPECT_EQ(dst.Pixel(1, 0)[1], 100 / 4);
    EXPECT_EQ(dst.Pixel(1, 0)[2], 50 / 4);
    // last column samples at 3/4 of the way, never beyond the source
    EXPECT_EQ(dst.Pixel(3, 0)[0], (200 * 24576) / 32768);
    // (0,2): halfway down the left column
    EXPECT_EQ(dst.Pixel(0, 2)[2], 250 / 2);

    TRgbImage single(1, 1);
    single.Pixel(0, 0)[0] = 77;
    TRgbImage big(3, 2);
    ResampleBitmap(single, big);
    EXPECT_EQ(big.Pixel(2, 1)[0], 77);
}
