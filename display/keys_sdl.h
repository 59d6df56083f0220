// The key queue's entries for SDL key presses: which entry a key adds by its key code and modifiers.
// Pure: no SDL call, only SDL's key code and modifier constants.
#pragma once

#include "display/key_entries.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

namespace display::keys {

// The entries' values (display/key_entries.h).
using entries::Entry;
using entries::kExtended;
using entries::RecordEntry;

// The entry a key press adds by its key code, or 0 when it adds none by its code: the modifiers,
// locks, GUI keys and Print Screen, and keys whose entry comes as typed text (printable keys alone or
// with Shift or AltGr). `mod` is SDL's modifier state at the press.
Entry EntryForKey(SDL_Keycode key, uint16_t mod);

// Whether a key press adds nothing at all: Shift, Ctrl, Alt (AltGr too), the lock keys, the GUI keys
// and Print Screen. Every other key adds an entry: by its code, as typed text, or, when neither
// comes (a dead key alone, Compose, a multimedia key), the entry for an untyped key.
bool IsSilent(SDL_Keycode key);

// The entry of a key that adds one neither by its code nor as typed text.
Entry UntypedEntry(SDL_Scancode scancode);

}  // namespace display::keys
