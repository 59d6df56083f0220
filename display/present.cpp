// Pure helpers for putting the page on a screen: scale, placement, pixel values, scaled copies.
#include "display/present.h"

#include "display/core.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace display::present {
namespace {

constexpr double kBaseDpi = 96.0;

// An 8-bit value in `bits` bits: bit replication, exact at both ends (0xFF -> all ones).
uint32_t Widen(uint32_t value, int bits) {
  if (bits <= 0) return 0;
  if (bits <= 8) return value >> (8 - bits);
  uint32_t out = 0;
  int filled = 0;
  while (filled < bits) {
    const int take = std::min(8, bits - filled);
    out = out << take | value >> (8 - take);
    filled += take;
  }
  return out;
}

uint32_t Channel(uint32_t value, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  return Widen(value & 0xFF, bits) << shift & mask;
}

// The largest step at most `scale` at which a picture fits `width` x `height`; at least 1.
double FittingStep(double scale, int width, int height) {
  // At k steps the picture is 4k x 3k pixels.
  constexpr long kStepWidth = kWidth / kScaleSteps, kStepHeight = kHeight / kScaleSteps;
  const auto wanted = static_cast<long>(std::floor(std::clamp(scale, 1.0, 1e4) * kScaleSteps + 1e-6));
  const long steps = std::min({wanted, std::max(width, 0) / kStepWidth, std::max(height, 0) / kStepHeight});
  return static_cast<double>(std::max<long>(steps, kScaleSteps)) / kScaleSteps;
}

}  // namespace

double ScaleFor(double dpi, int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
  if (!(dpi > 0)) return 1;
  return FittingStep(dpi / kBaseDpi, usableWidth - frameWidth, usableHeight - frameHeight);
}

PictureSize SizeAt(double scale) {
  const double s = std::max(1.0, scale);
  return PictureSize{static_cast<int>(std::lround(kWidth * s)), static_cast<int>(std::lround(kHeight * s))};
}

Placement PlaceIn(int clientWidth, int clientHeight, double maxScale) {
  Placement placement;
  placement.scale = FittingStep(maxScale, clientWidth, clientHeight);
  const PictureSize size = SizeAt(placement.scale);
  placement.x = std::max(0, (clientWidth - size.width) / 2);
  placement.y = std::max(0, (clientHeight - size.height) / 2);
  return placement;
}

bool PagePoint(const Placement& placement, int x, int y, int& pageX, int& pageY) {
  const PictureSize size = SizeAt(placement.scale);
  const int dx = x - placement.x, dy = y - placement.y;
  if (dx < 0 || dy < 0 || dx >= size.width || dy >= size.height) return false;
  // The page column whose block holds dx: the largest p with p * width / kWidth <= dx.
  pageX = static_cast<int>((int64_t{dx + 1} * kWidth - 1) / size.width);
  pageY = static_cast<int>((int64_t{dy + 1} * kHeight - 1) / size.height);
  return true;
}

uint32_t PixelFor(uint32_t rgb, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  return Channel(rgb >> 16, redMask) | Channel(rgb >> 8, greenMask) | Channel(rgb, blueMask);
}

void ConvertChanged(const uint8_t* picture, uint8_t* shown, uint32_t* out, std::size_t count,
                    const uint32_t* palette) {
  std::size_t i = 0;
  // Eight pixels at a time: most of a frame is what the previous one showed.
  for (; i + 8 <= count; i += 8) {
    uint64_t now, before;
    std::memcpy(&now, picture + i, 8);
    std::memcpy(&before, shown + i, 8);
    if (now == before) continue;
    std::memcpy(shown + i, &now, 8);
    for (std::size_t k = i; k < i + 8; ++k) out[k] = palette[picture[k]];
  }
  for (; i < count; ++i) {
    shown[i] = picture[i];
    out[i] = palette[picture[i]];
  }
}

template <typename T>
void CopyScaled(const T* pixels, int stride, int columns, int rows, int scale, void* out, int outPitch) {
  auto* bytes = static_cast<uint8_t*>(out);
  const std::size_t rowBytes = sizeof(T) * static_cast<std::size_t>(columns) * static_cast<std::size_t>(scale);
  for (int y = 0; y < rows; ++y) {
    T* row = reinterpret_cast<T*>(bytes + static_cast<std::ptrdiff_t>(y) * scale * outPitch);
    const T* in = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    if (scale == 1) {
      std::memcpy(row, in, rowBytes);
      continue;
    }
    for (int x = 0; x < columns; ++x) std::fill_n(row + static_cast<std::ptrdiff_t>(x) * scale, scale, in[x]);
    for (int copy = 1; copy < scale; ++copy) {
      std::memcpy(bytes + (static_cast<std::ptrdiff_t>(y) * scale + copy) * outPitch, row, rowBytes);
    }
  }
}

template void CopyScaled<uint8_t>(const uint8_t*, int, int, int, int, void*, int);
template void CopyScaled<uint16_t>(const uint16_t*, int, int, int, int, void*, int);
template void CopyScaled<uint32_t>(const uint32_t*, int, int, int, int, void*, int);

}  // namespace display::present
