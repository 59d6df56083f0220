// The accessible screen: what the program shows, laid over the picture for assistive technology
// (the cells' grid, the element screen's texts), and where the keyboard focus goes as it changes.
  // --- What the screen shows, for assistive technology (display/describe.h) ---------------------
  // The element cells as a grid (a button in each cell, invisible; the page draws a ring around the
  // focused one) that one Tab reaches and the arrow keys move through, the element screen's texts
  // over the lines that show them, in one region that takes the focus when the screen opens, and the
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

  // The focused control's ring in view, whatever the zoom: browsers scroll the control itself into
  // view on focus, or not at all (Firefox, for these buttons laid over the picture), never its ring.
  // kRingPx: the widest ring the page draws around a control (index.html).
  var kRingPx = 4;
  document.addEventListener("focusin", function(event) {
    var element = event.target;
    if (!isOurs(element) || element === textsBox) return;
    var box = element.getBoundingClientRect(), room = document.documentElement.clientHeight;
    var top = box.top - kRingPx, bottom = box.bottom + kRingPx;
    if (bottom - top > room) return;  // taller than the window: the browser's own scroll stands
    // Whole pixels, away from the ring: some engines (WebKit) drop a fraction of a scroll.
    if (bottom > room) window.scrollBy(0, Math.ceil(bottom - room));
    else if (top < 0) window.scrollBy(0, Math.floor(top));
  });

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
    // The region is named by all its texts in reading order: what any screen reader says as the
    // focus lands on it, with or without live regions. A name, not a list of labelling elements:
    // chromium hands those to screen readers as a set, in no order. A region (a landmark), not a
    // group: Orca in WebKitGTK says nothing on focus for a group (a panel to it), a heading, a
    // paragraph or a section, and says a landmark with its name.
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

  // The control that keeps the focus while the page hands it to the next screen's place (the
  // texts' region or a control of the element screen, until the cell takes it): it stays shown until
  // then, so a key pressed meanwhile lands on it, never on the picture (a focused element that hides
  // drops the focus to the page's body, where every key ends the program).
  var holder = null;

  function show(description) {
    var previous = shown;
    shown = description;
    var focus = document.activeElement;
    var followFocus = byControl || isOurs(focus);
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
    // Keyboard focus follows the screen: from the cell to the element's texts (in this same task, as
    // the cells hide), and back to the cell.
    var cell = table && followFocus && previous && previous.screen === "element" ? cellsByZ[previous.z] || current : null;
    var holds = cell && (textsBox.contains(focus) || controls.contains(focus)) ? focus : null;
    release();
    if (holds) {
      holder = holds;
      holds.style.visibility = "visible";  // the element screen's controls hide with it
    } else {
      showTexts(element ? description.texts : []);
    }
    document.body.classList.toggle("element", element);
    if (element && stillMotion.matches) setStopped(true);
    // A stopped screen still shows its first whole frame: the first pause shows a page not yet drawn.
    if (element) steps = stopped ? 1 : 0;
    if (element && followFocus) textsBox.focus();
    if (cell) {
      makeCurrent(cell);
      // Once the browser has shown the grid again (an animation frame): a focus on a cell it has not
      // yet made accessible again is not announced (Firefox). The holder keeps the keys till then.
      requestAnimationFrame(function() {
        setTimeout(function() {
          if (shown !== description) return;
          moveTo(cell);
          release();
        }, 0);
      });
    }
  }

  // Lets the holder hide as its screen wants, once the focus has left it.
  function release() {
    if (!holder) return;
    var was = holder;
    holder = null;
    was.style.visibility = "";
    if (textsBox.contains(was) && !(shown && shown.screen === "element")) showTexts([]);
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
