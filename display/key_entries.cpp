// The key queue's entries, whichever library reports the keys.
#include "display/key_entries.h"

#include "display/input.h"

namespace display::entries {
namespace {

// Scan codes of the letters a..z, the codes of Alt with a letter.
constexpr uint8_t kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

// Alt is tested before Ctrl in each branch, so Alt wins: Alt+'c' gives
// Extended(kLetterScanCodes[2]) = Extended(46), Ctrl+'c' gives 3.
Entry PrintableEntry(uint32_t character, bool ctrl, bool alt) {
  if (character >= 'a' && character <= 'z') {
    if (alt) return Extended(kLetterScanCodes[character - 'a']);
    if (ctrl) return static_cast<Entry>(character - 'a' + 1);
    return 0;
  }
  if (character >= '0' && character <= '9') {
    const int digit = static_cast<int>(character - '0');
    // Digits 1..9 map to 120..128 and 0 to 129, so Alt+'1' is Extended(120) and Alt+'0' is
    // Extended(129).
    if (alt) return Extended(digit == 0 ? 129 : digit - 1 + 120);
    if (ctrl) return Extended(digit == 0 ? 11 : digit - 1 + 2);
    return 0;
  }
  // With Alt held, an unlisted character returns 0 here, without trying Ctrl.
  if (alt) {
    switch (character) {
      case '-': return Extended(130);
      case '=': return Extended(131);
      case ' ': return Extended(57);
      default: return 0;
    }
  }
  if (ctrl) {
    switch (character) {
      case '[': return 27;
      case '\\': return 28;
      case ']': return 29;
      case '-': return 31;
      case ' ': return 32;
      default: return 0;
    }
  }
  return 0;
}

// Only the low byte is queued; the kExtended bit chooses the two-byte entry (0, code) over the
// one-byte entry.
void RecordEntry(Entry entry) {
  if (entry == 0) return;
  if (entry & kExtended) {
    input::RecordExtendedKey(static_cast<uint8_t>(entry));
  } else {
    input::RecordKey(static_cast<uint8_t>(entry));
  }
}

}  // namespace display::entries
