// Private to the SDL window backend and its tests: hooks that let a test drive the real window
// thread (under SDL's dummy video driver) and see what it presents.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace display::window {

// The id SDL gives the open window; 0 while closed.
uint32_t WindowId();

// Waits until the window thread has handled every SDL event queued before the call. False when the
// window is closed or the timeout passes first.
bool Flush(std::chrono::milliseconds timeout);

// Runs `produce` on the window thread between two of its waits, and waits until it has run. Events
// it pushes pass the event filter there and are all taken before the thread handles anything they
// queued, as the events SDL makes of one key press are (a key and its text). False when the window is
// closed or the timeout passes first.
bool Produce(std::function<void()> produce, std::chrono::milliseconds timeout);

// How many times the window has been presented since the process started.
uint64_t PresentCount();

// While on, every present also keeps a copy of the window surface as 0x00RRGGBB pixels.
void KeepPresentedImages(bool on);

// The surface as kept at the latest present, the window's whole client area row by row (kWidth x
// kHeight unless the window was resized); empty before one.
std::vector<uint32_t> LastPresentedImage();

// While on, presents go through the 8-bit surface with the palette even onto an XRGB surface.
void ForceIndexedPresent(bool on);

}  // namespace display::window
