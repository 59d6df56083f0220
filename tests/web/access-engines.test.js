// The accessible page's main paths in the engine TP_ENGINE names (engines.js drives each): what a
// screen reader finds on the table, the grid's keys, the element's texts taking the focus, the keys
// that never end the program on our controls, the way back, the motion control, the end control, and
// a key on the picture that still ends it. The chromium-only cases (audit, sizes, zoom, emulated
// media, touch gestures, shortcuts) are in access.test.js.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { start } = require("./engines.js");
const { kDeadlineMs, golden, readIndexedPng, differences, electronsPerShell, fixedParts, waitForCanvas } =
  require("./pictures.js");

const engine = process.env.TP_ENGINE || "chromium";
const kIronName = "FIER, simbol FE, număr atomic 26, masa atomică 55.85";
const kIronShells = { 1: 2, 2: 8, 3: 14, 4: 2 };
const kBackName = "Înapoi la tabel";

const table = readIndexedPng(golden("screen_table.png"));
const iron = readIndexedPng(golden("screen_element_26.png"));
const isTable = (colours) => differences(colours, table).length === 0;
const describeTable = (colours) => differences(colours, table).length + " pixels differ from the table";
const isIron = (colours) => differences(colours, iron, fixedParts).length === 0 &&
  JSON.stringify(electronsPerShell(colours)) === JSON.stringify(kIronShells);
const describeIron = (colours) => differences(colours, iron, fixedParts).length +
  " pixels of the texts and nucleus differ; electrons " + JSON.stringify(electronsPerShell(colours));

let session;

const focused = () => session.evaluate(() => {
  const element = document.activeElement;
  return element ? element.id || element.getAttribute("aria-label") : "";
});
// The focused control's label once it is `label`, or the last one seen at the deadline.
const focusMovesTo = (label) => session.waitFor((wanted) => {
  const element = document.activeElement;
  return element && (element.id || element.getAttribute("aria-label")) === wanted;
}, kDeadlineMs, label).then(() => label, () => focused());

before(async () => {
  session = await start();
  await session.open();
  await session.waitFor(() => window.tabelulPeriodic && window.tabelulPeriodic.firstPicture > 0 &&
                              window.tabelulPeriodic.description.screen === "table" &&
                              document.querySelectorAll("#celule button").length === 118, kDeadlineMs);
});

after(async () => {
  if (session) await session.close();
});

test(engine + ": the accessibility tree names all 118 elements; the mouse still reaches the picture", async () => {
  const labels = await session.evaluate(() =>
    Array.from(document.querySelectorAll("#celule button"), (button) => button.getAttribute("aria-label")));
  const numbers = labels.map((label) => Number((/, număr atomic (\d+)(,|$)/.exec(label) || [])[1]));
  assert.deepEqual(numbers.slice().sort((a, b) => a - b), Array.from({ length: 118 }, (_, i) => i + 1),
                   "labels: " + JSON.stringify(labels));
  assert.ok(labels.includes(kIronName), "no cell labelled " + kIronName);
  // The engine's own tree, as a screen reader gets it: each label names exactly one button.
  const counts = await session.countByRole("button", labels);
  assert.deepEqual(labels.filter((label, i) => counts[i] !== 1), [], "not one button each");
  // The buttons lie over the cells, but the mouse and a finger reach the canvas under them.
  const hit = await session.evaluate(() => {
    const box = window.tabelulPeriodic.description.cells[25].box;
    const r = document.getElementById("ecran").getBoundingClientRect();
    return document.elementFromPoint(r.left + (box[0] + box[2] + 1) / 2 * r.width / 640,
                                     r.top + (box[1] + box[3] + 1) / 2 * r.height / 480).id;
  });
  assert.equal(hit, "ecran");
});

const focusedSymbol = () => session.evaluate(() => {
  const label = document.activeElement && document.activeElement.getAttribute("aria-label") || "";
  return (/, simbol (\w+),/.exec(label) || [null, document.activeElement ? document.activeElement.id : ""])[1];
});
const ended = () => session.evaluate(() => window.tabelulPeriodic.ended);

// Keys a screen reader passes to the page that must not end the program while the focus is ours.
const kHarmless = ["PageDown", "PageUp", "Delete", "Insert", "j", "w", "z", "0", "7", "8", "9", "Escape", "Backspace"];

test(engine + ": one Tab reaches the grid; arrows, Home/End, Ctrl+Home/End and type-ahead move; no key ends " +
     "the program there; Enter opens FE with the focus on its texts in order; Escape and Backspace go back",
     async () => {
  await session.press("Tab");
  assert.equal(await focusedSymbol(), "H", "the first Tab");
  // [key, modifiers, the symbol then focused]
  const moves = [["ArrowDown", {}, "LI"], ["ArrowRight", {}, "BE"], ["End", {}, "NE"], ["ArrowUp", {}, "HE"],
                 ["Home", {}, "H"], ["ArrowUp", {}, "H"], ["ArrowLeft", {}, "H"], ["End", { ctrl: true }, "UUO"],
                 ["ArrowDown", {}, "LU"], ["Home", { ctrl: true }, "H"], ["c", {}, "C"], ["l", {}, "CL"],
                 ["s", {}, "S"], ["s", {}, "SC"], ["2", {}, "HE"], ["6", {}, "FE"]];
  for (const [key, mods, symbol] of moves) {
    await session.press(key, mods);
    assert.equal(await focusedSymbol(), symbol, "after " + (mods.ctrl ? "Ctrl+" : "") + key);
  }
  // A pause between the typed names: "F", "E" names FE.
  await new Promise((resolve) => setTimeout(resolve, 1100));
  await session.press("f");
  await session.press("e");
  assert.equal(await focusedSymbol(), "FE", "typed F, E");
  // The grid is one Tab stop: Tab leaves it for the end control, Shift+Tab returns to FE.
  await session.press("Tab");
  assert.equal(await focusedSymbol(), "inchide", "Tab from the grid");
  await session.press("Tab", { shift: true });
  assert.equal(await focusedSymbol(), "FE", "Shift+Tab back to the grid");
  for (const key of kHarmless) {
    await new Promise((resolve) => setTimeout(resolve, 1100));  // a fresh type-ahead each time
    await session.press(key);
    assert.equal(await ended(), false, key + " ended the program on the grid");
    await session.evaluate((name) => {
      const cell = Array.from(document.querySelectorAll("#celule button")).find((b) => b.getAttribute("aria-label") === name);
      if (document.activeElement !== cell) cell.focus();
    }, kIronName);
  }

  for (const backKey of ["Escape", "Backspace"]) {
    await session.press("Enter");
    const opened = await waitForCanvas(session, isIron, describeIron);
    assert.ok(opened.ok, "Enter did not open iron: " + opened.seen);
    // The focus is on a region named by the nine texts in reading order, the first a heading.
    assert.equal(await focusMovesTo("texte"), "texte", "the focus did not move to the element's texts");
    const texts = await session.evaluate(() => window.tabelulPeriodic.description.texts.map((t) => t.text));
    assert.equal(texts.length, 9);
    assert.ok(texts.some((text) => text.includes("(FE)")), "not iron's texts: " + JSON.stringify(texts));
    const regionName = texts.map((text) => text.replace(/\s+/g, " ").trim()).join(" ");
    assert.deepEqual(await session.countByRole("region", [regionName]), [1], "no region named " + regionName);
    assert.deepEqual(await session.countByRole("heading", [texts[0]]), [1], "no heading " + texts[0]);
    const inside = await session.evaluate(() => {
      const box = document.getElementById("texte");
      return { texts: Array.from(box.children, (e) => e.textContent), tags: Array.from(box.children, (e) => e.tagName) };
    });
    assert.deepEqual(inside.texts, texts);
    assert.deepEqual(inside.tags, ["H2"].concat(Array(8).fill("P")));
    for (const key of ["PageDown", "ArrowDown", "Delete", "j", "7"]) {
      await session.press(key);
      assert.equal(await ended(), false, key + " ended the program on the element's texts");
    }
    await session.press(backKey);
    const back = await waitForCanvas(session, isTable, describeTable);
    assert.ok(back.ok, backKey + " did not go back: " + back.seen);
    assert.equal(await focusMovesTo(kIronName), kIronName, "the focus did not return to FE after " + backKey);
  }
});

test(engine + ": the motion control stops the atom (its pause waits) and starts it again; the way back " +
     "works while it is stopped", async () => {
  await session.press("Enter");
  const opened = await waitForCanvas(session, isIron, describeIron);
  assert.ok(opened.ok, "Enter did not open iron: " + opened.seen);
  await focusMovesTo("texte");
  await session.press("Tab");
  assert.equal(await focusedSymbol(), "inapoi");
  await session.press("Tab");
  assert.equal(await focusedSymbol(), "miscare");
  await session.press("Enter");
  await session.waitFor(() => window.tabelulPeriodic.held, kDeadlineMs);
  // Counted once the last frame drawn has been painted.
  const counts = () => session.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    return [window.tabelulPeriodic.pauses, window.tabelulPeriodic.frames];
  });
  const before = await counts();
  await new Promise((resolve) => setTimeout(resolve, 400));
  assert.deepEqual(await counts(), before, "the program ran while stopped");
  await session.press("Enter");
  await session.waitFor((p) => window.tabelulPeriodic.pauses > p + 20, kDeadlineMs, before[0]);
  await session.press("Enter");
  await session.waitFor(() => window.tabelulPeriodic.held, kDeadlineMs);
  await session.press("Escape");
  const back = await waitForCanvas(session, isTable, describeTable);
  assert.ok(back.ok, "Escape while stopped: " + back.seen);
  await session.evaluate(() => document.getElementById("miscare").click());  // running again for what follows
});

// A 1280 x 900 window at 200 % has the layout of a 640 x 450 one: down to the bottom row by keys,
// each focused cell's ring (4 px around it) in the window; so too the controls on the element screen.
test(engine + ": at 200 % every focused cell's and control's ring is in view, down to the bottom row and back", async () => {
  await session.resize(640, 450);
  // Read once the browser has painted what the key did (two animation frames).
  const ringOut = () => session.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const r = document.activeElement.getBoundingClientRect(), room = document.documentElement.clientHeight;
    const ring = [r.left - 4, r.top - 4, r.right + 4, r.bottom + 4].map(Math.round);
    return ring[0] >= 0 && ring[1] >= 0 && ring[2] <= document.documentElement.clientWidth && ring[3] <= room
      ? "" : (document.activeElement.id || document.activeElement.getAttribute("aria-label")) + " ring " +
             JSON.stringify(ring) + " in " + room;
  });
  await session.evaluate(() => { document.querySelector("#celule button").focus(); window.scrollTo(0, 0); });
  for (const [key, mods, symbol] of [["Home", { ctrl: true }, "H"], ["End", { ctrl: true }, "UUO"],
                                     ["ArrowDown", {}, "LU"], ["ArrowDown", {}, "LR"], ["Home", {}, "AC"],
                                     ["Home", { ctrl: true }, "H"]]) {
    await session.press(key, mods);
    assert.equal(await focusedSymbol(), symbol);
    assert.equal(await ringOut(), "", "after " + key);
  }
  for (const [key, mods] of [["End", { ctrl: true }], ["ArrowDown", {}], ["ArrowDown", {}]]) await session.press(key, mods);
  assert.equal(await focusedSymbol(), "LR");
  await session.press("Enter");
  assert.equal(await focusMovesTo("texte"), "texte");
  for (const id of ["inapoi", "miscare", "inchide"]) {
    await session.press("Tab");
    assert.equal(await focusedSymbol(), id);
    assert.equal(await ringOut(), "", id);
  }
  await session.press("Escape");
  assert.equal(await focusMovesTo("LAWRENTIU, simbol LR, număr atomic 103, masa atomică 260.11"),
               "LAWRENTIU, simbol LR, număr atomic 103, masa atomică 260.11");
  assert.equal(await ringOut(), "", "LR again");
  await session.resize(800, 600);
});

// A key pressed right after a way back (Escape on the texts, Enter on "Înapoi la tabel") while the
// page changes screens, at 0 to 50 ms: it lands on our controls and never ends the program. The keys
// are sent from inside the page, to the focused element as a keyboard would, so the delays are exact.
test(engine + ": a key right after the way back never ends the program", async () => {
  const tries = await session.evaluate(async (ironName, deadlineMs) => {
    const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    const until = async (condition, what) => {
      const end = performance.now() + deadlineMs;
      while (!condition()) {
        if (performance.now() > end) throw new Error("no " + what + " within " + deadlineMs + " ms");
        await sleep(2);
      }
    };
    const key = (name) => document.activeElement.dispatchEvent(
      new KeyboardEvent("keydown", { key: name, code: name.length === 1 ? "Key" + name.toUpperCase() : name,
                                     bubbles: true, cancelable: true }));
    const iron = () => Array.from(document.querySelectorAll("#celule button"))
      .find((b) => b.getAttribute("aria-label") === ironName);
    const status = window.tabelulPeriodic;
    const seen = [];
    for (const way of ["Escape", "inapoi"]) {
      for (const after of ["q", "ArrowRight"]) {
        for (let delay = 0; delay <= 50; delay += 5) {
          iron().focus();
          key("Enter");
          await until(() => document.activeElement.id === "texte", "element screen");
          if (way === "inapoi") document.getElementById("inapoi").focus();
          key(way === "Escape" ? "Escape" : "Enter");
          await sleep(delay);
          const on = document.activeElement === document.body ? "the picture" : document.activeElement.id || "a cell";
          key(after);
          await sleep(1);
          if (status.ended) return { ended: true, way, after, delay, on };
          await until(() => status.description.screen === "table" && document.activeElement.closest("#celule"),
                      "focus back on the grid");
          seen.push(on);
        }
      }
    }
    return { ended: false, seen };
  }, kIronName, kDeadlineMs);
  assert.equal(tries.ended, false, "the program ended: " + JSON.stringify(tries));
  assert.equal(tries.seen.length, 44);
});

test(engine + ": a letter on the picture ends the program; the end control ends it on purpose", async () => {
  await session.evaluate(() => document.activeElement && document.activeElement.blur());
  assert.equal(await session.evaluate(() => document.activeElement === document.body), true);
  await session.press("q");
  await session.waitFor(() => window.tabelulPeriodic.ended, kDeadlineMs);

  await session.open();
  await session.waitFor(() => window.tabelulPeriodic && window.tabelulPeriodic.description &&
                              document.querySelectorAll("#celule button").length === 118, kDeadlineMs);
  await session.press("Tab");
  await session.press("Tab");
  assert.equal(await focusedSymbol(), "inchide");
  assert.deepEqual(await session.countByRole("button", ["Închide programul"]), [1]);
  await session.press("Enter");
  await session.waitFor(() => window.tabelulPeriodic.ended, kDeadlineMs);
});

test(engine + ": no page errors, no console errors", () => {
  assert.deepEqual(session.problems, []);
});
