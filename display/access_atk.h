// The desktop's accessibility bridge: the screen description as ATK objects, served over AT-SPI by
// Debian's atk-bridge on a GLib main loop of its own thread. It starts only when the desktop asks
// for accessibility; otherwise nothing of it is loaded. Only the window backends call these.
#pragma once

#include "display/access.h"

#include <cstdint>
#include <string_view>

namespace display::access {

// After the window is shown (program's thread, never blocks): when the session has a bus, a thread
// asks it whether accessibility is wanted and, if so, loads the bridge and serves the objects.
void Start(std::string_view caption);

// Where the window now shows the page (window thread, never blocks).
void Placed(const Placement& placement);

// The window moved to this position of its client area on the screen (window thread, never blocks).
void Moved(int x, int y);

// The window gained or lost the keyboard focus (window thread, never blocks).
void Activated(bool active);

// A new screen description was published (program's thread, never blocks).
void Described();

// The hold of the window's input while the screen reader judges keys (any thread).
KeyHold& Keys();

// Whether a screen reader listens to keys now (any thread, never blocks).
bool HearsKeys();

// Gives a key, held in Keys() under this number, to the screen reader's key listeners (window
// thread, never blocks): their verdict, or the hold's deadline, lets it go on.
void JudgeKey(uint64_t number, const KeyStroke& stroke);

// Ends the bridge's loop before the window closes; waits for its thread a short while at most.
void Stop();

}  // namespace display::access
