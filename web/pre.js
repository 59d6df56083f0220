// The page's side of the browser backend (display/window_web.cpp): scales the canvas, paints frames,
// turns mouse, touch and key events into the program's input state, and shows the end of the program.
// Runs inside the program's script, before the program starts. Plain ES5-style loops only: the build's
// JS optimiser mishandles destructuring.
(function() {
  "use strict";
  var W = 640, H = 480;
  var canvas = document.getElementById("ecran");
  var context = canvas.getContext("2d", { alpha: false });
  var running = false;

  // What the tests and the measurement read.
  var status = { frames: 0, firstPicture: 0, pauses: 0, ended: false };
  window.tabelulPeriodic = status;

  // --- Scale: the largest whole number of device pixels per page pixel that fits the window --------
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var scale = Math.floor(Math.min(window.innerWidth * ratio / W, window.innerHeight * ratio / H));
    var cssScale = scale >= 1 ? scale / ratio : Math.min(window.innerWidth / W, window.innerHeight / H);
    canvas.style.width = (W * cssScale) + "px";
    canvas.style.height = (H * cssScale) + "px";
  }
  window.addEventListener("resize", fit);
  fit();

  // --- Frames ------------------------------------------------------------------------------------
  Module["tpFrame"] = function() {
    var pixels = Module["_tp_web_frame"]();
    if (!pixels) return;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, W * H * 4), W, H);
    context.putImageData(image, 0, 0);
    status.frames++;
    if (!status.firstPicture) status.firstPicture = performance.now();
  };

  // Pauses keep the program's pace on average: browsers fire timers late (and clamp a timer set from
  // a timer's task to 4 ms at least), which would stretch the element screen's 4 ms frames by a tenth
  // or more. So the time pauses overran is owed, and paid back by shortening the pauses that follow
  // at once (a pause never goes below nothing; a debt beyond kMaxOwedMs, after a stall, is dropped).
  // The program resumes from a message task rather than the timer's, so its next timer is not clamped.
  var kFollowsMs = 50;  // a pause starting later than this after the last one owes nothing
  var kMaxOwedMs = 100;
  var owed = 0, lastDeadline = -Infinity, lastEnd = -Infinity;
  var resume = null;
  var hop = new MessageChannel();
  hop.port1.onmessage = function() {
    var done = resume;
    resume = null;
    lastEnd = performance.now();
    if (done) done();
  };

  Module["tpSleep"] = function(milliseconds) {
    status.pauses++;
    return new Promise(function(resolve) {
      var now = performance.now();
      owed = now - lastEnd <= kFollowsMs ? Math.min(owed + Math.max(lastEnd - lastDeadline, 0), kMaxOwedMs) : 0;
      var paid = Math.min(owed, milliseconds);
      owed -= paid;
      lastDeadline = now + milliseconds - paid;
      resume = resolve;
      var wait = lastDeadline - now;
      if (wait >= 1) {
        // Whole milliseconds: browsers drop the fraction, and the timer would fire early.
        setTimeout(function() { hop.port2.postMessage(0); }, Math.ceil(wait));
      } else {
        hop.port2.postMessage(0);
      }
    });
  };

  // What the screen shows (display/describe.h), for assistive technology; the tests read it too.
  Module["tpDescribe"] = function(json) { status.description = JSON.parse(json); };

  Module["tpOpen"] = function() { running = true; };

  Module["tpClose"] = function() {
    running = false;
    status.ended = true;
    document.body.classList.add("ended");
    document.getElementById("din-nou").focus();
  };

  document.getElementById("din-nou").addEventListener("click", function() { location.reload(); });

  // --- Mouse ---------------------------------------------------------------------------------------
  function pagePoint(clientX, clientY) {
    var box = canvas.getBoundingClientRect();
    return { x: Math.floor((clientX - box.left) * W / box.width),
             y: Math.floor((clientY - box.top) * H / box.height) };
  }

  function record(point, buttons) {
    if (running) Module["_tp_web_mouse"](point.x, point.y, buttons);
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
  var kLongPressMs = 500;
  var kSlopPx = 12;  // CSS pixels a finger may wander and still tap
  var touch = null;

  function click(point, bit) {
    record(point, bit);
    record(point, 0);
  }

  canvas.addEventListener("touchstart", function(event) {
    event.preventDefault();  // no emulated mouse events, no zoom
    if (!touch) {
      var first = event.touches[0];
      touch = { point: pagePoint(first.clientX, first.clientY), x: first.clientX, y: first.clientY,
                fingers: 1, done: false, timer: 0 };
      touch.timer = setTimeout(function() {
        if (!touch || touch.done) return;
        touch.done = true;
        click(touch.point, 2);
      }, kLongPressMs);
    }
    if (event.touches.length >= 2 && !touch.done) touch.fingers = 2;
  }, { passive: false });

  canvas.addEventListener("touchmove", function(event) {
    event.preventDefault();
    if (!touch || touch.done) return;
    var t = event.touches[0];
    if (Math.abs(t.clientX - touch.x) > kSlopPx || Math.abs(t.clientY - touch.y) > kSlopPx) {
      touch.done = true;  // a drag is no click
      clearTimeout(touch.timer);
    }
  }, { passive: false });

  function touchEnd(event) {
    event.preventDefault();
    if (!touch || event.touches.length > 0) return;  // the gesture ends with its last finger
    clearTimeout(touch.timer);
    if (!touch.done && event.type === "touchend") click(touch.point, touch.fingers >= 2 ? 2 : 1);
    touch = null;
  }
  canvas.addEventListener("touchend", touchEnd, { passive: false });
  canvas.addEventListener("touchcancel", touchEnd, { passive: false });

  // --- Keys: every key but the modifiers, locks, system keys and Print Screen adds an entry -------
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
  // Windows-1252 bytes 0x80..0x9F by their Unicode code points.
  var high = [0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
              0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
              0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178];

  function cp1252(codePoint) {
    if ((codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF)) return codePoint;
    var at = high.indexOf(codePoint);
    return codePoint !== 0 && at >= 0 ? 0x80 + at : 63;  // '?'
  }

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
      return cp1252(codePoint);
    }
    return E;  // dead keys, Compose, media keys and the like: an entry of their own
  }

  window.addEventListener("keydown", function(event) {
    if (!running) return;
    var entry = keyEntry(event);
    if (entry < 0) return;
    if (!event.ctrlKey && !event.metaKey) event.preventDefault();
    Module["_tp_web_key"](entry & 255, entry >= E ? 1 : 0);
  });
})();
