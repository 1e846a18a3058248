#pragma once
#include <cstdint>
#include <vector>

namespace tarvelo {

// A 24-bit picture: rows of width * 3 bytes, no padding.
struct TRgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    TRgbImage() = default;
    TRgbImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3) {}
    std::uint8_t* Pixel(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 3]; }
    const std::uint8_t* Pixel(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Bilinear resize in 15-bit fixed point into `dest`, whose size the caller has set.
void ResampleBitmap(const TRgbImage& source, TRgbImage& dest);

}  // namespace tarvelo
