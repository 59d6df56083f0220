// The driver layer (engines.js) in the engine TP_ENGINE names: each operation reaches the page as a
// user's input would, on a small page of its own. Guards the workarounds (WebKit's clicks and held
// keys through X) and the operations web.test.js does not use.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { start } = require("./engines.js");

const engine = process.env.TP_ENGINE || "chromium";
const page = "data:text/html;charset=utf-8," + encodeURIComponent(
  "<!DOCTYPE html><html lang='ro'><body style='margin:0'><main><h1>Probă</h1>" +
  "<button aria-label='Fier, Fe, 26, 55,845'>Fe</button><div role='button' tabindex='0' aria-label='Heliu, He, 2'></div>" +
  "<div hidden><button aria-label='Ascuns'>A</button></div>" +
  "<div id='zona' style='width:400px;height:300px;touch-action:none'></div></main></body></html>");
let session;

before(async () => {
  session = await start(engine);
  await session.open(page);
  await session.evaluate(() => {
    window.seen = [];
    const note = (e) => window.seen.push(e.type + " " + (e.type.startsWith("touch") ? e.touches.length
      : e.type.startsWith("key") ? e.key + (e.shiftKey ? "+shift" : "") + (e.repeat ? "+repeat" : "")
      : e.button + " " + Math.floor(e.clientX) + "," + Math.floor(e.clientY)));
    for (const type of ["mousedown", "mouseup", "keydown", "keyup", "touchstart", "touchend"]) {
      window.addEventListener(type, note, true);
    }
    window.addEventListener("contextmenu", (e) => e.preventDefault());
  });
});

after(async () => {
  if (session) await session.close();
});

const taken = () => session.evaluate(() => window.seen.splice(0));

test(engine + ": each mouse button is pressed and released where it was aimed", async () => {
  await session.click(120.25, 80.25, "left");
  await session.click(130.25, 90.25, "middle");
  await session.click(140.25, 100.25, "right");
  const seen = await session.waitFor(() => window.seen.length >= 6 && window.seen.splice(0));
  assert.deepEqual(seen, ["mousedown 0 120,80", "mouseup 0 120,80", "mousedown 1 130,90", "mouseup 1 130,90",
                          "mousedown 2 140,100", "mouseup 2 140,100"]);
});

test(engine + ": a key with Shift, and a key held down repeats", async () => {
  await session.press("a", { shift: true });
  await session.holdKey("x", 1200);
  const seen = (await session.waitFor(() => window.seen.includes("keyup x") && window.seen.splice(0)))
    .filter((event) => !event.includes("Shift"));
  assert.deepEqual(seen.slice(0, 3), ["keydown A+shift", "keyup A+shift", "keydown x"]);
  const repeats = seen.filter((event) => event === "keydown x+repeat").length;
  assert.ok(repeats >= 2, "repeats: " + repeats);
  assert.deepEqual(seen.slice(3 + repeats), ["keyup x"]);
});

test(engine + ": the accessibility tree's roles and names", async () => {
  // A hidden button is in no accessibility tree.
  const counts = await session.countByRole("button", ["Fier, Fe, 26, 55,845", "Heliu, He, 2", "Fier", "Ascuns"]);
  assert.deepEqual(counts, [1, 1, 0, 0]);
  assert.deepEqual(await session.countByRole("heading", ["Probă"]), [1]);
});

test(engine + ": two fingers down and up", async (t) => {
  if (!session.touch) {
    t.skip("this engine's driver cannot send touch");
    return;
  }
  await taken();
  const one = await session.touchDown(200, 200);
  const two = await session.touchDown(260, 200);
  await one.up();
  await two.up();
  const seen = await session.waitFor(() => window.seen.filter((e) => e.startsWith("touch")).length >= 4 &&
                                           window.seen.splice(0).filter((e) => e.startsWith("touch")));
  assert.deepEqual(seen, ["touchstart 1", "touchstart 2", "touchend 1", "touchend 0"]);
});
