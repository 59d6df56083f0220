// Pure helpers for putting the page on a screen: the scale from the desktop's resolution, where the
// picture sits in a window of any size, the pixel value of a colour in a visual's channel masks, and
// the page copied at a whole scale.
#pragma once

#include <cstddef>
#include <cstdint>

namespace display::present {

// Scales go in steps of 1/160, at which the picture (kWidth x kHeight times the scale) is whole
// pixels on both axes and keeps the page's 4 : 3: 1.25, 1.5 and 1.75 are steps.
inline constexpr int kScaleSteps = 160;

// The scale of the picture: dpi / 96 (down to a step), at least 1, lowered until the picture (with
// `frameWidth` x `frameHeight` of frame and caption) fits the usable area. No dpi (0) gives 1.
double ScaleFor(double dpi, int usableWidth, int usableHeight, int frameWidth, int frameHeight);

// The picture's size at a scale: kWidth x kHeight times it, rounded (exact at the steps).
struct PictureSize {
  int width;
  int height;
};
PictureSize SizeAt(double scale);

// Where the picture sits in a window's client area: window pixels per page pixel, and the window
// pixel of the picture's top-left corner.
struct Placement {
  double scale = 1;
  int x = 0;
  int y = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// The picture in a client area of this size: the largest scale up to `maxScale` whose picture fits
// (down to a step), centred, with black around. On an axis the picture does not fit even at scale 1,
// its start shows (a window smaller than the page shows the page's top-left part).
Placement PlaceIn(int clientWidth, int clientHeight, double maxScale);

// The page pixel under the window pixel (x, y) of a picture so placed; false outside the picture.
// Page column p covers the picture's columns p * width / kWidth up to (p + 1) * width / kWidth
// (rounded down), as the replay draws it (display/record.h); likewise rows.
bool PagePoint(const Placement& placement, int x, int y, int& pageX, int& pageY);

// The pixel value of 0xRRGGBB in a visual with these channel masks: each 8-bit channel widened (or
// narrowed) to its mask's width by repeating its bits, so 0x00 and 0xFF stay black and full.
uint32_t PixelFor(uint32_t rgb, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

// Converts through `palette` (256 pixel values), into `out`, the pixels of `picture` that differ
// from `shown`, and makes `shown` the picture: `out` holds the conversion of `shown` before the
// call. Compared in blocks of eight (the last count % 8 pixels are converted always), so a frame
// that changed little costs little; `count` pixels.
void ConvertChanged(const uint8_t* picture, uint8_t* shown, uint32_t* out, std::size_t count,
                    const uint32_t* palette);

// Copies `columns` x `rows` pixels of a picture of T whose rows are `stride` pixels apart into `out`
// at `scale`: each pixel becomes a scale x scale block. outPitch is in bytes.
template <typename T>
void CopyScaled(const T* pixels, int stride, int columns, int rows, int scale, void* out, int outPitch);

}  // namespace display::present
