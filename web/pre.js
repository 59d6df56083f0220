// The page's side of the browser backend (display/window_web.cpp): sizes the picture, paints frames,
// stops and restarts the motion, lays what the screen shows over it for assistive technology (a grid
// of the cells, a group of the element screen's texts, the controls), turns mouse, touch and key
// events into the program's input state, and shows the end of the program.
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
  // The help and the controls keep their own room, below the picture or, where that leaves the
  // picture larger (wide windows), beside it. The layout viewport's size, not innerWidth: a
  // pinch-zoom must not refit. Where the browser zooms the page (no touch screen first), the picture
  // is never narrower than 640 CSS px or the page's width: a zoom enlarges it, and a window too short
  // for it scrolls. The box's size is decided here (layOut), and only here.
  var kWholeFill = 0.9;
  var main = document.querySelector("main");
  var stage = document.getElementById("scena");
  var help = document.getElementById("ajutor");
  var controls = document.getElementById("comenzi");
  var touchFirst = window.matchMedia("(pointer: coarse)");
  function fit() {
    // A page taller than the window gets a scroll bar, which narrows it: then once more.
    for (var attempt = 0; attempt < 2; ++attempt) {
      var width = document.documentElement.clientWidth;
      layOut(width, document.documentElement.clientHeight);
      if (document.documentElement.clientWidth === width) break;
    }
    document.body.classList.add("sized");
  }
  function layOut(width, height) {
    var ratio = window.devicePixelRatio || 1;
    function scaleIn(roomWidth, roomHeight) {
      roomWidth = Math.max(roomWidth, 1);
      roomHeight = Math.max(roomHeight, 1);
      var whole = Math.floor(Math.min(roomWidth * ratio / W, roomHeight * ratio / H)) / ratio;
      var fill = Math.max(whole * W / width, whole * H / height);
      return whole > 0 && fill >= kWholeFill ? whole : Math.min(roomWidth / W, roomHeight / H);
    }
    // The help's height measured without the picture: a picture wider than the window (before a
    // resize) would widen the help's column and keep it on fewer lines.
    stage.style.width = stage.style.height = "0";
    main.classList.add("alaturi");
    var beside = scaleIn(width - help.offsetWidth, height);
    main.classList.remove("alaturi");
    var below = scaleIn(width, height - help.offsetHeight - controls.offsetHeight);
    var scale = Math.max(below, beside);
    if (!touchFirst.matches) scale = Math.max(scale, Math.min(1, width / W));
    // Down to a quarter of a CSS pixel: engines lay out in units of their own, and a picture a hair
    // taller than its room would make the page scroll.
    scale = Math.floor(H * scale * 4) / 4 / H;
    main.classList.toggle("alaturi", beside > below && beside >= scale);
    stage.style.width = (W * scale) + "px";
    stage.style.height = (H * scale) + "px";
    status.fittedTo = [width, height, ratio];
  }
  touchFirst.addEventListener("change", fit);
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
      if (holdsPause(resolve)) return;  // the motion is stopped: the program waits, at no cost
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

  // --- Motion: a control stops and restarts the atom model ---------------------------------------
  // A stopped program waits in its pause and costs nothing; the frame it showed stays. A click, a
  // key or the way back lets it run one frame more, in which it reads the input and acts on it.
  // Under prefers-reduced-motion every element screen opens stopped.
  var motion = document.getElementById("miscare");
  var stillMotion = window.matchMedia("(prefers-reduced-motion: reduce)");
  var stopped = false;
  var heldPause = null;  // resumes the program's pause that is being held
  var steps = 0;         // pauses to let through before holding again
  status.stopped = false;

  function holdsPause(resolve) {
    if (!stopped) return false;
    if (steps > 0) {
      --steps;
      return false;
    }
    heldPause = resolve;
    status.held = true;
    return true;
  }

  function releasePause() {
    var resume = heldPause;
    heldPause = null;
    status.held = false;
    if (!resume) return;
    // The time held is no debt of the pauses that follow.
    owed = 0;
    lastDeadline = lastEnd = performance.now();
    resume();
  }

  // Input while stopped: the held pause ends, and so does the next, for a button sampled at a
  // frame's start is acted on at its end.
  function stepMotion() {
    if (!heldPause) return;
    steps = 1;
    releasePause();
  }

  function setStopped(value) {
    stopped = value;
    status.stopped = value;
    motion.textContent = value ? "Pornește mișcarea" : "Oprește mișcarea";
    if (!value) releasePause();
  }

  motion.addEventListener("click", function() { setStopped(!stopped); });

  // --- What the screen shows, for assistive technology (display/describe.h) ---------------------
  // The element cells as a grid (a button in each cell, invisible; the page draws a ring around the
  // focused one) that one Tab reaches and the arrow keys move through, the element screen's texts
  // over the lines that show them, in one group that takes the focus when the screen opens, and the
  // controls. The page changes only when the program publishes a new description: once per screen,
  // never per frame.
  var cellsBox = document.getElementById("celule");
  var textsBox = document.getElementById("texte");
  var tableHeading = document.getElementById("titlu-tabel");
  var back = document.getElementById("inapoi");
  var cellsByZ = {};    // the grid's cells by Z
  var cellsShown = "";   // the cells the buttons were made for, as JSON
  var grid = [];         // rows top to bottom, each its cells left to right: { z, column, symbol, button }
  var current = null;    // the cell the grid's one Tab stop is on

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

  // The grid: a row per line of cells, a cell's column by its place among all the cells' columns.
  // Each button is a left click at its cell's centre.
  function makeCells(cells) {
    var lefts = [];
    for (var i = 0; i < cells.length; ++i) {
      if (lefts.indexOf(cells[i].box[0]) < 0) lefts.push(cells[i].box[0]);
    }
    lefts.sort(function(a, b) { return a - b; });
    var ordered = cells.slice().sort(function(a, b) { return a.box[1] - b.box[1] || a.box[0] - b.box[0]; });
    cellsBox.textContent = "";
    cellsBox.setAttribute("aria-colcount", String(lefts.length));
    cellsByZ = {};
    grid = [];
    var rowElement = null, row = null, rowTop = null;
    for (var k = 0; k < ordered.length; ++k) {
      var cell = ordered[k];
      if (cell.box[1] !== rowTop) {
        rowTop = cell.box[1];
        rowElement = document.createElement("div");
        rowElement.setAttribute("role", "row");
        cellsBox.appendChild(rowElement);
        row = [];
        grid.push(row);
      }
      var column = lefts.indexOf(cell.box[0]) + 1;
      var gridCell = document.createElement("div");
      gridCell.setAttribute("role", "gridcell");
      gridCell.setAttribute("aria-colindex", String(column));
      place(gridCell, cell.box);
      var button = document.createElement("button");
      button.type = "button";
      button.tabIndex = -1;
      button.setAttribute("aria-label", cellName(cell));
      var spot = { z: cell.z, column: column, row: grid.length - 1, symbol: cell.symbol.toUpperCase(), button: button };
      button.addEventListener("click", openCell.bind(null, centre(cell.box)));
      button.addEventListener("focus", makeCurrent.bind(null, spot));
      gridCell.appendChild(button);
      rowElement.appendChild(gridCell);
      row.push(spot);
      cellsByZ[cell.z] = spot;
    }
    current = null;
    if (grid.length) makeCurrent(grid[0][0]);
  }

  // The roving Tab stop: only the current cell is in the Tab order.
  function makeCurrent(spot) {
    if (current === spot) return;
    if (current) current.button.tabIndex = -1;
    current = spot;
    spot.button.tabIndex = 0;
  }

  function moveTo(spot) {
    if (!spot) return;
    makeCurrent(spot);
    spot.button.focus();
  }

  // The cell of a row nearest a column (the left one of two as near).
  function nearest(row, column) {
    var best = null;
    for (var i = 0; i < row.length; ++i) {
      if (!best || Math.abs(row[i].column - column) < Math.abs(best.column - column)) best = row[i];
    }
    return best;
  }

  // The cell a key moves to from `spot`, or null where it moves nowhere.
  function cellAfter(spot, key, ctrl) {
    var row = grid[spot.row], at = row.indexOf(spot);
    if (ctrl && key === "Home") return grid[0][0];
    if (ctrl && key === "End") return cellsByZ[Math.max.apply(null, Object.keys(cellsByZ).map(Number))];
    if (ctrl) return null;
    switch (key) {
      case "ArrowLeft": return row[at - 1] || null;
      case "ArrowRight": return row[at + 1] || null;
      case "Home": return row[0];
      case "End": return row[row.length - 1];
      case "ArrowUp": return spot.row > 0 ? nearest(grid[spot.row - 1], spot.column) : null;
      case "ArrowDown": return spot.row + 1 < grid.length ? nearest(grid[spot.row + 1], spot.column) : null;
    }
    return null;
  }

  // Type-ahead: the letters typed within kTypedMs of each other name a symbol (F, E: FE), the digits an
  // atomic number (2, 6: FE). The same letter again goes on to the next symbol that begins with it.
  var kTypedMs = 1000;
  var typed = "", typedAt = -Infinity;
  function typeAhead(character) {
    var now = performance.now();
    var digit = character >= "0" && character <= "9";
    if (now - typedAt > kTypedMs || (typed && (typed[0] >= "0" && typed[0] <= "9") !== digit)) typed = "";
    typedAt = now;
    typed += character;
    if (digit) return cellsByZ[Number(typed)] || null;
    var all = [];
    for (var z in cellsByZ) all.push(cellsByZ[z]);
    all.sort(function(a, b) { return a.z - b.z; });
    var repeated = typed.length > 1 && typed.split("").every(function(c) { return c === typed[0]; });
    if (repeated) {
      var starts = all.filter(function(s) { return s.symbol[0] === typed[0]; });
      return starts.length ? starts[(starts.indexOf(current) + 1) % starts.length] : null;
    }
    var found = symbolFor(all, typed);
    if (!found && typed.length > 1) {  // no symbol begins so: the letter starts a new name
      typed = character;
      found = symbolFor(all, typed);
    }
    return found;
  }
  function symbolFor(cells, start) {
    var exact = cells.filter(function(s) { return s.symbol === start; })[0];
    return exact || cells.filter(function(s) { return s.symbol.indexOf(start) === 0; })[0] || null;
  }

  function showTexts(texts) {
    textsBox.textContent = "";
    for (var i = 0; i < texts.length; ++i) {
      var line = document.createElement(i === 0 ? "h2" : "p");
      line.textContent = texts[i].text;
      place(line, texts[i].box);
      textsBox.appendChild(line);
    }
    // The group is named by all its texts in reading order: what any screen reader says as the
    // focus lands on it, with or without live regions. A name, not a list of labelling elements:
    // chromium hands those to screen readers as a set, in no order.
    var name = texts.map(function(t) { return t.text.replace(/\s+/g, " ").trim(); }).join(" ");
    if (name) textsBox.setAttribute("aria-label", name);
    else textsBox.removeAttribute("aria-label");
    textsBox.hidden = !texts.length;
  }

  var shown = null;    // the description the page shows
  var waiting = null;  // one that came before the first picture
  // Set when one of the page's controls (a cell, the way back, Escape) changed the screen: the focus
  // then follows the screen even where assistive technology pressed the control without focusing it.
  var byControl = false;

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
    var followFocus = byControl || isOurs(document.activeElement);
    byControl = false;
    var table = description.screen === "table", element = description.screen === "element";
    if (table) {
      var cells = JSON.stringify(description.cells);
      if (cells !== cellsShown) makeCells(description.cells);
      cellsShown = cells;
      tableHeading.textContent = description.texts.length ? description.texts[0].text : "";
    }
    cellsBox.hidden = !table;
    tableHeading.hidden = !table;
    showTexts(element ? description.texts : []);
    document.body.classList.toggle("element", element);
    if (element && stillMotion.matches) setStopped(true);
    // A stopped screen still shows its first whole frame: the first pause shows a page not yet drawn.
    if (element) steps = stopped ? 1 : 0;
    // Keyboard focus follows the screen: from the cell to the element's texts, and back to the cell.
    if (element && followFocus) textsBox.focus();
    if (table && followFocus && previous && previous.screen === "element") {
      // Once the browser has shown the grid again (an animation frame): a focus on a cell it has not
      // yet made accessible again is not announced (Firefox).
      var cell = cellsByZ[previous.z] || current;
      if (cell) {
        makeCurrent(cell);
        requestAnimationFrame(function() { setTimeout(function() { if (shown === description) moveTo(cell); }, 0); });
      }
    }
  }

  function openCell(point) {
    byControl = true;
    click(point, 1);
  }

  // The way back, as a right click at the last point the mouse was seen.
  function goBack() {
    byControl = true;
    click(lastPoint, 2);
  }
  back.addEventListener("click", goBack);

  // Ends the program on purpose: the entry a request to close the window adds.
  document.getElementById("inchide").addEventListener("click", function() {
    if (running) addEntry(E + 107);
  });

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
    if (touch.clicked && event.cancelable) event.preventDefault();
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
})();
