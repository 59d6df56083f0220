// Input: mouse, touch and keys turned into the program's input state; which keys are the page's,
// the browser's or the program's.
  // --- Mouse ---------------------------------------------------------------------------------------
  function pagePoint(clientX, clientY) {
    var box = canvas.getBoundingClientRect();
    return { x: Math.floor((clientX - box.left) * W / box.width),
             y: Math.floor((clientY - box.top) * H / box.height) };
  }

  var lastPoint = { x: 0, y: 0 };
  function record(point, buttons) {
    if (!running) return;
    if (point.x >= 0 && point.y >= 0 && point.x < W && point.y < H) lastPoint = point;
    Module["_tp_web_mouse"](point.x, point.y, buttons);
    if (buttons & 7) stepMotion();
  }

  // A press and its release: the input layer holds the press until the program has read it.
  function click(point, bit) {
    record(point, bit);
    record(point, 0);
  }

  var buttonBits = [1, 4, 2];  // event.button 0 left, 1 middle, 2 right

  function mouse(event) {
    var buttons = event.buttons & 7;
    var bit = buttonBits[event.button] || 0;
    if (event.type === "mousedown") buttons |= bit;
    if (event.type === "mouseup") buttons &= ~bit;
    if (event.shiftKey) buttons |= 8;
    if (event.ctrlKey) buttons |= 16;
    record(pagePoint(event.clientX, event.clientY), buttons);
  }
  canvas.addEventListener("mousedown", mouse);
  canvas.addEventListener("mouseup", mouse);
  canvas.addEventListener("mousemove", mouse);
  canvas.addEventListener("contextmenu", function(event) { event.preventDefault(); });

  // --- Touch: a tap is a left click; a long press or a two-finger tap is a right click ------------
  // The browser keeps its own gestures: pinch-zoom, and a swipe pans or scrolls (the page around an
  // embedded picture too), so touchstart and touchmove are never cancelled; a finger that wanders is
  // no click. Only the end of a touch is cancelled, so no emulated mouse click follows.
  var kLongPressMs = 500;
  var kSlopPx = 12;  // CSS pixels a finger may wander and still tap
  var touch = null;

  canvas.addEventListener("touchstart", function(event) {
    if (!touch) {
      var first = event.changedTouches[0];
      touch = { point: pagePoint(first.clientX, first.clientY), starts: {}, fingers: 1, done: false,
                clicked: false, timer: 0 };
      touch.timer = setTimeout(function() {
        if (!touch || touch.done) return;
        touch.done = touch.clicked = true;
        click(touch.point, 2);
      }, kLongPressMs);
    }
    for (var i = 0; i < event.changedTouches.length; ++i) {
      var t = event.changedTouches[i];
      touch.starts[t.identifier] = { x: t.clientX, y: t.clientY };
    }
    if (event.touches.length >= 2 && !touch.done) touch.fingers = 2;
  }, { passive: true });

  // A finger that wandered beyond the slop, seen moving or only where it left: a drag or a pinch is
  // no click.
  function wandered(event) {
    if (!touch || touch.done) return;
    for (var i = 0; i < event.changedTouches.length; ++i) {
      var t = event.changedTouches[i], start = touch.starts[t.identifier];
      if (start && (Math.abs(t.clientX - start.x) > kSlopPx || Math.abs(t.clientY - start.y) > kSlopPx)) {
        touch.done = true;
        clearTimeout(touch.timer);
      }
    }
  }
  canvas.addEventListener("touchmove", wandered, { passive: true });

  function touchEnd(event) {
    wandered(event);
    if (!touch || event.touches.length > 0) return;  // the gesture ends with its last finger
    clearTimeout(touch.timer);
    if (!touch.done && event.type === "touchend") {
      touch.clicked = true;
      click(touch.point, touch.fingers >= 2 ? 2 : 1);
    }
    // Every touch the page has handled, taken or refused: the browser's slop is its own (chromium's
    // is larger), so its compatibility mouse events would click where the page refused.
    if (event.cancelable) event.preventDefault();
    touch = null;
  }
  canvas.addEventListener("touchend", touchEnd, { passive: false });
  canvas.addEventListener("touchcancel", touchEnd, { passive: false });

  // --- Keys: on the picture, every key but the modifiers, locks, system keys and Print Screen adds
  // an entry; on the page's controls keys navigate; browser shortcuts are the browser's ------------
  // Entries as on the desktop: a number below 256 is a one-byte entry, 256 + code the entry (0, code).
  // Columns: plain, Shift, Ctrl, Alt.
  var E = 256;
  var named = {
    "Enter": [13, 13, 10, E + 28], "Escape": [27, 27, 27, E + 1], "Backspace": [8, 8, 127, E + 14],
    "Tab": [9, E + 15, E + 148, E + 165],
    "Home": [E + 71, E + 71, E + 119, E + 151], "ArrowUp": [E + 72, E + 72, E + 141, E + 152],
    "PageUp": [E + 73, E + 73, E + 132, E + 153], "ArrowLeft": [E + 75, E + 75, E + 115, E + 155],
    "ArrowRight": [E + 77, E + 77, E + 116, E + 157], "End": [E + 79, E + 79, E + 117, E + 159],
    "ArrowDown": [E + 80, E + 80, E + 145, E + 160], "PageDown": [E + 81, E + 81, E + 118, E + 161],
    "Insert": [E + 82, E + 82, E + 146, E + 162], "Delete": [E + 83, E + 83, E + 147, E + 163],
    "F11": [E + 133, E + 135, E + 137, E + 139], "F12": [E + 134, E + 136, E + 138, E + 140],
    "Pause": [E + 69, E + 69, E + 69, E + 69], "ContextMenu": [E + 93, E + 93, E + 93, E + 93]
  };
  for (var f = 1; f <= 10; ++f) named["F" + f] = [E + 58 + f, E + 83 + f, E + 93 + f, E + 103 + f];
  var silent = ["Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "Super", "Hyper", "CapsLock",
                "NumLock", "ScrollLock", "Fn", "FnLock", "Symbol", "SymbolLock", "PrintScreen"];
  // Scan codes of a..z: the entries of Alt with a letter.
  var letterScans = [30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20,
                     22, 47, 17, 45, 21, 44];

  function keyEntry(event) {
    var key = event.key;
    if (!key) return E;  // some virtual keyboards name no key
    if (silent.indexOf(key) >= 0) return -1;
    var column = event.altKey ? 3 : event.ctrlKey ? 2 : event.shiftKey ? 1 : 0;
    if (event.code === "NumpadEnter") return [13, 13, 10, E + 166][column];
    if (named.hasOwnProperty(key)) return named[key][column];
    var codePoint = key.codePointAt(0);
    if (key.length === String.fromCodePoint(codePoint).length) {  // one character
      var letter = key.toLowerCase();
      if (letter >= "a" && letter <= "z" && letter.length === 1) {
        if (event.altKey && !event.getModifierState("AltGraph")) return E + letterScans[letter.charCodeAt(0) - 97];
        if (event.ctrlKey && !event.getModifierState("AltGraph")) return letter.charCodeAt(0) - 96;
      }
      return Module["_tp_web_byte_of"](codePoint);  // the program's own code page table
    }
    return E;  // dead keys, Compose, media keys and the like: an entry of their own
  }

  // Adds a key entry (as keyEntry gives it) to the program's queue.
  function addEntry(entry) {
    Module["_tp_web_key"](entry & 255, entry >= E ? 1 : 0);
    stepMotion();
  }

  // The page's own controls and content: the grid's cells, the element screen's texts, the buttons.
  // Keys there navigate or do nothing; only keys that reach the picture itself (no focus of ours)
  // are the program's, and end it as on the desktop.
  function isOurs(element) {
    return !!element && (cellsBox.contains(element) || textsBox.contains(element) || controls.contains(element));
  }
  function plain(event) { return !event.ctrlKey && !event.metaKey && !event.altKey; }
  function isActivation(event) {
    return (event.key === "Enter" || event.key === " ") && plain(event) && !event.shiftKey;
  }
  // Keys the browser acts on (reload, full screen, history, close, zoom, its menus) stay the
  // browser's everywhere on the page: no entry, so they never end the program. AltGr types.
  function isBrowserKey(event) {
    var chord = (event.ctrlKey || event.altKey || event.metaKey) && !event.getModifierState("AltGraph");
    return chord || /^F\d+$/.test(event.key) || /^Browser/.test(event.key);
  }

  // A key with the focus on our controls or content: true where the page acted on it.
  function ourKey(event, focus) {
    var key = event.key;
    if (isActivation(event) && focus !== textsBox) {
      if (!event.repeat) focus.click();
      return true;
    }
    var onElement = shown && shown.screen === "element";
    if (onElement && plain(event) && (key === "Escape" || key === "Backspace")) {
      if (!event.repeat) goBack();
      return true;
    }
    var spot = cellsBox.contains(focus) && current && current.button === focus ? current : null;
    if (!spot || event.altKey || event.metaKey) return false;
    var next = cellAfter(spot, key, event.ctrlKey);
    if (!next && !event.ctrlKey && key.length === 1 && /[a-z0-9]/i.test(key)) next = typeAhead(key.toUpperCase());
    if (next) moveTo(next);
    return !!next || /^(Arrow|Home$|End$|Page)/.test(key);
  }

  var held = {};         // the keys down now, by code
  var heldAtEnd = null;  // those that were down when the program ended, until released

  window.addEventListener("keydown", function(event) {
    if (!running) {
      // The key that ended the program, still held: its repeats press nothing.
      if (heldAtEnd && (event.repeat || heldAtEnd[event.code])) event.preventDefault();
      return;
    }
    held[event.code] = true;
    var focus = document.activeElement;
    if (isOurs(focus)) {
      if (ourKey(event, focus)) event.preventDefault();
      return;  // navigates or does nothing: never ends the program
    }
    if (isBrowserKey(event)) return;
    // Tab and Shift+Tab move the focus to the page's controls (and out of an embedding page's
    // frame): they are the keyboard's way to an element, so they do not end the program.
    // WebKitGTK names Shift+Tab's key "Unidentified": its code says Tab.
    var tab = event.key === "Tab" || (event.key === "Unidentified" && event.code === "Tab");
    if (tab) return;
    var entry = keyEntry(event);
    if (entry < 0) return;
    event.preventDefault();
    addEntry(entry);
  }, true);

  window.addEventListener("keyup", function(event) {
    delete held[event.code];
    if (heldAtEnd && heldAtEnd[event.code]) {
      delete heldAtEnd[event.code];
      event.preventDefault();  // Space presses a button when it is released
    } else if (running && isActivation(event) && isOurs(document.activeElement)) {
      event.preventDefault();  // already pressed at keydown
    }
  }, true);
