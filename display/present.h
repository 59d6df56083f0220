// Pure helpers for putting the page on a screen: the integer scale from the desktop's resolution,
// where the picture sits in a window of any size, the pixel value of a colour in a visual's channel
// masks, and the page copied at a scale.
#pragma once

#include <cstdint>

namespace display::present {

// The scale of the picture: floor(dpi / 96), at least 1, lowered until the scaled window (with
// `frameWidth` x `frameHeight` of frame and caption) fits the usable area. No dpi (0) gives 1.
int ScaleFor(double dpi, int usableWidth, int usableHeight, int frameWidth, int frameHeight);

// Where the picture sits in a window's client area: page pixels per window pixel, and the window
// pixel of the picture's top-left corner.
struct Placement {
  int scale = 1;
  int x = 0;
  int y = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// The picture in a client area of this size: the largest scale up to `maxScale` whose picture fits,
// centred, with black around. On an axis the picture does not fit even at scale 1, its start shows
// (a window smaller than the page shows the page's top-left part).
Placement PlaceIn(int clientWidth, int clientHeight, int maxScale);

// The page pixel under the window pixel (x, y) of a picture so placed; false outside the picture.
bool PagePoint(const Placement& placement, int x, int y, int& pageX, int& pageY);

// The pixel value of 0xRRGGBB in a visual with these channel masks: each 8-bit channel widened (or
// narrowed) to its mask's width by repeating its bits, so 0x00 and 0xFF stay black and full.
uint32_t PixelFor(uint32_t rgb, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

// Copies `columns` x `rows` pixels of a picture of T whose rows are `stride` pixels apart into `out`
// at `scale`: each pixel becomes a scale x scale block. outPitch is in bytes.
template <typename T>
void CopyScaled(const T* pixels, int stride, int columns, int rows, int scale, void* out, int outPitch);

}  // namespace display::present
