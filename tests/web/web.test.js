// Browser tests of the page (build-web/site/index.html, opened from disk) in headless chromium: the
// pictures against the golden pictures, clicks, touch, the end and the restart, and no page errors.
// The clicks and the key also take the program through both of its suspensions (the resting poll and
// the pause), which is what the build's ASYNCIFY_IGNORE_INDIRECT relies on: a suspension reached
// through an uninstrumented call fails with a page error.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { launch, open, root } = require("./browser.js");

const W = 640, H = 480;
const kCentreX = 319, kCentreY = 239;
const kCellWidth = 32, kCellHeight = 39;
const kDeadlineMs = 10000;
const golden = (name) => path.join(root, "tests", "golden", name);
const paletteFile = process.env.TP_WEB_PALETTE || path.join(root, "build-web", "cmake", "palette.json");
const { palette, shellBase } = JSON.parse(fs.readFileSync(paletteFile, "utf8"));

// --- Pictures ----------------------------------------------------------------------------------

// The palette indices of an 8-bit paletted, non-interlaced PNG (what tests/support/picture.cpp
// writes); its own palette is ignored, the display palette gives the colours.
function readIndexedPng(file) {
  const data = fs.readFileSync(file);
  let offset = 8, width = 0, height = 0;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString("latin1", offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.deepEqual([body[8], body[9], body[12]], [8, 3, 0], file + ": not an 8-bit paletted PNG");
    } else if (type === "IDAT") {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const pixels = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    const line = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? pixels[y * width + x - 1] : 0;
      const b = y > 0 ? pixels[(y - 1) * width + x] : 0;
      const c = x > 0 && y > 0 ? pixels[(y - 1) * width + x - 1] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * width + x] = (line[x] + predicted) & 0xFF;
    }
  }
  return { width, height, pixels };
}

// The canvas as 0xRRGGBB numbers, row by row.
async function canvasColours(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById("ecran");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  const rgba = Buffer.from(base64, "base64");
  assert.equal(rgba.length, W * H * 4, "the canvas is not 640 x 480");
  const out = new Uint32Array(W * H);
  for (let i = 0; i < out.length; ++i) out[i] = rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2];
  return out;
}

// Pixels inside `where(x, y)` whose colour differs from the golden's index through the palette.
function differences(colours, goldenPicture, where) {
  const wrong = [];
  for (let y = 0; y < H; ++y) {
    for (let x = 0; x < W; ++x) {
      if (where && !where(x, y)) continue;
      const i = y * W + x;
      if (colours[i] !== palette[goldenPicture.pixels[i]]) wrong.push([x, y]);
    }
  }
  return wrong;
}

// Electron rings per shell: blobs of each shell's colour whose centre lies on the shell's circle.
function electronsPerShell(colours) {
  const counts = {};
  const x0 = kCentreX - 165, x1 = kCentreX + 165, y0 = kCentreY - 165, y1 = kCentreY + 165;
  for (let shell = 1; shell <= 7; ++shell) {
    const colour = palette[shellBase + 1 + shell];
    const seen = new Uint8Array(W * H);
    let n = 0;
    for (let y = y0; y <= y1; ++y) {
      for (let x = x0; x <= x1; ++x) {
        if (seen[y * W + x] || colours[y * W + x] !== colour) continue;
        let minX = x, maxX = x, minY = y, maxY = y;
        const stack = [[x, y]];
        seen[y * W + x] = 1;
        while (stack.length) {
          const p = stack.pop();
          minX = Math.min(minX, p[0]); maxX = Math.max(maxX, p[0]);
          minY = Math.min(minY, p[1]); maxY = Math.max(maxY, p[1]);
          for (let dy = -1; dy <= 1; ++dy) {
            for (let dx = -1; dx <= 1; ++dx) {
              const nx = p[0] + dx, ny = p[1] + dy;
              if (nx < x0 || nx > x1 || ny < y0 || ny > y1) continue;
              if (!seen[ny * W + nx] && colours[ny * W + nx] === colour) {
                seen[ny * W + nx] = 1;
                stack.push([nx, ny]);
              }
            }
          }
        }
        const r = Math.hypot((minX + maxX) / 2 - kCentreX, (minY + maxY) / 2 - kCentreY);
        if (Math.abs(r - (shell + 1) * 20) <= 2) ++n;
      }
    }
    if (n > 0) counts[shell] = n;
  }
  return counts;
}

// The element screen's fixed parts: the texts above and below the atom model, and the nucleus.
const kOutermostShell = (7 + 1) * 20 + 3;
function fixedParts(x, y) {
  return y < kCentreY - kOutermostShell || y > kCentreY + kOutermostShell ||
         Math.hypot(x - kCentreX, y - kCentreY) <= 30;
}

// Reads the canvas until `check` returns true for it or the deadline passes; returns the last
// result of `describe` for the failure message.
async function waitForCanvas(page, check, describe) {
  const end = Date.now() + kDeadlineMs;
  let colours;
  do {
    colours = await canvasColours(page);
    if (check(colours)) return { ok: true, colours };
    await new Promise((resolve) => setTimeout(resolve, 50));
  } while (Date.now() < end);
  return { ok: false, colours, seen: describe(colours) };
}

// --- Input -------------------------------------------------------------------------------------

// The client coordinates of the centre of page pixel (x, y).
async function clientPoint(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("ecran").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + (x + 0.5) * box.width / W, y: box.top + (y + 0.5) * box.height / H };
}

function cellCentre(column, row) {
  return [column * kCellWidth + kCellWidth / 2, row * kCellHeight + kCellHeight / 2];
}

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

test("the page: black, the caption as title, a 640 x 480 canvas scaled by a whole number", async () => {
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
  // The test window is 800 x 600 at one device pixel per CSS pixel: scale 1. A larger window, 2.
  assert.deepEqual([facts.cssWidth, facts.cssHeight], [640, 480]);
  await page.setViewport({ width: 1400, height: 1000, hasTouch: true });
  // The resize event comes a little later.
  await page.waitForFunction(() => document.getElementById("ecran").getBoundingClientRect().width !== 640,
                             { timeout: kDeadlineMs }).catch(() => {});
  const scaled = await page.evaluate(() => {
    const r = document.getElementById("ecran").getBoundingClientRect();
    return [r.width, r.height, r.left, r.top];
  });
  assert.deepEqual(scaled, [1280, 960, 60, 20], "scale 2, centred");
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
