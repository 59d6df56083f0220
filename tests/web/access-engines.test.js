// The accessible page's main paths in the engine TP_ENGINE names (engines.js drives each): what a
// screen reader finds on the table, the keyboard's way to an element and back, and a key that still
// ends the program wherever the focus is. The chromium-only cases (audit, sizes, zoom, touch
// gestures, shortcuts) are in access.test.js.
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
  return element ? element.getAttribute("aria-label") || element.id : "";
});
// The focused control's label once it is `label`, or the last one seen at the deadline.
const focusMovesTo = (label) => session.waitFor((wanted) => {
  const element = document.activeElement;
  return element && (element.getAttribute("aria-label") || element.id) === wanted;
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

test(engine + ": Tab from the start reaches FE, Shift+Tab goes back, Enter opens FE; its texts are read; " +
     "back returns to the same table",
     async () => {
  let presses = 0;
  while ((await focused()) !== kIronName && presses < 130) {
    await session.press("Tab");
    ++presses;
  }
  assert.equal(await focused(), kIronName, "Tab never reached FE");
  assert.equal(presses, 26, "FE is the 26th cell row by row");
  // Shift+Tab goes back a cell (WebKitGTK names its key "Unidentified"), and Tab returns.
  await session.press("Tab", { shift: true });
  assert.match(await focused(), /^MANGAN, /, "Shift+Tab from FE");
  await session.press("Tab");
  assert.equal(await focused(), kIronName, "Tab from MN");
  assert.equal(await session.evaluate(() => window.tabelulPeriodic.ended), false, "Tab or Shift+Tab ended the program");

  await session.press("Enter");
  const opened = await waitForCanvas(session, isIron, describeIron);
  assert.ok(opened.ok, "Enter did not open iron: " + opened.seen);

  // The nine texts as the screen shows them: the first a heading in the engine's tree, the others
  // after it, in order, in the polite live region, none hidden from assistive technology.
  const texts = await session.evaluate(() => window.tabelulPeriodic.description.texts.map((t) => t.text));
  assert.equal(texts.length, 9);
  assert.ok(texts.some((text) => text.includes("(FE)")), "not iron's texts: " + JSON.stringify(texts));
  assert.deepEqual(await session.countByRole("heading", [texts[0]]), [1], "no heading " + texts[0]);
  const region = await session.evaluate(() => {
    const box = document.getElementById("texte");
    const shown = (element) => element.checkVisibility({ visibilityProperty: true }) &&
                               !element.closest("[aria-hidden=true]");
    return { live: box.getAttribute("aria-live"), tags: Array.from(box.children, (e) => e.tagName),
             texts: Array.from(box.children, (e) => e.textContent),
             shown: Array.from(box.children, shown).every(Boolean) };
  });
  assert.equal(region.live, "polite");
  assert.deepEqual(region.texts, texts);
  assert.deepEqual(region.tags, ["H2"].concat(Array(8).fill("P")));
  assert.ok(region.shown, "a text is hidden");

  assert.equal(await focusMovesTo("inapoi"), "inapoi", "the focus did not move to the way back");
  assert.deepEqual(await session.countByRole("button", [kBackName]), [1]);
  await session.press("Enter");
  const back = await waitForCanvas(session, isTable, describeTable);
  assert.ok(back.ok, "the back control: " + back.seen);
  assert.equal(await focusMovesTo(kIronName), kIronName, "the focus did not return to FE");
});

test(engine + ": a letter ends the program with the focus on a cell", async () => {
  await session.evaluate((name) => {
    const cell = Array.from(document.querySelectorAll("#celule button")).find((b) => b.getAttribute("aria-label") === name);
    if (document.activeElement !== cell) cell.focus();
  }, kIronName);
  assert.equal(await focused(), kIronName);
  await session.press("q");
  await session.waitFor(() => window.tabelulPeriodic.ended, kDeadlineMs);
});

test(engine + ": no page errors, no console errors", () => {
  assert.deepEqual(session.problems, []);
});
