// Pure helpers for putting the page on a screen: the integer scale from the desktop's resolution,
// the pixel value of a colour in a visual's channel masks, and the page copied at a scale.
#pragma once

#include <cstdint>
#include <string_view>

namespace display::present {

// The Xft.dpi value of an X resource string (as XResourceManagerString gives it); 0 when it has none
// or an unusable one.
double XftDpi(std::string_view resources);

// The scale of the picture: floor(dpi / 96), at least 1, lowered until the scaled window (with
// `frameWidth` x `frameHeight` of frame and caption) fits the usable area. No dpi (0) gives 1.
int ScaleFor(double dpi, int usableWidth, int usableHeight, int frameWidth, int frameHeight);

// The pixel value of 0xRRGGBB in a visual with these channel masks: each 8-bit channel widened (or
// narrowed) to its mask's width by repeating its bits, so 0x00 and 0xFF stay black and full.
uint32_t PixelFor(uint32_t rgb, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

// Copies a width x height picture of T into `out` at `scale`: each pixel becomes a scale x scale
// block. outPitch is in bytes.
template <typename T>
void CopyScaled(const T* pixels, int width, int height, int scale, void* out, int outPitch);

}  // namespace display::present
