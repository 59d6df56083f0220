// The page's side of the browser backend (display/window_web.cpp): sizes the picture, paints frames,
// lays what the screen shows over it for assistive technology, turns mouse, touch and key events into
// the program's input state, and shows the end of the program.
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

  // --- Size: the picture fills the limiting side of the window -----------------------------------
  // At a whole number of device pixels per page pixel where that fills at least kWholeFill of it, so
  // every pixel is an equal block; otherwise (phones, most laptops) as large as fits, drawn pixelated:
  // blocks of unequal size but sharp, which reads better than a blurred or a much smaller picture.
  // The help keeps its own room, below the picture or, where that leaves the picture larger (wide
  // windows), beside it. The layout viewport's size, not innerWidth: a pinch-zoom must not refit.
  var kWholeFill = 0.9;
  var main = document.querySelector("main");
  var stage = document.getElementById("scena");
  var help = document.getElementById("ajutor");
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
    function scaleIn(roomWidth, roomHeight) {
      roomWidth = Math.max(roomWidth, 1);
      roomHeight = Math.max(roomHeight, 1);
      var whole = Math.floor(Math.min(roomWidth * ratio / W, roomHeight * ratio / H)) / ratio;
      var fill = Math.max(whole * W / width, whole * H / height);
      return whole > 0 && fill >= kWholeFill ? whole : Math.min(roomWidth / W, roomHeight / H);
    }
    main.classList.add("alaturi");
    var beside = scaleIn(width - help.offsetWidth, height);
    main.classList.remove("alaturi");
    var below = scaleIn(width, height - help.offsetHeight);
    var scale = Math.max(below, beside);
    main.classList.toggle("alaturi", beside > below);
    stage.style.width = (W * scale) + "px";
    stage.style.height = (H * scale) + "px";
    status.fittedTo = [width, height, ratio];
    document.body.classList.add("sized");
  }
  window.addEventListener("resize", fit);
  // A window dragged to a screen of another density changes the ratio without a resize.
  function watchRatio() {
    var query = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
    query.addEventListener("change", function changed() {
      query.removeEventListener("change", changed);
      fit();
      watchRatio();
    });
  }
  watchRatio();
  fit();

  // --- Frames ------------------------------------------------------------------------------------
  // Each repaint puts the page (640 x 480) on its canvas, the reference that tools and tests read
  // pixels from and place clicks by, and, where the picture's box holds more device pixels than the
  // page, the picture drawn again at that size (the program replays the page's drawing calls) on the
  // canvas over it: text, lines and edges at the screen's resolution, never a blown-up page. The box's
  // size in device pixels is watched, so a resize, a zoom or a change of screen density redraws it.
  var fine = document.getElementById("ecran-fin");
  var fineContext = fine.getContext("2d", { alpha: false });
  var fineSize = [W, H];

  function useFineSize(width, height) {
    width = Math.max(W, Math.round(width));
    height = Math.max(H, Math.round(height));
    if (width === fineSize[0] && height === fineSize[1]) return;
    fineSize = [width, height];
    status.fineSize = fineSize;
    if (running && status.firstPicture) Module["_tp_web_fine"](width, height);
  }
  // The first picture comes at the page's own size, as fast as it can; the picture in device pixels
  // follows at the next animation frame (the fonts at the new sizes cost a few tens of milliseconds).
  function askFine() {
    if (fineSize[0] !== W || fineSize[1] !== H) Module["_tp_web_fine"](fineSize[0], fineSize[1]);
  }
  // Exact device pixels where the browser tells them (Chrome, Firefox) and they agree with the CSS
  // size times the ratio (an emulated ratio is not in them); otherwise that product.
  var watcher = new ResizeObserver(function(entries) {
    var entry = entries[entries.length - 1];
    var device = entry.devicePixelContentBoxSize;
    var box = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    if (device && device.length && Math.abs(device[0].inlineSize - box.width * ratio) <= 2 &&
        Math.abs(device[0].blockSize - box.height * ratio) <= 2) {
      useFineSize(device[0].inlineSize, device[0].blockSize);
    } else {
      cssSize();
    }
  });
  function cssSize() {
    var box = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    useFineSize(box.width * ratio, box.height * ratio);
  }
  // The observer reports a change of the box's size in device pixels too, as a new density brings
  // it (the size section's own refit follows the density and zoom).
  try {
    watcher.observe(canvas, { box: "device-pixel-content-box" });
  } catch (notThere) {
    watcher.observe(canvas);
  }

  Module["tpFrame"] = function() {
    var pixels = Module["_tp_web_frame"]();
    if (!pixels) return;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, W * H * 4), W, H);
    context.putImageData(image, 0, 0);
    var finePixels = Module["_tp_web_fine_pixels"]();
    if (finePixels) {
      var width = fineSize[0], height = fineSize[1];
      if (fine.width !== width || fine.height !== height) {
        fine.width = width;
        fine.height = height;
      }
      fineContext.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, finePixels, width * height * 4),
                                             width, height), 0, 0);
    }
    fine.hidden = !finePixels;
    status.frames++;
    if (!status.firstPicture) {
      status.firstPicture = performance.now();
      setTimeout(showWaiting, 0);
      askFine();
    }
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

  // --- What the screen shows, for assistive technology (display/describe.h) ---------------------
  // A button over each element cell (invisible; the page draws a ring around the focused one), the
  // texts of the element screen over the lines that show them, and the control that goes back. The
  // page changes only when the program publishes a new description: once per screen, never per frame.
  var cellsBox = document.getElementById("celule");
  var textsBox = document.getElementById("texte");
  var tableHeading = document.getElementById("titlu-tabel");
  var back = document.getElementById("inapoi");
  var cellButtons = {};  // by Z
  var cellsShown = "";   // the cells the buttons were made for, as JSON

  // Places an element over a box of the picture (inclusive corners in page pixels), in percent, so it
  // follows every refit by itself.
  function place(element, box) {
    var left = Math.max(box[0], 0), top = Math.max(box[1], 0);
    var right = Math.min(box[2], W - 1), bottom = Math.min(box[3], H - 1);
    element.style.left = (100 * left / W) + "%";
    element.style.top = (100 * top / H) + "%";
    element.style.width = (100 * (right - left + 1) / W) + "%";
    element.style.height = (100 * (bottom - top + 1) / H) + "%";
  }

  function centre(box) {
    return { x: Math.floor((box[0] + box[2]) / 2), y: Math.floor((box[1] + box[3]) / 2) };
  }

  function cellName(cell) {
    var name = cell.name + ", simbol " + cell.symbol + ", număr atomic " + cell.z;
    return cell.mass ? name + ", masa atomică " + cell.mass : name;
  }

  // The buttons, in reading order (row by row, as the eye and Tab go), each a left click at the
  // cell's centre.
  function makeCells(cells) {
    var ordered = cells.slice().sort(function(a, b) { return a.box[1] - b.box[1] || a.box[0] - b.box[0]; });
    cellsBox.textContent = "";
    cellButtons = {};
    for (var i = 0; i < ordered.length; ++i) {
      var cell = ordered[i];
      var button = document.createElement("button");
      button.type = "button";
      button.tabIndex = 0;  // WebKit leaves buttons out of the Tab order unless told
      button.setAttribute("aria-label", cellName(cell));
      place(button, cell.box);
      button.addEventListener("click", click.bind(null, centre(cell.box), 1));
      cellsBox.appendChild(button);
      cellButtons[cell.z] = button;
    }
  }

  function showTexts(texts) {
    textsBox.textContent = "";
    for (var i = 0; i < texts.length; ++i) {
      var line = document.createElement(i === 0 ? "h2" : "p");
      line.textContent = texts[i].text;
      place(line, texts[i].box);
      textsBox.appendChild(line);
    }
  }

  var shown = null;    // the description the page shows
  var waiting = null;  // one that came before the first picture

  Module["tpDescribe"] = function(json) {
    var description = JSON.parse(json);
    status.description = description;
    // The first picture goes first: the controls follow it, a task later.
    if (!status.frames) {
      waiting = description;
      return;
    }
    show(description);
  };

  function showWaiting() {
    var description = waiting;
    waiting = null;
    if (description) show(description);
  }

  function show(description) {
    var previous = shown;
    shown = description;
    var focusedCell = document.activeElement && document.activeElement.parentNode === cellsBox;
    var focusedBack = document.activeElement === back;
    var table = description.screen === "table", element = description.screen === "element";
    if (table) {
      var cells = JSON.stringify(description.cells);
      if (cells !== cellsShown) makeCells(description.cells);
      cellsShown = cells;
      tableHeading.textContent = description.texts.length ? description.texts[0].text : "";
    }
    cellsBox.hidden = !table;
    tableHeading.hidden = !table;
    // The live region is filled once, when the element screen opens: that is what is announced.
    showTexts(element ? description.texts : []);
    document.body.classList.toggle("element", element);
    // Keyboard focus follows the screen: from the cell to the way back, and back to the same cell.
    if (element && focusedCell) back.focus();
    if (table && focusedBack && previous && cellButtons[previous.z]) cellButtons[previous.z].focus();
  }

  back.addEventListener("click", function() { click(lastPoint, 2); });

  Module["tpOpen"] = function() {
    running = true;
    if (status.firstPicture) askFine();
  };

  Module["tpClose"] = function() {
    running = false;
    status.ended = true;
    // The keys down now (the one that ended the program among them) must not press the restart
    // button: not by their auto-repeat, nor by their release.
    heldAtEnd = {};
    for (var code in held) heldAtEnd[code] = true;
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

  var lastPoint = { x: 0, y: 0 };
  function record(point, buttons) {
    if (!running) return;
    if (point.x >= 0 && point.y >= 0 && point.x < W && point.y < H) lastPoint = point;
    Module["_tp_web_mouse"](point.x, point.y, buttons);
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
  // no click. Only the end of a tap or long press is cancelled, so no emulated mouse click follows.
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

  canvas.addEventListener("touchmove", function(event) {
    if (!touch || touch.done) return;
    for (var i = 0; i < event.changedTouches.length; ++i) {
      var t = event.changedTouches[i], start = touch.starts[t.identifier];
      if (start && (Math.abs(t.clientX - start.x) > kSlopPx || Math.abs(t.clientY - start.y) > kSlopPx)) {
        touch.done = true;  // a drag or a pinch is no click
        clearTimeout(touch.timer);
      }
    }
  }, { passive: true });

  function touchEnd(event) {
    if (!touch || event.touches.length > 0) return;  // the gesture ends with its last finger
    clearTimeout(touch.timer);
    if (!touch.done && event.type === "touchend") {
      touch.clicked = true;
      click(touch.point, touch.fingers >= 2 ? 2 : 1);
    }
    if (touch.clicked && event.cancelable) event.preventDefault();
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

  // The page's own controls: the cell buttons and the way back.
  function isControl(element) {
    return !!element && (element.parentNode === cellsBox || element === back);
  }
  function plain(event) { return !event.ctrlKey && !event.metaKey && !event.altKey; }
  function isActivation(event) {
    return (event.key === "Enter" || event.key === " ") && plain(event) && !event.shiftKey;
  }
  // Keys the browser acts on (reload, full screen, history, close, zoom, its menus): they end the
  // program like any key and still do their job.
  function isBrowserKey(event) {
    return !plain(event) || /^F\d+$/.test(event.key);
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
    // Tab and Shift+Tab move the focus among the page's controls (and out of an embedding page's
    // frame): they are the keyboard's way to an element, so they do not end the program. So does
    // Option+Tab, Safari's own way to reach buttons (elsewhere Alt+Tab never reaches a page).
    // WebKitGTK names Shift+Tab's key "Unidentified": its code says Tab.
    var tab = event.key === "Tab" || (event.key === "Unidentified" && event.code === "Tab");
    if (tab && !event.ctrlKey && !event.metaKey) return;
    // Enter and Space press the focused control themselves (a repeat presses nothing) and add no entry.
    if (isActivation(event) && isControl(document.activeElement)) {
      event.preventDefault();
      if (!event.repeat) document.activeElement.click();
      return;
    }
    var entry = keyEntry(event);
    if (entry < 0) return;
    if (!isBrowserKey(event)) event.preventDefault();
    Module["_tp_web_key"](entry & 255, entry >= E ? 1 : 0);
  }, true);

  window.addEventListener("keyup", function(event) {
    delete held[event.code];
    if (heldAtEnd && heldAtEnd[event.code]) {
      delete heldAtEnd[event.code];
      event.preventDefault();  // Space presses a button when it is released
    } else if (running && isActivation(event) && isControl(document.activeElement)) {
      event.preventDefault();  // already pressed at keydown
    }
  }, true);
})();
