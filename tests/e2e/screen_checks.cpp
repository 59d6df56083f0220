// What a screenshot of the program's window shows, from the pixels the screens draw.
#include "tests/e2e/screen_checks.h"

#include "data/elemente.h"
#include "display/core.h"
#include "display/graph.h"
#include "screens/tabel.h"

#include <cmath>

namespace e2e {

uint32_t Shown(uint32_t named) { return display::kPalette[NamedColor(named) % 256]; }
uint32_t ShellColour(int shell) { return display::kPalette[static_cast<size_t>(NamedColor(0xA8A8A8) + 1 + shell)]; }

std::pair<int, int> CellCorner(int code) {
  const int row = (code - 1) / 18 + 1, column = (code - 1) % 18 + 1;
  return {column * kCellWidth, row * kCellHeight};
}
std::pair<int, int> CellCentre(int code) {
  const auto [x, y] = CellCorner(code);
  return {x + kCellWidth / 2, y + kCellHeight / 2};
}

std::pair<int, int> CellProbe(int code) {
  const auto [x, y] = CellCorner(code);
  return {x + 29, y + 11};
}

bool ShowsTable(const Image& image, std::string* first_wrong) {
  for (int z = 1; z <= NumarElemente; ++z) {
    const auto [x, y] = CellProbe(Elemente[z].Pozitie);
    if (image.At(x, y) != Shown(CuloareCelula(z)) && image.At(x, y) != kOutside) {
      if (first_wrong != nullptr) *first_wrong = std::string(Elemente[z].Simbol);
      return false;
    }
  }
  return true;
}

std::map<int, int> ElectronsPerShell(const Image& image) {
  std::map<int, int> counts;
  for (int shell = 1; shell <= 7; ++shell) {
    int n = 0;
    for (const Blob& b : FindBlobs(image, ShellColour(shell), kCentreX - 165, kCentreY - 165, kCentreX + 165,
                                   kCentreY + 165)) {
      const double r = std::hypot(b.cx - kCentreX, b.cy - kCentreY);
      if (std::abs(r - (shell + 1) * 20) <= 2.0) ++n;
    }
    if (n > 0) counts[shell] = n;
  }
  return counts;
}

}  // namespace e2e
