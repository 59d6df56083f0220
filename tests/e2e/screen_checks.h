// End-to-end test support: what a screenshot of the program's window shows (the table, the electrons
// of the element screen), read from the pixels the screens draw.
#pragma once

#include "tests/e2e/xsession.h"

#include <map>
#include <string>
#include <utility>

namespace e2e {

// The atom model's centre and the table's cell size, in window pixels.
inline constexpr int kCentreX = 319;
inline constexpr int kCentreY = 239;
inline constexpr int kCellWidth = 32;
inline constexpr int kCellHeight = 39;

// The colour on screen of a colour the program names, and of a shell's electrons.
uint32_t Shown(uint32_t named);
uint32_t ShellColour(int shell);

// Top-left corner, centre, and a point no text covers (right of the number, above the symbol) of
// the table cell of a cell code.
std::pair<int, int> CellCorner(int code);
std::pair<int, int> CellCentre(int code);
std::pair<int, int> CellProbe(int code);

// Where a picture of the page has no pixel (outside a window smaller than the page): no colour.
inline constexpr uint32_t kOutside = 0xFF000000;

// Whether the screenshot shows the table screen: every element cell in its fill colour (of those the
// window shows).
bool ShowsTable(const Image& image, std::string* first_wrong = nullptr);

// Electron rings of each shell colour within the atom model's area: shell to count.
std::map<int, int> ElectronsPerShell(const Image& image);

}  // namespace e2e
