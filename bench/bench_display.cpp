// Benchmarks of the display layer: polls, page clear, circles, text and the present path.
#include "display/core.h"
#include "display/graph.h"
#include "display/headless.h"
#include "display/input.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

namespace {

void Open() { InitGraph(3, 4, "bench"); }

void BM_GetMouseButtons(benchmark::State& state) {
  Open();
  for (auto _ : state) benchmark::DoNotOptimize(GetMouseButtons());
}
BENCHMARK(BM_GetMouseButtons);

void BM_KeyPressed(benchmark::State& state) {
  Open();
  for (auto _ : state) benchmark::DoNotOptimize(KeyPressed());
}
BENCHMARK(BM_KeyPressed);

void BM_ClearDevice(benchmark::State& state) {
  Open();
  SetActivePage(1);
  for (auto _ : state) ClearDevice();
}
BENCHMARK(BM_ClearDevice);

// The electrons of the heaviest element: 118 rings of radius 2 on seven shells.
void BM_118SmallCircles(benchmark::State& state) {
  Open();
  SetActivePage(1);
  for (auto _ : state) {
    for (int i = 0; i < 118; ++i) Circle(static_cast<int16_t>(160 + (i * 37) % 320), static_cast<int16_t>(80 + (i * 53) % 320), 2);
  }
}
BENCHMARK(BM_118SmallCircles);

// The longest data line of the element screen, 73 characters in the 16-pixel monospaced face.
void BM_OutText73(benchmark::State& state) {
  Open();
  SetActivePage(1);
  SetTextStyle(0, 0, 2);
  SetTextJustify(1, 1);
  const std::string text =
      "MASA ATOMICA: 238.029 g/mol; Se topeste la: 1132.4\xB0" "C; Fierbe la: 3818.0\xB0" "C";
  for (auto _ : state) OutTextXY(319, 435, text);
  state.SetLabel(std::to_string(text.size()) + " characters");
}
BENCHMARK(BM_OutText73);

// What a present costs the window thread apart from the window library: copying the visible page
// under the page lock and converting it through the palette.
void BM_PresentPage(benchmark::State& state) {
  Open();
  std::vector<uint8_t> copy(display::kWidth * display::kHeight);
  std::vector<uint32_t> rgb(copy.size());
  for (auto _ : state) {
    display::CopyVisiblePage(copy.data());
    display::IndicesToXrgb(copy.data(), rgb.data(), copy.size());
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_PresentPage);

// A poll resting on the table screen, woken by a key recorded on another thread (as the window thread
// records it): the time from the record to the poll returning.
void BM_WakeFromRest(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Open();
  display::headless::SetRestHook(display::input::WaitForChange);  // rest for real
  for (auto _ : state) {
    display::input::Reset();
    KeyPressed();  // the previous poll
    std::atomic<Clock::rep> recorded{0};
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // let the poll rest first
      recorded.store(Clock::now().time_since_epoch().count());
      display::input::RecordKey('q');
    });
    const bool key = KeyPressed();
    const auto woke = Clock::now().time_since_epoch().count();
    writer.join();
    benchmark::DoNotOptimize(key);
    state.SetIterationTime(std::chrono::duration<double>(Clock::duration(woke - recorded.load())).count());
  }
  display::headless::SetRestHook({});
  display::input::Reset();
}
BENCHMARK(BM_WakeFromRest)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
