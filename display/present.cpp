// Pure helpers for putting the page on a screen: scale, pixel values, scaled copies.
#include "display/present.h"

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

double XftDpi(std::string_view resources) {
  constexpr std::string_view kName = "Xft.dpi:";
  std::size_t at = 0;
  while (at < resources.size()) {
    const std::size_t end = std::min(resources.find('\n', at), resources.size());
    std::string_view line = resources.substr(at, end - at);
    at = end + 1;
    if (line.substr(0, kName.size()) != kName) continue;
    line.remove_prefix(kName.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Digits with an optional fraction, read by hand: the same in every locale and every libc++.
    double dpi = 0;
    std::size_t i = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && dpi < 10000; ++i) dpi = dpi * 10 + (line[i] - '0');
    if (i == 0) return 0;
    if (i < line.size() && line[i] == '.') {
      double unit = 0.1;
      for (++i; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, unit /= 10) dpi += (line[i] - '0') * unit;
    }
    return dpi > 0 && dpi < 10000 ? dpi : 0;
  }
  return 0;
}

int ScaleFor(double dpi, int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
  int scale = std::max(1, static_cast<int>(dpi / kBaseDpi));
  while (scale > 1 && (640 * scale + frameWidth > usableWidth || 480 * scale + frameHeight > usableHeight)) --scale;
  return scale;
}

uint32_t PixelFor(uint32_t rgb, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  return Channel(rgb >> 16, redMask) | Channel(rgb >> 8, greenMask) | Channel(rgb, blueMask);
}

template <typename T>
void CopyScaled(const T* pixels, int width, int height, int scale, void* out, int outPitch) {
  auto* bytes = static_cast<uint8_t*>(out);
  for (int y = 0; y < height; ++y) {
    T* row = reinterpret_cast<T*>(bytes + static_cast<std::ptrdiff_t>(y) * scale * outPitch);
    const T* in = pixels + static_cast<std::ptrdiff_t>(y) * width;
    if (scale == 1) {
      std::memcpy(row, in, sizeof(T) * static_cast<std::size_t>(width));
      continue;
    }
    for (int x = 0; x < width; ++x) std::fill_n(row + static_cast<std::ptrdiff_t>(x) * scale, scale, in[x]);
    for (int copy = 1; copy < scale; ++copy) {
      std::memcpy(bytes + (static_cast<std::ptrdiff_t>(y) * scale + copy) * outPitch, row,
                  sizeof(T) * static_cast<std::size_t>(width) * scale);
    }
  }
}

template void CopyScaled<uint8_t>(const uint8_t*, int, int, int, void*, int);
template void CopyScaled<uint16_t>(const uint16_t*, int, int, int, void*, int);
template void CopyScaled<uint32_t>(const uint32_t*, int, int, int, void*, int);

}  // namespace display::present
