// Pure helpers for putting the page on a screen: scale, pixel values, scaled copies.
#include "display/present.h"

#include "display/core.h"

#include <algorithm>
#include <bit>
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

}  // namespace

int ScaleFor(double dpi, int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
  int scale = std::max(1, static_cast<int>(dpi / kBaseDpi));
  while (scale > 1 && (kWidth * scale + frameWidth > usableWidth || kHeight * scale + frameHeight > usableHeight)) --scale;
  return scale;
}

Placement PlaceIn(int clientWidth, int clientHeight, int maxScale) {
  Placement placement;
  placement.scale = std::max(1, maxScale);
  while (placement.scale > 1 && (kWidth * placement.scale > clientWidth ||
                                 kHeight * placement.scale > clientHeight)) {
    --placement.scale;
  }
  placement.x = std::max(0, (clientWidth - kWidth * placement.scale) / 2);
  placement.y = std::max(0, (clientHeight - kHeight * placement.scale) / 2);
  return placement;
}

bool PagePoint(const Placement& placement, int x, int y, int& pageX, int& pageY) {
  const int dx = x - placement.x, dy = y - placement.y;
  if (dx < 0 || dy < 0 || dx >= kWidth * placement.scale || dy >= kHeight * placement.scale) return false;
  pageX = dx / placement.scale;
  pageY = dy / placement.scale;
  return true;
}

uint32_t PixelFor(uint32_t rgb, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  return Channel(rgb >> 16, redMask) | Channel(rgb >> 8, greenMask) | Channel(rgb, blueMask);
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
