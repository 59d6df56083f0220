// The picture a desktop window presents: the visible page at the window's scale.
#pragma once

#include "display/core.h"
#include "display/present.h"
#include "display/record.h"
#include "display/text.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace display::picture {

// Made and used by the window thread only.
class Picture {
 public:
  // The visible page as the picture at the placement's scale (present::SizeAt pixels, one byte each):
  // the page itself at 1; above it, the page's recorded calls replayed at the screen's resolution
  // (display/record.h), copied under the page lock and drawn outside it, so the program's thread
  // waits only for the copy. Valid until the next call.
  const uint8_t* At(const present::Placement& place);

 private:
  // The visible page's copy, made at the first present (so the window's start touches none of it).
  std::unique_ptr<uint8_t[]> page_;
  // Above scale 1: the visible page's calls, and the picture they replay into with fonts of the
  // window thread's own (made at the first such present: a desktop at 96 dpi never pays for them).
  record::Recording recording_;
  std::vector<uint8_t> picture_;
  std::unique_ptr<text::Typefaces> faces_;
};

}  // namespace display::picture
