// The key queue's entries, whichever library reports the keys: the entry values, the entries of
// the printable keys with Ctrl or Alt, and adding an entry to the queue.
#pragma once

#include <cstdint>

namespace display::entries {

// A key entry as one value: 0 is none, 1..255 a one-byte entry, kExtended | code the two-byte entry
// (0, code). The codes follow the keyboard of the original platform where it had them (its
// "extended" codes are the keys' scan codes, or codes of their own for combinations).
using Entry = uint16_t;
inline constexpr Entry kExtended = 0x100;

constexpr Entry Extended(int code) { return static_cast<Entry>(kExtended | code); }

// The entry of a printable key with Ctrl or Alt, by the ASCII character of its first level (a
// lower-case letter, a digit, '-', '=', ' ', '[', '\\', ']'); 0 for a key whose entry comes as text.
// Alt wins over Ctrl.
Entry PrintableEntry(uint32_t character, bool ctrl, bool alt);

// Adds the entry to the key queue (nothing for 0).
void RecordEntry(Entry entry);

}  // namespace display::entries
