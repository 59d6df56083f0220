// Writes, for the browser tests, the display palette as 0xRRGGBB numbers and the palette index of the
// atom model's base colour, as JSON on stdout: the tests compare canvas colours with kPalette itself.
#include "display/core.h"

#include <cstdio>

int main() {
  std::printf("{\"palette\": [");
  for (std::size_t i = 0; i < display::kPalette.size(); ++i) {
    std::printf("%s%u", i == 0 ? "" : ", ", static_cast<unsigned>(display::kPalette[i]));
  }
  // The electrons of shell i are drawn in colour index base + 1 + i (screens/electroni.cpp).
  std::printf("], \"shellBase\": %u}\n", static_cast<unsigned>(display::NearestPaletteIndex(0xA8A8A8)));
  return 0;
}
