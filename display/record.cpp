// The recorded drawing calls of each page and their replay at a scale.
#include "display/record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace display::record {
namespace {

Recording recordings[kPageCount];

// Whether the box with these corners (either order) covers every pixel of the page.
bool CoversPage(int x1, int y1, int x2, int y2) {
  return std::min(x1, x2) <= 0 && std::min(y1, y2) <= 0 && std::max(x1, x2) >= kWidth - 1 &&
         std::max(y1, y2) >= kHeight - 1;
}

// Room for one more call (and `textBytes` of text) on the page; past the bound the page's calls are
// given up until it is covered whole again.
Recording* Room(int page, std::size_t textBytes) {
  Recording& recording = recordings[page];
  if (!recording.complete) return nullptr;
  if (recording.calls.size() < kMaxCalls && recording.texts.size() + textBytes <= kMaxTextBytes) return &recording;
  recording.complete = false;
  recording.calls.clear();
  recording.texts.clear();
  return nullptr;
}

void Add(int page, const Call& call) {
  if (Recording* recording = Room(page, 0)) recording->calls.push_back(call);
}

// Page coordinates to the picture's: the first picture column (row) of a page column (row). Exact
// for every int16 argument and beyond; far-off coordinates are pulled in to just outside the picture
// so that the primitives' own clipping applies.
class Scale {
 public:
  explicit Scale(const Canvas& picture) : width_(picture.width), height_(picture.height) {}

  int X(int64_t x) const { return Clamped(Edge(x, width_, kWidth), width_); }
  int Y(int64_t y) const { return Clamped(Edge(y, height_, kHeight), height_); }
  // A text's anchor, not pulled in: the text reaches from it onto the picture. Exact in int for
  // every int16 coordinate at any scale a screen has.
  int AnchorX(int x) const { return static_cast<int>(Edge(x, width_, kWidth)); }
  int AnchorY(int y) const { return static_cast<int>(Edge(y, height_, kHeight)); }
  bool Unit() const { return width_ == kWidth && height_ == kHeight; }
  double PerPixel() const { return static_cast<double>(width_) / kWidth; }
  double PerRow() const { return static_cast<double>(height_) / kHeight; }
  int Height() const { return height_; }

 private:
  static int64_t Edge(int64_t v, int size, int pageSize) {
    const int64_t scaled = v * size;
    return scaled >= 0 ? scaled / pageSize : -((-scaled + pageSize - 1) / pageSize);
  }
  static int Clamped(int64_t edge, int size) { return static_cast<int>(std::clamp<int64_t>(edge, -1, int64_t{size} + 1)); }

  int width_;
  int height_;
};

// The picture's pixels of the page box (ordered, inclusive corners).
void FillScaled(const Canvas& picture, const Scale& scale, int left, int top, int right, int bottom, uint8_t colour) {
  FillBox(picture, scale.X(left), scale.Y(top), scale.X(int64_t{right} + 1) - 1, scale.Y(int64_t{bottom} + 1) - 1,
          colour);
}

// The border pixels of the page box, scaled: each a block about a scaled pixel thick. The same four
// pieces as OutlineBox, so at the page's size the two agree.
void OutlineScaled(const Canvas& picture, const Scale& scale, int x1, int y1, int x2, int y2, uint8_t colour) {
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  FillScaled(picture, scale, left, top, right, top, colour);
  if (bottom != top) FillScaled(picture, scale, left, bottom, right, bottom, colour);
  if (bottom - top >= 2) {
    FillScaled(picture, scale, left, top + 1, left, bottom - 1, colour);
    if (right != left) FillScaled(picture, scale, right, top + 1, right, bottom - 1, colour);
  }
}

// A ring one scaled pixel wide about the scaled centre of the page pixel (x, y): the picture pixels
// whose centres lie between radius - 1/2 and radius + 1/2 page pixels from it, so its outermost
// pixels fall in the scaled columns x +- radius and rows y +- radius.
void CircleScaled(const Canvas& picture, const Scale& scale, int x, int y, int radius, uint8_t colour) {
  const double sx = scale.PerPixel(), sy = scale.PerRow();
  const double cx = (x + 0.5) * sx, cy = (y + 0.5) * sy;
  const double outerX = (radius + 0.5) * sx, outerY = (radius + 0.5) * sy;
  const double innerX = (radius - 0.5) * sx, innerY = (radius - 0.5) * sy;
  const int firstRow = std::max(0, static_cast<int>(std::ceil(cy - outerY - 0.5)));
  const int lastRow = std::min(picture.height - 1, static_cast<int>(std::floor(cy + outerY - 0.5)));
  for (int row = firstRow; row <= lastRow; ++row) {
    const double dy = row + 0.5 - cy;
    const double outerT = 1.0 - (dy * dy) / (outerY * outerY);
    if (outerT < 0) continue;
    const double outerHalf = outerX * std::sqrt(outerT);
    const int left = static_cast<int>(std::ceil(cx - outerHalf - 0.5));
    const int right = static_cast<int>(std::floor(cx + outerHalf - 0.5));
    const double innerT = innerY > 0 ? 1.0 - (dy * dy) / (innerY * innerY) : -1.0;
    if (innerT <= 0) {
      FillBox(picture, left, row, right, row, colour);
      continue;
    }
    const double innerHalf = innerX * std::sqrt(innerT);
    FillBox(picture, left, row, std::min(right, static_cast<int>(std::floor(cx - innerHalf - 0.5))), row, colour);
    FillBox(picture, std::max(left, static_cast<int>(std::ceil(cx + innerHalf - 0.5))), row, right, row, colour);
  }
}

void TextScaled(const Canvas& picture, const Scale& scale, const Call& call, std::string_view text,
                text::Typefaces& faces) {
  // The cell height in picture rows, rounded: 8, 16 and 24 become 10, 20 and 30 at 1.25.
  const int64_t rows = (int64_t{call.cellHeight} * scale.Height() * 2 + kHeight) / (2 * kHeight);
  const int cellHeight = static_cast<int>(std::clamp<int64_t>(rows, 1, text::kMaxCellHeight));
  text::Font* font = faces.Get(static_cast<text::Face>(call.face), cellHeight);
  if (font == nullptr) return;
  const int width = text::MeasureText(*font, text);
  const text::Origin origin = text::PlaceText(text::MetricsOf(*font), width, scale.AnchorX(call.a), scale.AnchorY(call.b),
                                              call.justification / 4, call.justification % 4);
  text::PaintText(picture, *font, origin, text, call.colour);
}

}  // namespace

void Fill(int page, int x1, int y1, int x2, int y2, uint8_t colour) {
  if (CoversPage(x1, y1, x2, y2)) {
    Recording& recording = recordings[page];
    recording.calls.clear();
    recording.texts.clear();
    recording.complete = true;
  }
  Add(page, Call{Call::kFill, colour, 0, 0, 0, x1, y1, x2, y2});
}

void Outline(int page, int x1, int y1, int x2, int y2, uint8_t colour) {
  Add(page, Call{Call::kOutline, colour, 0, 0, 0, x1, y1, x2, y2});
}

void Circle(int page, int x, int y, int radius, uint8_t colour) {
  Add(page, Call{Call::kCircle, colour, 0, 0, 0, x, y, radius, 0});
}

void Text(int page, int x, int y, text::Face face, int cellHeight, int horizontal, int vertical, uint8_t colour,
          std::string_view text) {
  Recording* recording = Room(page, text.size());
  if (recording == nullptr) return;
  const auto offset = static_cast<int32_t>(recording->texts.size());
  recording->texts.append(text);
  recording->calls.push_back(Call{Call::kText, colour, static_cast<uint8_t>(face),
                                  static_cast<uint8_t>(horizontal * 4 + vertical), cellHeight, x, y, offset,
                                  static_cast<int32_t>(text.size())});
}

void Forget() {
  for (Recording& recording : recordings) {
    recording.calls.clear();
    recording.texts.clear();
    recording.complete = true;
  }
}

void CopyOf(int page, Recording& out) {
  const Recording& recording = recordings[page];
  out.calls.assign(recording.calls.begin(), recording.calls.end());
  out.texts.assign(recording.texts);
  out.complete = recording.complete;
}

void ScalePage(const uint8_t* page, const Canvas& picture) {
  const Scale scale(picture);
  if (scale.Unit()) {
    std::memcpy(picture.pixels, page, std::size_t{kWidth} * kHeight);
    return;
  }
  // One picture row from the page row, then copied to the rest of that row's block.
  for (int y = 0; y < kHeight; ++y) {
    const int top = std::max(0, scale.Y(y)), bottom = std::min(picture.height, scale.Y(y + 1));
    if (top >= bottom) continue;
    uint8_t* row = picture.pixels + static_cast<std::ptrdiff_t>(top) * picture.width;
    const uint8_t* in = page + static_cast<std::ptrdiff_t>(y) * kWidth;
    for (int x = 0; x < kWidth; ++x) {
      const int left = std::max(0, scale.X(x)), right = std::min(picture.width, scale.X(x + 1));
      if (left < right) std::memset(row + left, in[x], static_cast<std::size_t>(right - left));
    }
    for (int copy = top + 1; copy < bottom; ++copy) {
      std::memcpy(picture.pixels + static_cast<std::ptrdiff_t>(copy) * picture.width, row,
                  static_cast<std::size_t>(picture.width));
    }
  }
}

void Replay(const Recording& recording, const uint8_t* page, const Canvas& picture, text::Typefaces& faces) {
  if (!recording.complete) {
    ScalePage(page, picture);
    return;
  }
  const Scale scale(picture);
  const std::vector<Call>& calls = recording.calls;
  // The page starts black after InitGraph; a recording that begins with a cover needs no clearing.
  if (calls.empty() || calls.front().kind != Call::kFill ||
      !CoversPage(calls.front().a, calls.front().b, calls.front().c, calls.front().d)) {
    std::memset(picture.pixels, 0, static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  }
  for (const Call& call : calls) {
    switch (call.kind) {
      case Call::kFill:
        FillScaled(picture, scale, std::min(call.a, call.c), std::min(call.b, call.d), std::max(call.a, call.c),
                   std::max(call.b, call.d), call.colour);
        break;
      case Call::kOutline:
        OutlineScaled(picture, scale, call.a, call.b, call.c, call.d, call.colour);
        break;
      case Call::kCircle:
        if (scale.Unit()) {
          OutlineCircle(picture, call.a, call.b, call.c, call.colour);
        } else {
          CircleScaled(picture, scale, call.a, call.b, call.c, call.colour);
        }
        break;
      case Call::kText:
        TextScaled(picture, scale, call,
                   std::string_view(recording.texts).substr(static_cast<std::size_t>(call.c),
                                                            static_cast<std::size_t>(call.d)),
                   faces);
        break;
    }
  }
}

}  // namespace display::record
