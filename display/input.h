// The input state: the mouse state and the key queue, written by the window thread (or a test) and
// polled by the program's thread through GetMouseX, GetMouseY, GetMouseButtons and KeyPressed.
//
// The rules, in one place:
// - The mouse state is a level written at each mouse event, not a count of clicks.
// - Every press is held until the program has read the buttons once. Events that come while a press
//   is held wait behind it in a queue of kMouseQueueCapacity states, in their order; the read that
//   ends the hold moves on to the next queued press (held in its turn), or to the latest state when
//   none is queued. Only motions and states without a new press collapse: each gives way to the state
//   after it. A flood past the bound keeps the held press and its latest states, the oldest queued
//   giving way. So every click is read, whichever buttons, however fast (see RecordMouse).
// - Reading pass: GetMouseX opens a pass, GetMouseY reads the position GetMouseX read, and
//   GetMouseButtons closes the pass. A press that arrives after GetMouseX is not shown by that
//   GetMouseButtons but held for the next one, so a press always goes with a position read after it.
// - The key queue holds kKeyQueueCapacity entries; when it is full the oldest give way; nothing takes
//   entries out, so once a key is pending it stays pending.
// - Resting: every recorded event (mouse, key, close request) counts one input change. A KeyPressed
//   that follows another with no key pending, no input change and no drawing, page switch, pause or
//   read that ended a hold in between (only the table screen's wait does that) lets the backend rest
//   the program's thread until the next input change; it then returns the current state, as it
//   would have without resting. The element screen draws every frame, so it never rests.
#pragma once

#include <cstdint>
#include <vector>

namespace display::input {

// How many entries the key queue holds, like the keyboard buffer of the original platform; when it
// is full the oldest entries give way to new ones.
inline constexpr int kKeyQueueCapacity = 16;

// How many mouse states may wait behind a held press: enough for any burst a hand makes (a left and a
// right click, a double click with a tap after it), small enough that a flood leaves no backlog.
inline constexpr int kMouseQueueCapacity = 8;

// A mouse event over the drawing area: position in drawing-area coordinates and the button bits
// (1 left, 2 right, 4 middle, 8 Shift, 16 Ctrl) down at that event. A position past the drawing area
// is clamped to its edge; other bits are dropped.
//
// A press (a button down that was up in the state before it) is held until the program has read the
// buttons once, so a click whose release follows at once is not lost; events that arrive meanwhile
// wait in the queue described at the top.
void RecordMouse(uint16_t x, uint16_t y, uint16_t buttons);

// Told of every new press of a mouse button, on the recording thread before the press is recorded:
// where and the buttons down. Its answer true makes a left press count as a right one until the
// left button comes up (the desktop's accessibility bridge: the way back, where a screen reader's
// click lands). nullptr: none, as in the browser.
using PressWatch = bool (*)(uint16_t x, uint16_t y, uint16_t buttons);
void WatchPresses(PressWatch watch);

// A one-byte key entry (a character code).
void RecordKey(uint8_t code);

// A two-byte key entry (0, code).
void RecordExtendedKey(uint8_t code);

// A request to close the window: the entry (0, 107).
void RecordCloseRequest();

// How many input changes have been recorded: a counter that every recorded event increases.
uint32_t Version();

// Blocks the calling thread until Version() differs from `seen` (at once if it already does). For
// backends with threads; woken at once by the event, not by a timer.
void WaitForChange(uint32_t seen);

// The program's thread drew, switched pages or paused: the next KeyPressed must not rest.
void NoteProgramActivity();

// The bytes of the queued entries, oldest first (tests and tools).
std::vector<uint8_t> QueuedKeyBytes();

// Back to the state before any event (tests only).
void Reset();

}  // namespace display::input
