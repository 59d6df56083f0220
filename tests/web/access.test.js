// Browser tests of what the page offers beyond the picture that need chromium's own protocol: the
// audit, the focus ring, the element screen's texts in order in the full accessibility tree, the
// picture's size on phones, tablets and laptops, browser zoom and reflow, a short window, a change of
// pixel ratio, reduced motion, forced colours, pinch-zoom, the touch slop, the keys held when the
// program ends, browser shortcuts, and swipes. The main paths of the accessible page (the 118 names,
// the grid's keys, the element's texts, the way back, the controls, a key that ends) run in every
// engine: access-engines.test.js.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { launch, open, pageUrl } = require("./browser.js");
const { kDeadlineMs, golden, readIndexedPng, differences, electronsPerShell, fixedParts, waitForCanvas,
        clientPoint, canvasColours } = require("./pictures.js");

const kIronName = "FIER, simbol FE, număr atomic 26, masa atomică 55.85";
const kIronShells = { 1: 2, 2: 8, 3: 14, 4: 2 };
const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

const iron = readIndexedPng(golden("screen_element_26.png"));
const isIron = (colours) => differences(colours, iron, fixedParts).length === 0 &&
  JSON.stringify(electronsPerShell(colours)) === JSON.stringify(kIronShells);
const describeIron = (colours) => differences(colours, iron, fixedParts).length +
  " pixels of the texts and nucleus differ; electrons " + JSON.stringify(electronsPerShell(colours));

let browser;
const problems = [];

// A fresh page at the table, at that viewport.
async function freshPage(viewport) {
  const page = await open(browser, problems);
  if (viewport) await page.setViewport(viewport);
  await page.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.description &&
                             window.tabelulPeriodic.description.screen === "table" &&
                             document.querySelectorAll("#celule button").length === 118, { timeout: kDeadlineMs });
  return page;
}

// The accessibility tree as chromium gives it to screen readers: the nodes that are not ignored.
async function accessibilityTree(page) {
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  return nodes.filter((node) => !node.ignored).map((node) => ({
    role: node.role && node.role.value, name: node.name ? node.name.value : "",
  }));
}

// axe-core's violations on the page as it is now, with the target size rule (off by default) that
// Lighthouse runs too.
async function audit(page) {
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.evaluate(axeSource);
  const result = await page.evaluate(() => window.axe.run(document, { rules: { "target-size": { enabled: true } } }));
  return result.violations.map((v) => v.id + ": " + v.nodes.map((n) => n.target.join(" ")).join(", "));
}

const focusedLabel = (page) => page.evaluate(() => {
  const element = document.activeElement;
  return element ? element.id || element.getAttribute("aria-label") : "";
});

// The focused control's label once it is `label`, or the last one seen at the deadline.
async function focusMovesTo(page, label) {
  await page.waitForFunction((wanted) => {
    const element = document.activeElement;
    return element && (element.id || element.getAttribute("aria-label")) === wanted;
  }, { timeout: kDeadlineMs }, label).catch(() => {});
  return focusedLabel(page);
}

before(async () => {
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
});

test("axe-core finds nothing on the three screens; the focus ring; the element screen's texts in order " +
     "in the accessibility tree, in the region that takes the focus", async () => {
  const page = await freshPage();
  assert.deepEqual(await audit(page), [], "the table screen");

  await page.evaluate((name) => document.querySelector(`#celule button[aria-label="${name}"]`).focus(), kIronName);
  assert.equal(await focusedLabel(page), kIronName);
  // The page's ring around the focused cell: black inside, white outside.
  const ring = await page.evaluate(() => {
    const style = getComputedStyle(document.activeElement);
    return [style.outlineStyle, style.outlineColor, style.boxShadow];
  });
  assert.deepEqual(ring, ["solid", "rgb(0, 0, 0)", "rgb(255, 255, 255) 0px 0px 0px 4px"]);

  await page.keyboard.press("Enter");
  const opened = await waitForCanvas(page, isIron, describeIron);
  assert.ok(opened.ok, "Enter did not open iron: " + opened.seen);
  const texts = await page.evaluate(() => window.tabelulPeriodic.description.texts.map((t) => t.text));
  assert.equal(texts.length, 9);
  const tree = await accessibilityTree(page);
  const heading = tree.findIndex((node) => node.role === "heading" && node.name === texts[0]);
  assert.ok(heading >= 0, "no heading " + texts[0]);
  const region = tree.findIndex((node) => node.role === "region");
  assert.ok(region >= 0 && region < heading, "the texts are in no region");
  // Every text, in order, after the heading.
  let at = heading;
  for (const text of texts.slice(1)) {
    const spoken = text.replace(/\s+/g, " ").trim();  // as the tree gives it
    const next = tree.findIndex((node, i) => i > at && node.name === spoken);
    assert.ok(next > at, "not in the tree after the previous text: " + text);
    at = next;
  }
  assert.equal(await focusMovesTo(page, "texte"), "texte", "the focus did not move to the element's texts");
  assert.deepEqual(await audit(page), [], "the element screen");

  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press("q");
  await page.waitForFunction(() => window.tabelulPeriodic.ended, { timeout: kDeadlineMs });
  assert.deepEqual(await audit(page), [], "the end screen");
  await page.close();
});

test("the picture fills at least 90 % of the limiting side, at whole device pixels where that does", async () => {
  // [width, height, device pixel ratio, device pixels per page pixel when whole, else 0]
  const devices = [[360, 640, 3, 0], [640, 360, 3, 0], [320, 568, 2, 1], [768, 1024, 2, 0],
                   [1024, 768, 2, 3], [1366, 768, 1, 0], [1536, 864, 1.25, 0]];
  const page = await freshPage();
  for (const [width, height, ratio, whole] of devices) {
    const name = width + " x " + height + " @" + ratio;
    await page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: ratio >= 2, hasTouch: true });
    await page.waitForFunction((fitted) => JSON.stringify(window.tabelulPeriodic.fittedTo) === fitted,
                               { timeout: kDeadlineMs }, JSON.stringify([width, height, ratio]));
    const facts = await page.evaluate(() => {
      const r = document.getElementById("ecran").getBoundingClientRect();
      const help = document.getElementById("ajutor").getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
               help: [help.left, help.top, help.right, help.bottom] };
    });
    const fill = Math.max(facts.width / width, facts.height / height);
    assert.ok(fill >= 0.9, name + ": fills " + fill.toFixed(3));
    assert.ok(facts.left >= 0 && facts.top >= 0 && facts.right <= width && facts.bottom <= height, name + ": outside");
    const [hl, ht, hr, hb] = facts.help;
    assert.ok(hl >= 0 && ht >= 0 && hr <= width + 0.5 && hb <= height + 0.5, name + ": the help is outside");
    assert.ok(ht >= facts.bottom || hl >= facts.right, name + ": the help covers the picture");
    if (whole) assert.equal(facts.width * ratio, 640 * whole, name + ": not " + whole + " device pixels a pixel");
  }
  await page.close();
});

test("a change of device pixel ratio without a resize refits", async () => {
  // Headless chromium changes the ratio it reports on an emulated change but tells no media query
  // listener (a window dragged to another screen does): the test keeps the page's queries and tells
  // them itself, as the browser would.
  const page = await browser.newPage();
  page.on("pageerror", (error) => problems.push("page error: " + error.message));
  await page.evaluateOnNewDocument(() => {
    const matchMedia = window.matchMedia.bind(window);
    window.tpQueries = [];
    window.matchMedia = (query) => {
      const list = matchMedia(query);
      window.tpQueries.push(list);
      return list;
    };
  });
  await page.setViewport({ width: 700, height: 560, deviceScaleFactor: 1 });
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.description,
                             { timeout: kDeadlineMs });
  await page.waitForFunction(() => document.getElementById("ecran").getBoundingClientRect().width === 640,
                             { timeout: kDeadlineMs });
  await page.evaluate(() => {
    window.resizes = 0;
    window.addEventListener("resize", () => ++window.resizes);
  });
  // At 1.5 no whole number of device pixels fills 90 %: the picture grows to what fits.
  const cdp = await page.createCDPSession();
  // (The override lasts as long as the session.)
  await cdp.send("Emulation.setDeviceMetricsOverride", { width: 700, height: 560, deviceScaleFactor: 1.5, mobile: false });
  const told = await page.evaluate(() => {
    const changed = window.tpQueries.filter((list) => /resolution/.test(list.media) && !list.matches);
    for (const list of changed) list.dispatchEvent(new MediaQueryListEvent("change", { media: list.media, matches: false }));
    return [window.devicePixelRatio, changed.length];
  });
  assert.deepEqual(told, [1.5, 1], "the page watches no resolution query that the change ends");
  await page.waitForFunction(() => document.getElementById("ecran").getBoundingClientRect().width > 660,
                             { timeout: kDeadlineMs });
  assert.equal(await page.evaluate(() => window.resizes), 0, "a resize came too: the test proves nothing");
  await cdp.detach();
  await page.close();
});

test("a pinch zooms; a tap on the zoomed page opens the element under it, with no mouse click after", async () => {
  const page = await freshPage({ width: 640, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const fe = await page.evaluate(() => {
    const iron = window.tabelulPeriodic.description.cells[25].box;
    return [(iron[0] + iron[2]) >> 1, (iron[1] + iron[3]) >> 1];
  });
  const at = await clientPoint(page, fe[0], fe[1]);
  const cdp = await page.createCDPSession();
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart",
    touchPoints: [{ x: at.x - 20, y: at.y, id: 1 }, { x: at.x + 20, y: at.y, id: 2 }] });
  for (let i = 1; i <= 10; ++i) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove",
      touchPoints: [{ x: at.x - 20 - 10 * i, y: at.y, id: 1 }, { x: at.x + 20 + 10 * i, y: at.y, id: 2 }] });
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
  await page.waitForFunction(() => window.visualViewport.scale > 1.5, { timeout: kDeadlineMs });
  // The zoomed view still glides a little after the fingers leave: wait until it has held still for
  // ten animation frames.
  await page.waitForFunction(() => {
    const v = window.visualViewport, now = [v.scale, v.offsetLeft, v.offsetTop].join();
    window.stillFrames = now === window.lastView ? (window.stillFrames || 0) + 1 : 0;
    window.lastView = now;
    return window.stillFrames >= 10;
  }, { timeout: kDeadlineMs, polling: "raf" });
  assert.equal(await page.evaluate(() => window.tabelulPeriodic.description.screen), "table", "the pinch clicked");

  // The layout did not change; touch points are given relative to the zoomed viewport.
  const target = await clientPoint(page, fe[0], fe[1]);
  const viewport = await page.evaluate(() => [window.visualViewport.offsetLeft, window.visualViewport.offsetTop]);
  await page.evaluate(() => {
    window.mouseDowns = 0;
    document.getElementById("ecran").addEventListener("mousedown", () => ++window.mouseDowns);
  });
  await page.touchscreen.tap(target.x - viewport[0], target.y - viewport[1]);
  const opened = await waitForCanvas(page, isIron, describeIron);
  assert.ok(opened.ok, "the tap did not open iron: " + opened.seen);
  assert.equal(await page.evaluate(() => window.mouseDowns), 0, "an emulated mouse click followed the tap");
  await page.close();
});

test("a key held when the program ends does not press the restart button", async () => {
  for (const key of ["Enter", " "]) {
    const page = await freshPage();
    await page.evaluate(() => {
      window.restarts = 0;
      window.addEventListener("click", (event) => {
        if (event.target.id !== "din-nou") return;
        ++window.restarts;
        event.stopPropagation();  // counted, not reloaded
      }, true);
    });
    await page.keyboard.down(key);
    await page.waitForFunction(() => window.tabelulPeriodic.ended, { timeout: kDeadlineMs });
    assert.equal(await focusedLabel(page), "din-nou");
    for (let i = 0; i < 5; ++i) await page.keyboard.down(key);  // auto-repeat
    await page.keyboard.up(key);
    assert.equal(await page.evaluate(() => window.restarts), 0, JSON.stringify(key) + " pressed the button");
    // A new press of the same key does press it.
    await page.keyboard.press(key);
    assert.equal(await page.evaluate(() => window.restarts), 1, JSON.stringify(key) + " then pressed nothing");
    await page.close();
  }
});

test("browser shortcuts keep their job and never end the program; other keys on the picture are the " +
     "program's alone", async () => {
  // [keys held together, whether they end the program (and the page keeps the browser from them)]
  const cases = [[["F11"], false], [["Alt", "ArrowLeft"], false], [["Control", "Equal"], false],
                 [["Control", "Minus"], false], [["q"], true]];
  const page = await freshPage();
  for (const [keys, ends] of cases) {
    await page.evaluate(() => {
      window.keysSeen = [];
      window.addEventListener("keydown", (event) => window.keysSeen.push(event.defaultPrevented));
    });
    for (const key of keys) await page.keyboard.down(key);
    for (const key of keys.slice().reverse()) await page.keyboard.up(key);
    if (ends) await page.waitForFunction(() => window.tabelulPeriodic.ended, { timeout: kDeadlineMs });
    const facts = await page.evaluate(() => [window.keysSeen[window.keysSeen.length - 1], window.tabelulPeriodic.ended]);
    assert.deepEqual(facts, [ends, ends], keys.join("+"));
  }
  await page.close();
});

// The picture's box and the page's extent: CSS px, and what the page scrolls.
const layout = (page) => page.evaluate(() => {
  const box = (id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return { left: r.left, top: r.top + scrollY, right: r.right, bottom: r.bottom + scrollY, width: r.width };
  };
  const root = document.documentElement;
  return { picture: box("ecran"), help: box("ajutor"), controls: box("comenzi"), ratio: devicePixelRatio,
           width: root.clientWidth, scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight, height: root.clientHeight };
});

// The focused control's ring (its outline) lies wholly in the page and in view, covering nothing of ours.
async function ringInView(page) {
  return page.evaluate(() => {
    const element = document.activeElement, style = getComputedStyle(element);
    const out = parseFloat(style.outlineOffset) + parseFloat(style.outlineWidth);
    const r = element.getBoundingClientRect();
    const ring = [r.left - out, r.top - out, r.right + out, r.bottom + out];
    const help = document.getElementById("ajutor").getBoundingClientRect();
    const overlaps = ring[0] < help.right && help.left < ring[2] && ring[1] < help.bottom && help.top < ring[3];
    return ring[0] >= 0 && ring[1] >= 0 && ring[2] <= document.documentElement.clientWidth &&
           ring[3] <= innerHeight && !overlaps ? "" : element.id + " ring " + JSON.stringify(ring) + " help " +
           JSON.stringify([help.left, help.top, help.right, help.bottom]);
  });
}

test("browser zoom enlarges the picture up to the page's width; at 320 CSS px the page reflows and " +
     "scrolls only vertically; no focus ring is cut off", async () => {
  // A 1280 x 800 window at 100 %, 200 % and 400 % zoom: the CSS viewport shrinks, the pixel ratio grows.
  const page = await freshPage({ width: 1280, height: 800, deviceScaleFactor: 1 });
  const widths = [];
  for (const zoom of [1, 2, 4]) {
    await page.setViewport({ width: 1280 / zoom, height: 800 / zoom, deviceScaleFactor: zoom });
    await page.waitForFunction((fitted) => JSON.stringify(window.tabelulPeriodic.fittedTo) === fitted,
                               { timeout: kDeadlineMs }, JSON.stringify([1280 / zoom, 800 / zoom, zoom]));
    const facts = await layout(page);
    widths.push(facts.picture.width * zoom);
    assert.ok(facts.scrollWidth <= facts.width, zoom + ": scrolls sideways, " + facts.scrollWidth + " > " + facts.width);
    if (zoom === 4) {
      assert.equal(facts.picture.width, facts.width, "at 320 CSS px the picture takes the full width");
      assert.ok(facts.help.top >= facts.picture.bottom && facts.controls.top >= facts.help.bottom,
                "the help and the controls are not below the picture: " + JSON.stringify(facts));
    }
  }
  assert.ok(widths[1] > widths[0] && widths[2] >= widths[1], "device pixels wide at 100, 200, 400 %: " + widths.join(", "));
  // The element screen at 400 %: every control's ring in view once focused, none over the help.
  await page.evaluate((name) => document.querySelector(`#celule button[aria-label="${name}"]`).focus(), kIronName);
  assert.equal(await ringInView(page), "", "the cell's ring");
  await page.keyboard.press("Enter");
  await focusMovesTo(page, "texte");
  for (const id of ["inapoi", "miscare", "inchide"]) {
    await page.keyboard.press("Tab");
    assert.equal(await focusedLabel(page), id);
    assert.equal(await ringInView(page), "", id);
  }
  await page.close();
});

test("a short window scrolls to every control and text; a focused control is in view", async () => {
  const page = await freshPage({ width: 800, height: 150, deviceScaleFactor: 1 });
  const facts = await layout(page);
  assert.ok(facts.picture.top >= 0 && facts.help.top >= 0, "something lies above the page's top: " + JSON.stringify(facts));
  assert.ok(facts.scrollHeight >= facts.controls.bottom, "the controls lie beyond the page's end");
  await page.keyboard.press("Tab");
  assert.equal(await focusedLabel(page), "HIDROGEN, simbol H, număr atomic 1, masa atomică 1.01");
  await page.keyboard.press("Tab");
  assert.equal(await focusedLabel(page), "inchide");
  assert.equal(await ringInView(page), "", "the end control");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  assert.equal(await focusedLabel(page), "HIDROGEN, simbol H, număr atomic 1, masa atomică 1.01");
  assert.equal(await ringInView(page), "", "the cell, scrolled back to");
  await page.close();
});

test("under prefers-reduced-motion the element screen opens stopped, its pause waiting; the control " +
     "starts it", async () => {
  const page = await freshPage();
  await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
  await page.evaluate((name) => document.querySelector(`#celule button[aria-label="${name}"]`).focus(), kIronName);
  await page.keyboard.press("Enter");
  const opened = await waitForCanvas(page, isIron, describeIron);
  assert.ok(opened.ok, "Enter did not open iron: " + opened.seen);
  await page.waitForFunction(() => window.tabelulPeriodic.held, { timeout: kDeadlineMs });
  // Counted once the last frame drawn has been painted.
  const counts = () => page.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    return [window.tabelulPeriodic.pauses, window.tabelulPeriodic.frames];
  });
  const before = await counts();
  await new Promise((resolve) => setTimeout(resolve, 400));
  assert.deepEqual(await counts(), before, "the program ran while stopped");
  assert.equal(await page.evaluate(() => document.getElementById("miscare").textContent), "Pornește mișcarea");
  await page.evaluate(() => document.getElementById("miscare").click());
  await page.waitForFunction((p) => window.tabelulPeriodic.pauses > p + 20, { timeout: kDeadlineMs }, before[0]);
  await page.close();
});

// WCAG's contrast ratio of two 0xRRGGBB colours.
function contrast(a, b) {
  const luminance = (c) => [16, 8, 0].map((shift) => {
    const v = (c >> shift & 255) / 255;
    return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
  }).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

test("forced colours: the focus ring in system colours, one of its two bands at 3 : 1 or more on every " +
     "cell's fill", async () => {
  const page = await freshPage();
  // (puppeteer's own call refuses this feature; the protocol takes it.)
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setEmulatedMedia", { features: [{ name: "forced-colors", value: "active" }] });
  assert.equal(await page.evaluate(() => matchMedia("(forced-colors: active)").matches), true);
  const rgb = (text) => {
    const [r, g, b] = text.match(/\d+/g).map(Number);
    return r << 16 | g << 8 | b;
  };
  const ring = await page.evaluate((name) => {
    const button = document.querySelector(`#celule button[aria-label="${name}"]`);
    button.focus();
    const style = getComputedStyle(button);
    return { outline: [style.outlineStyle, parseFloat(style.outlineWidth), style.outlineColor],
             border: [style.borderTopStyle, parseFloat(style.borderTopWidth), style.borderTopColor] };
  }, kIronName);
  assert.equal(ring.outline[0], "solid");
  assert.equal(ring.border[0], "solid");
  assert.ok(ring.outline[1] >= 2 && ring.border[1] >= 2, JSON.stringify(ring));
  const bands = [rgb(ring.outline[2]), rgb(ring.border[2])];
  const colours = await canvasColours(page);
  const cells = await page.evaluate(() => window.tabelulPeriodic.description.cells);
  const poor = cells.filter((cell) => {
    const fill = colours[(cell.box[1] + 2) * 640 + cell.box[0] + 2];
    return Math.max(...bands.map((band) => contrast(band, fill))) < 3;
  }).map((cell) => cell.symbol);
  assert.deepEqual(poor, [], "cells where the ring stands out too little");
  await cdp.detach();
  await page.close();
});

// The client point of the centre of the cell of atomic number z.
const cellPoint = (page, z) => page.evaluate((z) => {
  const box = window.tabelulPeriodic.description.cells[z - 1].box;
  const r = document.getElementById("ecran").getBoundingClientRect();
  return { x: r.left + (box[0] + box[2] + 1) / 2 * r.width / 640, y: r.top + (box[1] + box[3] + 1) / 2 * r.height / 480 };
}, z);

// After gestures that must not click, a tap on HE: it opens HE only where nothing opened before it.
async function onlyTheTapOpens(page, what) {
  const he = await cellPoint(page, 2);
  await page.touchscreen.tap(he.x, he.y);
  await page.waitForFunction(() => window.tabelulPeriodic.description.screen === "element", { timeout: kDeadlineMs });
  assert.equal(await page.evaluate(() => window.tabelulPeriodic.description.z), 2, what + " opened an element");
}

test("a touch that ends beyond the slop is no tap, with or without moves between", async () => {
  const page = await freshPage();
  const at = await cellPoint(page, 1);
  // Made in the page: no driver lifts a finger elsewhere than it last moved to.
  for (const moves of [0, 1]) {
    await page.evaluate((x, y, moves) => {
      const canvas = document.getElementById("ecran");
      const touchAt = (tx, ty) => new Touch({ identifier: 7, target: canvas, clientX: tx, clientY: ty });
      const send = (type, touch, down) => canvas.dispatchEvent(new TouchEvent(type, {
        bubbles: true, cancelable: true, touches: down ? [touch] : [], targetTouches: down ? [touch] : [],
        changedTouches: [touch] }));
      send("touchstart", touchAt(x, y), true);
      if (moves) send("touchmove", touchAt(x + 5, y), true);
      send("touchend", touchAt(x + 315, y), false);
    }, at.x, at.y, moves);
  }
  await onlyTheTapOpens(page, "a touch ending 315 px away");
  await page.close();
});

// A finger that wanders a little beyond the page's slop (12 CSS px) but within chromium's own: the
// page refuses the tap, and the browser's compatibility mouse events must not click in its place.
test("a tap refused for wandering 13 to 15 px is no click either", async () => {
  const page = await freshPage({ width: 800, height: 600, hasTouch: true });
  const at = await cellPoint(page, 1), he = await cellPoint(page, 2);
  const cdp = await page.createCDPSession();
  for (const wander of [13, 14, 15]) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: at.x + wander, y: at.y, id: 1 }] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
  await cdp.detach();
  // Then a tap on HE: it opens HE only where nothing opened before it.
  await page.touchscreen.tap(he.x, he.y);
  await page.waitForFunction(() => window.tabelulPeriodic.description.screen === "element", { timeout: kDeadlineMs });
  assert.equal(await page.evaluate(() => window.tabelulPeriodic.description.z), 2, "a tap that wandered opened an element");
  await page.close();
});

test("a one-finger swipe over the picture, left to right or back, leaves neither the page nor the table", async () => {
  // A page before ours in the history, so a back gesture would have somewhere to go.
  const page = await open(browser, problems, "about:blank");
  await page.setViewport({ width: 640, height: 480, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.description &&
                             window.tabelulPeriodic.description.screen === "table" &&
                             document.querySelectorAll("#celule button").length === 118, { timeout: kDeadlineMs });
  assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).overscrollBehaviorX), "none");
  // Along the row of K: from its cell to KR's and back.
  const [from, to] = [await cellPoint(page, 19), await cellPoint(page, 36)];
  const cdp = await page.createCDPSession();
  for (const [a, b] of [[from, to], [to, from]]) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: a.x, y: a.y, id: 1 }] });
    for (let i = 1; i <= 10; ++i) {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove",
        touchPoints: [{ x: a.x + (b.x - a.x) * i / 10, y: a.y, id: 1 }] });
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
  await cdp.detach();
  await onlyTheTapOpens(page, "a swipe");
  assert.equal(page.url(), pageUrl, "a swipe left the page");
  await page.close();
});

test("embedded in another page, a one-finger swipe over the picture scrolls that page", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tp-host-"));
  const host = path.join(dir, "host.html");
  fs.writeFileSync(host, '<!DOCTYPE html><html lang="ro"><title>host</title><body style="margin:0">' +
    '<iframe id="program" src="' + pageUrl + '" style="display:block; width:360px; height:300px; border:0"></iframe>' +
    '<div style="height:3000px"></div></body></html>');
  const page = await browser.newPage();
  try {
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto("file://" + host);
    const frame = await (await page.$("#program")).contentFrame();
    await frame.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.description,
                                { timeout: kDeadlineMs });
    const box = await frame.evaluate(() => {
      const r = document.getElementById("ecran").getBoundingClientRect();
      return { x: r.left + r.width / 2, top: r.top, bottom: r.bottom };
    });
    const cdp = await page.createCDPSession();
    const from = box.bottom - 10;
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: box.x, y: from, id: 1 }] });
    for (let i = 1; i <= 10; ++i) {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: box.x, y: from - 15 * i, id: 1 }] });
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await cdp.detach();
    await page.waitForFunction(() => window.scrollY > 50, { timeout: kDeadlineMs });
    assert.equal(await frame.evaluate(() => window.tabelulPeriodic.description.screen), "table", "the swipe clicked");
  } finally {
    await page.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test("no page errors, no console errors, nothing fetched", () => {
  assert.deepEqual(problems, []);
});
