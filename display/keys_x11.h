// The key queue's entries for X key presses: which entry a key adds by its keysym and the X state,
// and the text a key is heard by. Pure: only X's keysym and mask values, no Xlib call.
#pragma once

#include "display/key_entries.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace display::xkeys {

// The entries' values (display/key_entries.h).
using entries::Entry;
using entries::kExtended;
using entries::RecordEntry;

// The entry a key press adds by its keysym, or 0 when it adds none by it: the modifiers, locks and
// Print Screen, and keys whose entry comes as typed text (printable keys alone or with Shift or
// AltGr). `keysym` is the key's symbol at the first level of the keyboard's current group (what the
// key is, whatever Shift does to it); `state` the X event's modifier state; `numLock` the modifier
// bit the Num Lock key sets on this server. Alt is X's Mod1: AltGr sets another modifier, so it types.
Entry EntryForKey(uint32_t keysym, unsigned state, unsigned numLock);

// Whether a key adds nothing at all: Shift, Ctrl, Alt, AltGr, the GUI keys, the lock keys and Print
// Screen. Every other key adds an entry: by its keysym, as typed text, or, when neither comes (a
// dead key alone, Compose, a multimedia key), the entry for an untyped key.
bool IsSilent(uint32_t keysym);

// The entry of a key that adds one neither by its keysym nor as typed text: its scan code (the X
// key code less 8) as an extended code. The entry only has to be there; the program reads none.
Entry UntypedEntry(uint8_t keycode);

// Whether text a key typed adds entries: control characters are the key's, not text.
bool IsText(std::string_view utf8);

// The text a screen reader hears a key by, as GTK gives it: the one character the key types in the
// user's layout (UTF-8; a control character only with Ctrl), else the keysym's name.
std::string HeardText(std::string_view typed, bool control, const char* keysymName);

// Latin-1 bytes (what X's plain lookup types) as UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

}  // namespace display::xkeys
