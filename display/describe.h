// What the screen shows, told to assistive technology: the program describes each screen once when it
// changes (never per frame), and the window backend exposes the description (the page as controls
// and text, the desktop through its accessibility bridge). Pure data plus one published copy.
#pragma once

#include "display/core.h"

#include <cstdint>
#include <string>
#include <vector>

namespace display {

// A text as the screen draws it: the same bytes, anchor, style and justification as the OutTextXY
// call that draws it. `box` is filled in when the description is published.
struct DescribedText {
  std::string text;  // Windows-1252, exactly as drawn
  int16_t x = 0;     // the anchor given to OutTextXY
  int16_t y = 0;
  uint16_t font = 0;  // as given to SetTextStyle
  uint16_t size = 0;
  uint16_t horizontal = 0;  // as given to SetTextJustify
  uint16_t vertical = 0;
  Box box{0, 0, -1, -1};  // the text's character cells in page pixels, inclusive corners

  bool operator==(const DescribedText&) const = default;
};

// One element cell of the table screen. Texts are Windows-1252, as the cell shows them.
struct DescribedCell {
  Box box{0, 0, -1, -1};  // the cell in page pixels, inclusive corners (shared borders included)
  int32_t z = 0;
  std::string symbol;
  std::string name;  // the element's Romanian name (not drawn in the cell, but the cell's meaning)
  std::string mass;  // as shown in the cell; empty when the mass is unknown

  bool operator==(const DescribedCell&) const = default;
};

enum class Screen : uint8_t { kNone, kTable, kElement };

struct ScreenDescription {
  Screen screen = Screen::kNone;
  int32_t z = 0;                     // the element screen's element
  std::vector<DescribedText> texts;  // in reading order: the table's heading; the element screen's nine
  std::vector<DescribedCell> cells;  // the table's element cells, in order of Z

  bool operator==(const ScreenDescription&) const = default;
};

// Publishes what the screen shows from now on (the program's thread): measures the texts' boxes with
// the fonts that draw them, keeps a copy for the backends and tells the window backend.
void DescribeScreen(ScreenDescription description);

// The published description (any thread) and how many descriptions have been published before it.
ScreenDescription CurrentDescription(uint32_t* version = nullptr);

// The box of a text's character cells, as OutTextXY would place it in that style (program's thread).
Box TextBoxOf(const DescribedText& text);

// The description as JSON for the page's script: texts as UTF-8, boxes as [left, top, right, bottom].
// {"screen":"table"|"element"|"none","z":N,"texts":[{"text":..,"box":[..]}],
//  "cells":[{"z":N,"symbol":..,"name":..,"mass":..,"box":[..]}]}
std::string DescriptionJson(const ScreenDescription& description);

}  // namespace display
