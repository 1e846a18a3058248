/*
 * Resizes by mapping each destination pixel back into the source and blending the four pixels
 * around that point. Positions and weights are counted in 1/32768; the four weights add up to
 * exactly 32768, so the blend stays within a byte. If either picture has no area, dest is left as
 * it was.
 */
#include "Framework/Core/RgbImage.h"

#include <algorithm>

namespace tarvelo {

void ResampleBitmap(const TRgbImage& source, TRgbImage& dest) {
    if (source.width <= 0 || source.height <= 0 || dest.width <= 0 || dest.height <= 0) return;
    // Source distance per destination column: from 5 columns to 2 it is 4 * 32768 / 2 = 65536, so
    // column 1 reads source column 2.
    const std::uint32_t xs =
        static_cast<std::uint32_t>((source.width - 1) * 32768) / static_cast<std::uint32_t>(dest.width);
    const std::uint32_t ys =
        static_cast<std::uint32_t>((source.height - 1) * 32768) / static_cast<std::uint32_t>(dest.height);
    for (int r = 0; r < dest.height; ++r) {
        const std::uint32_t sy = static_cast<std::uint32_t>(r) * ys;
        const int upper = static_cast<int>(sy / 32768);
        // With a single source row ys is 0, and both neighbours are row 0.
        const int lower = source.height > 1 ? std::min(upper + 1, source.height - 1) : upper;
        const std::uint32_t fy = sy % 32768;
        const std::uint32_t wt = 32768 - fy, wb = fy;
        for (int c = 0; c < dest.width; ++c) {
            const std::uint32_t sx = static_cast<std::uint32_t>(c) * xs;
            const int left = static_cast<int>(sx / 32768);
            const int right = source.width > 1 ? std::min(left + 1, source.width - 1) : left;
            const std::uint32_t fx = sx % 32768;
            // Taking wul as the remainder absorbs the rounding of wur, so the pair still adds up
            // to wt.
            const std::uint32_t wur = (fx * wt) / 32768, wul = wt - wur;
            const std::uint32_t wlr = (fx * wb) / 32768, wll = wb - wlr;
            const std::uint8_t* ul = source.Pixel(left, upper);
            const std::uint8_t* ur = source.Pixel(right, upper);
            const std::uint8_t* ll = source.Pixel(left, lower);
            const std::uint8_t* lr = source.Pixel(right, lower);
            std::uint8_t* d = dest.Pixel(c, r);
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<std::uint8_t>((ul[k] * wul + ur[k] * wur + ll[k] * wll + lr[k] * wlr) / 32768);
        }
    }
}

}  // namespace tarvelo
