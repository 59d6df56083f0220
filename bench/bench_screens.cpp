// Benchmarks of the screens: the whole table screen and one element-screen frame.
#include "display/core.h"
#include "display/graph.h"
#include "display/present.h"
#include "display/record.h"
#include "display/text.h"
#include "screens/program.h"
#include "screens/stare.h"
#include "screens/tabel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

void BM_TableScreen(benchmark::State& state) {
  InitGraph(3, 4, "bench");
  for (auto _ : state) DeseneazaTabelul();
}
BENCHMARK(BM_TableScreen)->Unit(benchmark::kMicrosecond);

// One frame of the element screen of element 118 (the most electrons and the longest texts), flip
// included; the headless Delay does not sleep, so the 4 ms pause is left out.
void BM_ElementFrame118(benchmark::State& state) {
  InitGraph(3, 4, "bench");
  Stare.ElementAles = 118;
  PregatesteEcranulElement();
  for (auto _ : state) {
    DeseneazaCadrul();
    SchimbaPagina();
  }
}
BENCHMARK(BM_ElementFrame118)->Unit(benchmark::kMicrosecond);

// What a present at scale s costs the window thread apart from the window library: copying a
// page's recording under the page lock, replaying it at the screen's resolution (the glyphs at that
// size cached after the first round, as in a running window) and converting through the palette:
// the whole picture for a screen shown anew (the table), only what changed since the frame before
// for the element screen, whose presents alternate between its two pages.
void ReplayAt(benchmark::State& state, double scale, std::vector<int> pages, bool whole) {
  const display::present::PictureSize size = display::present::SizeAt(scale);
  std::vector<uint8_t> picture(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  std::vector<uint8_t> shown(picture.size());
  std::vector<uint32_t> xrgb(picture.size());
  display::text::Typefaces faces;
  display::record::Recording recording;
  std::size_t turn = 0;
  for (auto _ : state) {
    const int page = pages[turn++ % pages.size()];
    {
      std::lock_guard lock(display::PageLock());
      display::record::CopyOf(page, recording);
    }
    display::record::Replay(recording, display::PagePixels(page),
                            display::Canvas{picture.data(), size.width, size.height}, faces);
    if (whole) {
      display::IndicesToXrgb(picture.data(), xrgb.data(), xrgb.size());
    } else {
      display::present::ConvertChanged(picture.data(), shown.data(), xrgb.data(), xrgb.size(),
                                       display::kPalette.data());
    }
    benchmark::DoNotOptimize(xrgb.data());
  }
  state.counters["calls"] = static_cast<double>(recording.calls.size());
}

void BM_ReplayTable(benchmark::State& state) {
  InitGraph(3, 4, "bench");
  DeseneazaTabelul();
  ReplayAt(state, static_cast<double>(state.range(0)) / 100, {0}, true);
}
BENCHMARK(BM_ReplayTable)->Arg(100)->Arg(200)->Arg(300)->Unit(benchmark::kMicrosecond);

// Two successive frames of element 118, one on each page, the electrons a step apart.
void BM_ReplayElement118(benchmark::State& state) {
  InitGraph(3, 4, "bench");
  Stare.ElementAles = 118;
  PregatesteEcranulElement();
  SchimbaPagina();
  DeseneazaCadrul();
  SchimbaPagina();
  DeseneazaCadrul();
  ReplayAt(state, static_cast<double>(state.range(0)) / 100, {0, 1}, false);
}
BENCHMARK(BM_ReplayElement118)->Arg(100)->Arg(200)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
