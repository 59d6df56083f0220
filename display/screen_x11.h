// What the window needs to know of the X screen before SDL starts: how many monitors it has and how
// often it refreshes, read on a short connection of our own with requests that probe no hardware.
#pragma once

namespace display::x11 {

struct ScreenFacts {
  int monitors = 0;         // active monitors (RandR 1.5); 0 when unknown
  double refreshHz = 0;     // of the first active monitor; 0 when unknown
};

// The facts of the screen DISPLAY names; false when it cannot be reached or lacks RandR 1.5.
bool ReadScreenFacts(ScreenFacts& facts);

}  // namespace display::x11
