// Draws the table screen as the program opens with it and writes it for the page to paint before
// the program has started (web/page/first.js): JSON on stdout, {"colours": [0xRRGGBB...], "runs": "..."},
// the 640 x 480 pixels row by row as runs of one colour. Each run is one character where it is short
// (colour c, length n <= L: kAlphabet[c * L + n - 1]) and three where it is long (kAlphabet[C * L + c],
// then n - L - 1 in two base-91 digits, the high one first); C colours, L = 91 / C - 1. Where the
// pixels repeat those of the row above for at least kMinCopy (cell fills, borders, the rows between
// the lines of text), one copy stands for them: kAlphabet[C * L + C], then n - 1 (n <= 640) in two
// digits: half the runs, which the page decodes one by one before its first picture. The alphabet is
// printable ASCII without '"', '<' and '\', so the runs sit in a script as they are.
// Run under node by the build, with a backend of its own that shows nothing.
#include "display/backend.h"
#include "display/core.h"
#include "display/graph.h"
#include "screens/stare.h"
#include "screens/tabel.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace display::backend {
bool Open(std::string_view, std::string&) { return true; }
void Close() {}
void Wake() {}
void Pause(unsigned) {}
void Described() {}
void Polled() {}
void Rest(uint32_t) {}
}  // namespace display::backend

namespace {

std::string Alphabet() {
  std::string out;
  for (char c = '!'; c <= '~'; ++c) {
    if (c != '"' && c != '<' && c != '\\') out += c;
  }
  return out;
}

}  // namespace

int main() {
  InitGraph(Stare.Driver, Stare.Mod, "");
  DeseneazaTabelul();
  std::vector<uint8_t> page(static_cast<size_t>(display::kWidth) * display::kHeight);
  display::CopyVisiblePage(page.data());
  CloseGraph();

  std::vector<uint8_t> used;  // palette indices, in order of first use
  for (uint8_t index : page) {
    if (std::find(used.begin(), used.end(), index) == used.end()) used.push_back(index);
  }
  const std::string alphabet = Alphabet();
  const size_t base = alphabet.size();
  const size_t colours = used.size(), shortest = base / colours - 1;
  const size_t copy = colours * shortest + colours;
  if (shortest < 1 || copy >= base) {
    std::fprintf(stderr, "the table has %zu colours, too many for one character per run\n", colours);
    return 1;
  }
  const size_t width = display::kWidth;
  constexpr size_t kMinCopy = 6;  // fewest characters with about the fewest runs
  std::string runs;
  for (size_t i = 0; i < page.size();) {
    size_t same = 0;  // pixels equal to the row above, at most a row (the page copies without overlap)
    if (i >= width) {
      while (same < width && i + same < page.size() && page[i + same] == page[i + same - width]) ++same;
    }
    if (same >= kMinCopy) {
      runs += alphabet[copy];
      runs += alphabet[(same - 1) / base];
      runs += alphabet[(same - 1) % base];
      i += same;
      continue;
    }
    size_t n = 1;
    while (i + n < page.size() && page[i + n] == page[i] && n < shortest + base * base) ++n;
    const size_t c = static_cast<size_t>(std::find(used.begin(), used.end(), page[i]) - used.begin());
    if (n <= shortest) {
      runs += alphabet[c * shortest + n - 1];
    } else {
      const size_t extra = n - shortest - 1;
      runs += alphabet[colours * shortest + c];
      runs += alphabet[extra / base];
      runs += alphabet[extra % base];
    }
    i += n;
  }
  std::printf("{\"colours\": [");
  for (size_t k = 0; k < colours; ++k) {
    std::printf("%s%u", k == 0 ? "" : ", ", static_cast<unsigned>(display::kPalette[used[k]]));
  }
  std::printf("], \"runs\": \"%s\"}\n", runs.c_str());
  return 0;
}
