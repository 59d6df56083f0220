// Browser tests of the page (build-web/site/index.html, opened from disk), one engine a run:
// TP_ENGINE=chromium|firefox|webkit (default chromium; engines.js drives each). The pictures against
// the golden pictures, whole frames and the element screen's pace, clicks, touch where the engine's
// driver has it, the end and the restart, and no page errors.
// The clicks and the key also take the program through both of its suspensions (the resting poll and
// the pause), which is what the build's ASYNCIFY_IGNORE_INDIRECT relies on: a suspension reached
// through an uninstrumented call fails with a page error.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { start } = require("./engines.js");
const { pageUrl } = require("./browser.js");
const { kDeadlineMs, golden, readIndexedPng, canvasColours, differences, electronsPerShell, fixedParts,
        waitForCanvas, clientPoint, cellCentre } = require("./pictures.js");

// --- The tests ---------------------------------------------------------------------------------

const table = readIndexedPng(golden("screen_table.png"));
const iron = readIndexedPng(golden("screen_element_26.png"));
const hydrogen = readIndexedPng(golden("screen_element_1.png"));
let session;

const isTable = (colours) => differences(colours, table).length === 0;
const describeTable = (colours) => {
  const wrong = differences(colours, table);
  return wrong.length + " pixels differ from the table, first at " + JSON.stringify(wrong[0]);
};
const showsElement = (golden, electrons) => (colours) =>
  differences(colours, golden, fixedParts).length === 0 &&
  JSON.stringify(electronsPerShell(colours)) === JSON.stringify(electrons);
const describeElement = (golden) => (colours) =>
  differences(colours, golden, fixedParts).length + " pixels of the texts and nucleus differ; electrons " +
  JSON.stringify(electronsPerShell(colours));
// The program's first frame (the first picture may be the one the page carries).
const started = () => window.tabelulPeriodic && window.tabelulPeriodic.frames > 0;

before(async () => {
  session = await start();
  await session.open();
  await session.waitFor(started, kDeadlineMs);
});

after(async () => {
  if (session) await session.close();
});

const engine = process.env.TP_ENGINE || "chromium";

test(engine + ": the page: black, the caption as title, a 640 x 480 canvas filling the window", async () => {
  const facts = await session.evaluate(() => {
    const canvas = document.getElementById("ecran");
    const r = canvas.getBoundingClientRect();
    return { title: document.title, background: getComputedStyle(document.body).backgroundColor,
             width: canvas.width, height: canvas.height, cssWidth: r.width, cssHeight: r.height,
             rendering: getComputedStyle(canvas).imageRendering, canvases: document.querySelectorAll("canvas").length };
  });
  assert.equal(facts.title, "TABELUL PERIODIC AL LUI MENDELEEV");
  assert.equal(facts.background, "rgb(0, 0, 0)");
  // The program's 640 x 480 canvas, and over it the one that shows it in device pixels.
  assert.deepEqual([facts.canvases, facts.width, facts.height], [2, 640, 480]);
  assert.equal(facts.rendering, "pixelated");
  // The test window is 800 x 600 at one device pixel per CSS pixel: scale 1 would fill only 80 % of
  // it, so the picture is as large as fits above the help and the controls, 4:3. A larger window:
  // scale 2.
  assert.ok(facts.cssHeight >= 0.9 * 600 && facts.cssHeight < 600, "height " + facts.cssHeight);
  assert.ok(Math.abs(facts.cssWidth * 3 - facts.cssHeight * 4) < 0.1, facts.cssWidth + " x " + facts.cssHeight);
  await session.resize(1400, 1024);
  // The resize event may come a little after the new size.
  const scaled = await session.waitFor(() => {
    const r = document.getElementById("ecran").getBoundingClientRect();
    return r.width === 1280 && [r.width, r.height, r.left];
  }, kDeadlineMs).catch(() => "not 1280 wide");
  await session.resize(800, 600);
  // The resize event, and the refit, may come after the new size: the next tests click by the layout.
  await session.waitFor(() => window.tabelulPeriodic.fittedTo[0] === 800 && window.tabelulPeriodic.fittedTo[1] === 600,
                        kDeadlineMs);
  assert.deepEqual(scaled, [1280, 960, 60], "scale 2, centred");
});

test(engine + ": the table equals the golden picture, pixel for pixel", async () => {
  const result = await waitForCanvas(session, isTable, describeTable);
  assert.ok(result.ok, result.seen);
});

// The table the page carries, painted before the program starts: with the wasm never compiled, the
// canvas shows the golden table, pixel for pixel. Where the driver can run a script before the page's.
test(engine + ": before the program starts, the page paints the table it carries", async (t) => {
  if (!session.page) return t.skip("no script before the page's in this driver");
  const page = await session.page.browser().newPage();
  await page.evaluateOnNewDocument(() => {
    const never = () => new Promise(() => {});
    WebAssembly.compileStreaming = never;
    WebAssembly.compile = never;
  });
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.firstPicture > 0,
                             { timeout: kDeadlineMs });
  const colours = await canvasColours(page);
  assert.ok(isTable(colours), describeTable(colours));
  assert.deepEqual(await page.evaluate(() => [window.tabelulPeriodic.frames, getComputedStyle(document.querySelector("main")).visibility]),
                   [0, "visible"], "the program did not start; the page is shown");
  await page.close();
});

test(engine + ": a click on FE opens iron's screen; it only ever shows whole frames", async () => {
  const [x, y] = cellCentre(8, 4);
  const at = await clientPoint(session, x, y);
  await session.click(at.x, at.y);
  const expected = { 1: 2, 2: 8, 3: 14, 4: 2 };
  const result = await waitForCanvas(session, showsElement(iron, expected), describeElement(iron));
  assert.ok(result.ok, result.seen);
  // The electrons move, and every picture read meanwhile is a whole frame.
  const first = result.colours;
  let moved = false;
  for (let i = 0; i < 12; ++i) {
    const colours = await canvasColours(session);
    assert.equal(differences(colours, iron, fixedParts).length, 0, "read " + i + ": texts or nucleus incomplete");
    assert.deepEqual(electronsPerShell(colours), expected, "read " + i + ": not every electron drawn");
    moved = moved || colours.some((c, k) => c !== first[k]);
  }
  assert.ok(moved, "the atom model never moved");
});

// The element screen pauses 4 ms a frame; the page pays back what late timers overran, so the pauses
// average 4 ms. A stall of the machine (the page's thread without a core for over 50 ms) drops the
// debt by design: the page's time is read in steps of 100 ms, and a step that came over 50 ms late
// is left out. A steady fault shows in every step. Up to three windows of 2 s; the best counts.
const kPaceBoundMs = 4.3;
test(engine + ": the element screen keeps its 4 ms pace", async (t) => {
  const periods = [];
  for (let attempt = 0; attempt < 3 && !(Math.min(...periods) <= kPaceBoundMs); ++attempt) {
    const steps = await session.evaluate(async () => {
      const status = window.tabelulPeriodic;
      const out = [];
      for (let i = 0; i < 20; ++i) {
        const p0 = status.pauses, f0 = status.frames, t0 = performance.now();
        await new Promise((resolve) => setTimeout(resolve, 100));
        out.push([performance.now() - t0, status.pauses - p0, status.frames - f0]);
      }
      return out;
    });
    const kept = steps.filter((step) => step[0] <= 150);
    const sum = (i) => kept.reduce((total, step) => total + step[i], 0);
    const period = kept.length >= 10 ? sum(0) / sum(1) : Infinity;
    t.diagnostic(`mean pause period ${period.toFixed(3)} ms over ${kept.length} of 20 steps, ` +
                 `${(sum(2) * 1000 / sum(0)).toFixed(1)} pictures a second`);
    periods.push(period);
  }
  assert.ok(Math.min(...periods) <= kPaceBoundMs, "mean pause periods " + periods.map((p) => p.toFixed(3)).join(", ") + " ms");
});

test(engine + ": a right click returns to the same table", async () => {
  const at = await clientPoint(session, 100, 100);
  await session.click(at.x, at.y, "right");
  const result = await waitForCanvas(session, isTable, describeTable);
  assert.ok(result.ok, result.seen);
});

test(engine + ": a tap opens H; a long press, and a two-finger tap, return to the table", async (t) => {
  if (!session.touch) {
    t.skip("this engine's driver cannot send touch");
    return;
  }
  const [x, y] = cellCentre(1, 1);
  const at = await clientPoint(session, x, y);
  await session.tap(at.x, at.y);
  const result = await waitForCanvas(session, showsElement(hydrogen, { 1: 1 }), describeElement(hydrogen));
  assert.ok(result.ok, "no screen of hydrogen after a tap: " + result.seen);

  const inside = await clientPoint(session, 320, 100);
  const finger = await session.touchDown(inside.x, inside.y);
  await new Promise((resolve) => setTimeout(resolve, 800));  // held past the long press
  await finger.up();
  const back = await waitForCanvas(session, isTable, describeTable);
  assert.ok(back.ok, "no table after a long press: " + back.seen);

  // A quick tap of two fingers returns too.
  await session.tap(at.x, at.y);
  const again = await waitForCanvas(session, showsElement(hydrogen, { 1: 1 }), describeElement(hydrogen));
  assert.ok(again.ok, "no screen of hydrogen after the second tap: " + again.seen);
  const second = await clientPoint(session, 360, 100);
  const one = await session.touchDown(inside.x, inside.y);
  const two = await session.touchDown(second.x, second.y);
  await one.up();
  await two.up();
  const backAgain = await waitForCanvas(session, isTable, describeTable);
  assert.ok(backAgain.ok, "no table after a two-finger tap: " + backAgain.seen);
});

// A burst in one task (a fast hand, a script, a bouncing button): every click, tap and two-finger tap
// of it is seen, in order. The page's screen changes are recorded as the program announces them.
function sendBurst(kind, clicks) {
  const status = window.tabelulPeriodic;
  if (!status.screensSeen) {
    let description = status.description;
    status.screensSeen = [];
    Object.defineProperty(status, "description", {
      get: () => description,
      set: (value) => { description = value; status.screensSeen.push(value.screen + " " + value.z); },
    });
  }
  status.screensSeen.length = 0;
  const canvas = document.getElementById("ecran");
  let id = 0;
  for (const [x, y, which] of clicks) {
    if (kind === "mouse") {  // which: 0 left, 2 right
      for (const type of ["mousedown", "mouseup"]) {
        canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y,
                                                    button: which, buttons: type === "mousedown" ? (which ? 2 : 1) : 0 }));
      }
    } else {  // which: how many fingers tap
      const touches = [];
      for (let f = 0; f < which; ++f) touches.push(new Touch({ identifier: ++id, target: canvas, clientX: x + 20 * f, clientY: y }));
      canvas.dispatchEvent(new TouchEvent("touchstart", { bubbles: true, cancelable: true, touches, targetTouches: touches,
                                                          changedTouches: touches }));
      canvas.dispatchEvent(new TouchEvent("touchend", { bubbles: true, cancelable: true, touches: [], targetTouches: [],
                                                        changedTouches: touches }));
    }
  }
}

test(engine + ": a burst of clicks, taps and two-finger taps in one task loses none", async (t) => {
  const fe = await clientPoint(session, ...cellCentre(8, 4));
  const h = await clientPoint(session, ...cellCentre(1, 1));
  const canTouch = await session.evaluate(() => {
    try {
      return new TouchEvent("touchstart", { touches: [new Touch({ identifier: 0, target: document.body })] }) !== null;
    } catch (error) {
      return false;  // Firefox on the desktop has no touch events, WebKitGTK cannot construct them
    }
  });
  const cases = [
    { name: "left then right", kind: "mouse", clicks: [[fe.x, fe.y, 0], [fe.x, fe.y, 2]], screens: ["element 26", "table 0"] },
    { name: "left, right, left", kind: "mouse", clicks: [[fe.x, fe.y, 0], [fe.x, fe.y, 2], [h.x, h.y, 0]],
      screens: ["element 26", "table 0", "element 1"] },
    { name: "tap then two-finger tap", kind: "touch", clicks: [[fe.x, fe.y, 1], [fe.x, fe.y, 2]],
      screens: ["element 26", "table 0"] },
  ];
  for (const c of cases) {
    if (c.kind === "touch" && !canTouch) {
      t.diagnostic(c.name + ": this engine makes no touch events in a page");
      continue;
    }
    const result = await waitForCanvas(session, isTable, describeTable);
    assert.ok(result.ok, c.name + ", before: " + result.seen);
    await session.evaluate(sendBurst, c.kind, c.clicks);
    const screens = c.screens.join(", ");
    await session.waitFor((expected) => window.tabelulPeriodic.screensSeen.join(", ") === expected, kDeadlineMs, screens)
      .catch(async () => {
        const seen = await session.evaluate(() => window.tabelulPeriodic.screensSeen);
        assert.fail(c.name + ": the screens went " + JSON.stringify(seen) + ", not " + screens);
      });
    if (c.screens[c.screens.length - 1] !== "table 0") {
      const back = await clientPoint(session, 100, 100);
      await session.click(back.x, back.y, "right");
    }
  }
  const result = await waitForCanvas(session, isTable, describeTable);
  assert.ok(result.ok, "at the end: " + result.seen);
});

test(engine + ": a key ends the program, the page says so and starts it again", async () => {
  await session.press("q");
  await session.waitFor(() => window.tabelulPeriodic.ended, kDeadlineMs);
  const shown = await session.evaluate(() => {
    const button = document.getElementById("din-nou").getBoundingClientRect();
    window.tpBeforeRestart = true;  // gone with this document
    return { text: document.body.innerText,
             canvasShown: getComputedStyle(document.getElementById("ecran")).display !== "none",
             button: { x: button.left + button.width / 2, y: button.top + button.height / 2 } };
  });
  assert.match(shown.text, /Programul s-a încheiat\./);
  assert.match(shown.text, /Pornește din nou/);
  assert.equal(shown.canvasShown, false);

  await session.click(shown.button.x, shown.button.y);
  await session.waitFor(() => !window.tpBeforeRestart && window.tabelulPeriodic &&
                              window.tabelulPeriodic.frames > 0, kDeadlineMs);
  const result = await waitForCanvas(session, isTable, describeTable);
  assert.ok(result.ok, "after the restart: " + result.seen);
});

test(engine + ": no page errors, no console errors, nothing fetched", async () => {
  // Resource timing lists what the page fetched, in every engine: nothing, by design.
  const fetched = await session.evaluate(() => performance.getEntriesByType("resource").map((e) => e.name));
  assert.deepEqual(fetched, []);
  assert.deepEqual(session.problems, []);
});
