// What the browser tests share about pictures and input: the golden pictures read as palette indices,
// the canvas read back, the atom model's electrons counted, and page pixels turned into client points.
"use strict";
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { root } = require("./browser.js");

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

// The canvas as 0xRRGGBB numbers, row by row, from an engines.js session or a puppeteer page (both
// have evaluate; a session reads the canvas its engine's quickest way).
async function canvasColours(page) {
  if (typeof page.colours === "function") {
    const colours = await page.colours();
    assert.equal(colours.length, W * H, "the canvas is not 640 x 480");
    return colours;
  }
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

module.exports = { W, H, kDeadlineMs, golden, palette, readIndexedPng, canvasColours, differences,
                   electronsPerShell, fixedParts, waitForCanvas, clientPoint, cellCentre };
