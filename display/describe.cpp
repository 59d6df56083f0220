// The published screen description: boxes measured with the drawing fonts, one copy behind a lock
// for whichever thread a backend reads it from, and its JSON form for the page.
#include "display/describe.h"

#include "display/backend.h"
#include "display/cp1252.h"
#include "display/text.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace display {

namespace {

// Guards published and publications together, so a reader gets a description and the count that
// matches it.
std::mutex descriptionLock;
ScreenDescription published;  // guarded by descriptionLock
// Counts every DescribeScreen call. CurrentDescription hands out this count so a reader can tell
// whether a newer description was published since its last read.
uint32_t publications = 0;    // guarded by descriptionLock

// A JSON string of a Windows-1252 text.
void AppendJsonString(std::string& out, std::string_view text) {
  // The text is converted to UTF-8 first. Only the quote, the backslash and bytes below 0x20 are
  // escaped; bytes of 0x80 and up pass through as UTF-8.
  out += '"';
  for (const char c : cp1252::ToUtf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendBox(std::string& out, const Box& box) {
  out += "[" + std::to_string(box.left) + "," + std::to_string(box.top) + "," + std::to_string(box.right) +
         "," + std::to_string(box.bottom) + "]";
}

// Screen::kNone, and any value outside the enum, both give "none".
const char* ScreenName(Screen screen) {
  switch (screen) {
    case Screen::kTable: return "table";
    case Screen::kElement: return "element";
    case Screen::kNone: break;
  }
  return "none";
}

}  // namespace

// Measures at most the first 255 bytes, then places the cell with the described justification. The
// box spans width columns and cellHeight rows: width 40, cellHeight 16 and origin (100, 50) give
// [100,50,139,65].
Box TextBoxOf(const DescribedText& described) {
  text::Font* font = text::GetFont(text::FaceOf(described.font), text::CellHeight(described.size));
  // When no font is found, the box is empty because left exceeds right, and it is written to JSON
  // as [0,0,-1,-1].
  if (font == nullptr) return Box{0, 0, -1, -1};
  const text::Metrics& metrics = text::MetricsOf(*font);
  const int width = text::MeasureText(*font, described.text.substr(0, 255));
  const text::Origin origin = text::PlaceText(metrics, width, described.x, described.y, described.horizontal,
                                              described.vertical);
  return Box{origin.left, origin.top, origin.left + width - 1, origin.top + metrics.cellHeight - 1};
}

// Every text's box is measured before the lock is taken, so measuring never holds it. The backend
// is told only after the lock is released.
void DescribeScreen(ScreenDescription description) {
  for (DescribedText& text : description.texts) text.box = TextBoxOf(text);
  {
    std::lock_guard lock(descriptionLock);
    published = std::move(description);
    ++publications;
  }
  backend::Described();
}

// Returns a copy, so the caller can use it after the lock is released. Passing null for version
// skips the count.
ScreenDescription CurrentDescription(uint32_t* version) {
  std::lock_guard lock(descriptionLock);
  if (version != nullptr) *version = publications;
  return published;
}

std::string DescriptionJson(const ScreenDescription& description) {
  std::string out = "{\"screen\":\"";
  out += ScreenName(description.screen);
  out += "\",\"z\":" + std::to_string(description.z) + ",\"texts\":[";
  for (std::size_t i = 0; i < description.texts.size(); ++i) {
    const DescribedText& text = description.texts[i];
    if (i > 0) out += ',';
    out += "{\"text\":";
    AppendJsonString(out, text.text);
    out += ",\"box\":";
    AppendBox(out, text.box);
    out += '}';
  }
  // Cell boxes are written exactly as given; DescribeScreen computes only the text boxes.
  out += "],\"cells\":[";
  for (std::size_t i = 0; i < description.cells.size(); ++i) {
    const DescribedCell& cell = description.cells[i];
    if (i > 0) out += ',';
    out += "{\"z\":" + std::to_string(cell.z) + ",\"symbol\":";
    AppendJsonString(out, cell.symbol);
    out += ",\"name\":";
    AppendJsonString(out, cell.name);
    out += ",\"mass\":";
    AppendJsonString(out, cell.mass);
    out += ",\"box\":";
    AppendBox(out, cell.box);
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace display
