// Browser test of the picture in device pixels (chromium's device emulation): at pixel ratios 1.25, 2
// and 3 the visible canvas holds the picture at the box's size in device pixels, over the 640 x 480
// canvas in the same box, with the cells where the scale puts them and the text drawn at that size
// rather than blown up; a resize redraws it at the new size.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { launch, open } = require("./browser.js");
const { kDeadlineMs } = require("./pictures.js");

let browser;
const problems = [];

before(async () => {
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
});

// What the page shows, read in the page: both canvases' boxes and sizes; for each of the 18 x 11
// cells, whether the visible picture has the page's colour at a point no text covers (right of the
// number, above the symbol), read in the middle of that page pixel's block; how many of the visible
// picture's pixels differ from the page blown up block by block (the text drawn at its own size);
// and the bottom of the heading's white ink.
function facts() {
  const ref = document.getElementById("ecran"), fine = document.getElementById("ecran-fin");
  const r = ref.getBoundingClientRect(), f = fine.getBoundingClientRect();
  const out = { ratio: window.devicePixelRatio, box: [r.left, r.top, r.width, r.height],
                fineBox: [f.left, f.top, f.width, f.height], size: [fine.width, fine.height],
                hidden: fine.hidden, sizeAsked: window.tabelulPeriodic.fineSize };
  if (fine.hidden) return out;
  const page = ref.getContext("2d").getImageData(0, 0, 640, 480).data;
  const picture = fine.getContext("2d").getImageData(0, 0, fine.width, fine.height).data;
  const sx = fine.width / 640, sy = fine.height / 480;
  const colour = (data, width, x, y) => {
    const i = (y * width + x) * 4;
    return data[i] << 16 | data[i + 1] << 8 | data[i + 2];
  };
  out.wrongCells = [];
  for (let row = 1; row <= 11; ++row) {
    for (let column = 1; column <= 18; ++column) {
      const x = column * 32 + 29, y = row * 39 + 11;
      const fx = Math.floor((x + 0.5) * sx), fy = Math.floor((y + 0.5) * sy);
      if (colour(page, 640, x, y) !== colour(picture, fine.width, fx, fy)) out.wrongCells.push([column, row]);
    }
  }
  let differ = 0;
  for (let y = 0; y < fine.height; ++y) {
    for (let x = 0; x < fine.width; ++x) {
      const px = Math.floor((x + 0.5) / sx), py = Math.floor((y + 0.5) / sy);
      if (colour(picture, fine.width, x, y) !== colour(page, 640, Math.min(px, 639), Math.min(py, 479))) ++differ;
    }
  }
  out.differFromBlownUp = differ / (fine.width * fine.height);
  let bottom = -1;
  for (let y = 0; y < Math.floor(78 * sy); ++y) {
    for (let x = Math.floor(96 * sx); x < Math.floor(384 * sx); ++x) {
      if (colour(picture, fine.width, x, y) === 0xFCFCFC) bottom = y;
    }
  }
  out.headingBottom = bottom;
  out.headingBaseline = Math.floor(40 * sy);
  return out;
}

for (const ratio of [1.25, 2, 3]) {
  test("the picture in device pixels at a pixel ratio of " + ratio, async () => {
    const page = await open(browser, problems);
    await page.setViewport({ width: 800, height: 600, deviceScaleFactor: ratio });
    await page.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.frames > 0,
                               { timeout: kDeadlineMs });
    // The table drawn at the box's size in device pixels, the box wider than `least` CSS px.
    const wanted = (f, least) => !f.hidden && Math.abs(f.size[0] - f.box[2] * f.ratio) <= 1 &&
      Math.abs(f.size[1] - f.box[3] * f.ratio) <= 1 && f.wrongCells.length === 0 && f.box[2] > least;
    await page.waitForFunction(`(${wanted})((${facts})(), 0)`, { timeout: kDeadlineMs, polling: 100 }).catch(() => {});
    const seen = await page.evaluate(facts);
    assert.ok(wanted(seen, 0), JSON.stringify({ ...seen, wrongCells: (seen.wrongCells || []).slice(0, 5) }));
    assert.deepEqual(seen.fineBox, seen.box, "the same box as the 640 x 480 canvas");
    assert.ok(seen.differFromBlownUp > 0.003, "the text is drawn at its size, not blown up: " + seen.differFromBlownUp);
    assert.ok(seen.headingBottom >= seen.headingBaseline - 1 && seen.headingBottom <= seen.headingBaseline,
              "heading on its scaled baseline: " + seen.headingBottom + " for " + seen.headingBaseline);

    // A larger window: the picture follows at the new size.
    await page.setViewport({ width: 1400, height: 1000, deviceScaleFactor: ratio });
    await page.waitForFunction(`(${wanted})((${facts})(), ${seen.box[2]})`, { timeout: kDeadlineMs, polling: 100 })
      .catch(() => {});
    const after = await page.evaluate(facts);
    assert.ok(wanted(after, seen.box[2]), JSON.stringify({ ...after, wrongCells: (after.wrongCells || []).slice(0, 5) }));
    await page.close();
    assert.deepEqual(problems, []);
  });
}

// A box beyond the largest picture the program draws (six times the page on a side): the picture at
// that largest size in the box's proportions, scaled by the browser for the rest, with no page error;
// then shrinking below it and growing past it again.
test("a 1920 x 1440 window at a pixel ratio of 3 shows the largest picture, shrinking and growing", async () => {
  const page = await open(browser, problems);
  const largest = (f) => !f.hidden && f.wrongCells.length === 0 && f.size[0] <= 3840 && f.size[1] <= 2880 &&
    (f.size[0] >= 3839 || f.size[1] >= 2879) && Math.abs(f.size[0] / f.size[1] - f.box[2] / f.box[3]) < 0.01 &&
    f.box[2] * f.ratio > 3840;
  const exact = (f) => !f.hidden && f.wrongCells.length === 0 && Math.abs(f.size[0] - f.box[2] * f.ratio) <= 1 &&
    Math.abs(f.size[1] - f.box[3] * f.ratio) <= 1;
  for (const [width, height, wanted] of [[1920, 1440, largest], [800, 600, exact], [1920, 1440, largest]]) {
    await page.setViewport({ width, height, deviceScaleFactor: 3 });
    await page.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.frames > 0, { timeout: kDeadlineMs });
    await page.waitForFunction(`(${wanted})((${facts})())`, { timeout: kDeadlineMs, polling: 250 }).catch(() => {});
    const seen = await page.evaluate(facts);
    assert.ok(wanted(seen), width + " x " + height + ": " +
              JSON.stringify({ ...seen, wrongCells: (seen.wrongCells || []).slice(0, 5) }));
    assert.ok(seen.differFromBlownUp > 0.003, "the text is drawn at its size, not blown up: " + seen.differFromBlownUp);
    assert.deepEqual(problems, []);
  }
  await page.close();
});
