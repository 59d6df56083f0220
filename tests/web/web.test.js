// Browser tests of the page (build-web/site/index.html, opened from disk) in headless chromium: the
// pictures against the golden pictures, clicks, touch, the end and the restart, and no page errors.
// The clicks and the key also take the program through both of its suspensions (the resting poll and
// the pause), which is what the build's ASYNCIFY_IGNORE_INDIRECT relies on: a suspension reached
// through an uninstrumented call fails with a page error.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { launch, open } = require("./browser.js");
const { kDeadlineMs, golden, readIndexedPng, canvasColours, differences, electronsPerShell, fixedParts,
        waitForCanvas, clientPoint, cellCentre } = require("./pictures.js");

// --- The tests ---------------------------------------------------------------------------------

const table = readIndexedPng(golden("screen_table.png"));
const iron = readIndexedPng(golden("screen_element_26.png"));
const hydrogen = readIndexedPng(golden("screen_element_1.png"));
let browser, page;
const problems = [];

const isTable = (colours) => differences(colours, table).length === 0;
const describeTable = (colours) => {
  const wrong = differences(colours, table);
  return wrong.length + " pixels differ from the table, first at " + JSON.stringify(wrong[0]);
};

before(async () => {
  browser = await launch();
  page = await open(browser, problems);
  await page.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.firstPicture > 0,
                             { timeout: kDeadlineMs });
});

after(async () => {
  if (browser) await browser.close();
});

test("the page: black, the caption as title, a 640 x 480 canvas filling the window", async () => {
  const facts = await page.evaluate(() => {
    const canvas = document.getElementById("ecran");
    const r = canvas.getBoundingClientRect();
    return { title: document.title, background: getComputedStyle(document.body).backgroundColor,
             width: canvas.width, height: canvas.height, cssWidth: r.width, cssHeight: r.height,
             rendering: getComputedStyle(canvas).imageRendering, canvases: document.querySelectorAll("canvas").length };
  });
  assert.equal(facts.title, "TABELUL PERIODIC AL LUI MENDELEEV");
  assert.equal(facts.background, "rgb(0, 0, 0)");
  assert.deepEqual([facts.canvases, facts.width, facts.height], [1, 640, 480]);
  assert.equal(facts.rendering, "pixelated");
  // The test window is 800 x 600 at one device pixel per CSS pixel: scale 1 would fill only 80 % of
  // it, so the picture is as large as fits beside the help line, 4:3. A larger window: scale 2.
  assert.ok(facts.cssHeight >= 0.9 * 600 && facts.cssHeight < 600, "height " + facts.cssHeight);
  assert.ok(Math.abs(facts.cssWidth * 3 - facts.cssHeight * 4) < 0.1, facts.cssWidth + " x " + facts.cssHeight);
  await page.setViewport({ width: 1400, height: 1000, hasTouch: true });
  // The resize event comes a little later.
  await page.waitForFunction(() => document.getElementById("ecran").getBoundingClientRect().width === 1280,
                             { timeout: kDeadlineMs }).catch(() => {});
  const scaled = await page.evaluate(() => {
    const r = document.getElementById("ecran").getBoundingClientRect();
    return [r.width, r.height, r.left];
  });
  assert.deepEqual(scaled, [1280, 960, 60], "scale 2, centred");
});

test("the table equals the golden picture, pixel for pixel", async () => {
  const result = await waitForCanvas(page, isTable, describeTable);
  assert.ok(result.ok, result.seen);
});

test("a click on FE opens iron's screen; it only ever shows whole frames", async () => {
  const [x, y] = cellCentre(8, 4);
  const at = await clientPoint(page, x, y);
  await page.mouse.click(at.x, at.y);
  const expected = { 1: 2, 2: 8, 3: 14, 4: 2 };
  const result = await waitForCanvas(page, (colours) =>
    differences(colours, iron, fixedParts).length === 0 &&
    JSON.stringify(electronsPerShell(colours)) === JSON.stringify(expected), (colours) =>
    differences(colours, iron, fixedParts).length + " pixels of the texts and nucleus differ; electrons " +
    JSON.stringify(electronsPerShell(colours)));
  assert.ok(result.ok, result.seen);
  // The electrons move, and every picture read meanwhile is a whole frame.
  const first = result.colours;
  let moved = false;
  for (let i = 0; i < 12; ++i) {
    const colours = await canvasColours(page);
    assert.equal(differences(colours, iron, fixedParts).length, 0, "read " + i + ": texts or nucleus incomplete");
    assert.deepEqual(electronsPerShell(colours), expected, "read " + i + ": not every electron drawn");
    moved = moved || colours.some((c, k) => c !== first[k]);
  }
  assert.ok(moved, "the atom model never moved");
});

test("a right click returns to the same table", async () => {
  const at = await clientPoint(page, 100, 100);
  await page.mouse.click(at.x, at.y, { button: "right" });
  const result = await waitForCanvas(page, isTable, describeTable);
  assert.ok(result.ok, result.seen);
});

test("a tap opens H; a long press, and a two-finger tap, return to the table", async () => {
  const [x, y] = cellCentre(1, 1);
  const at = await clientPoint(page, x, y);
  await page.touchscreen.tap(at.x, at.y);
  const result = await waitForCanvas(page, (colours) =>
    differences(colours, hydrogen, fixedParts).length === 0 &&
    JSON.stringify(electronsPerShell(colours)) === JSON.stringify({ 1: 1 }), (colours) =>
    "electrons " + JSON.stringify(electronsPerShell(colours)));
  assert.ok(result.ok, "no screen of hydrogen after a tap: " + result.seen);

  const inside = await clientPoint(page, 320, 100);
  await page.touchscreen.touchStart(inside.x, inside.y);
  await new Promise((resolve) => setTimeout(resolve, 800));
  await page.touchscreen.touchEnd();
  const back = await waitForCanvas(page, isTable, describeTable);
  assert.ok(back.ok, "no table after a long press: " + back.seen);

  // A quick tap of two fingers returns too.
  await page.touchscreen.tap(at.x, at.y);
  const again = await waitForCanvas(page, (colours) =>
    JSON.stringify(electronsPerShell(colours)) === JSON.stringify({ 1: 1 }), (colours) =>
    "electrons " + JSON.stringify(electronsPerShell(colours)));
  assert.ok(again.ok, "no screen of hydrogen after the second tap: " + again.seen);
  const second = await clientPoint(page, 360, 100);
  const cdp = await page.createCDPSession();
  const fingers = [{ x: inside.x, y: inside.y, id: 1 }, { x: second.x, y: second.y, id: 2 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
  const backAgain = await waitForCanvas(page, isTable, describeTable);
  assert.ok(backAgain.ok, "no table after a two-finger tap: " + backAgain.seen);
});

test("a key ends the program, the page says so and starts it again", async () => {
  await page.keyboard.press("q");
  await page.waitForFunction(() => window.tabelulPeriodic.ended, { timeout: kDeadlineMs });
  const shown = await page.evaluate(() => ({
    text: document.body.innerText,
    canvasShown: getComputedStyle(document.getElementById("ecran")).display !== "none",
  }));
  assert.match(shown.text, /Programul s-a încheiat\./);
  assert.match(shown.text, /Pornește din nou/);
  assert.equal(shown.canvasShown, false);

  await Promise.all([page.waitForNavigation(), page.click("#din-nou")]);
  await page.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.firstPicture > 0,
                             { timeout: kDeadlineMs });
  const result = await waitForCanvas(page, isTable, describeTable);
  assert.ok(result.ok, "after the restart: " + result.seen);
});

test("no page errors, no console errors, nothing fetched", () => {
  assert.deepEqual(problems, []);
});
