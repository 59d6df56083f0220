// The page with the real Orca, in a real browser window (TP_ENGINE chromium or firefox, not headless,
// on the X display given, driven by real X keys from xdotool; or webkit: WebKitGTK's MiniBrowser
// through engines.js, on its own Xvfb, its keys from its driver): what Orca speaks, read from its
// debug log. Run under tests/orca/under-orca.sh, which starts Orca and gives ORCA_LOG and
// ORCA_SPEECH; needs DISPLAY with a window manager (scripts/test-web.sh runs it so).
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFile, execFileSync } = require("node:child_process");
const puppeteer = require("puppeteer-core");
const { pageUrl } = require("./browser.js");
const { start } = require("./engines.js");
const { kDeadlineMs } = require("./pictures.js");

const engine = process.env.TP_ENGINE || "chromium";
const log = process.env.ORCA_LOG;
const kSpokenWithinS = 20;

let browser, page, profile, session;

// xdotool's key names as the driver names them.
const kDriverKeys = { Return: "Enter", Down: "ArrowDown", Right: "ArrowRight" };

// Real keys, as a keyboard gives them, to the focused window; WebKit's from its driver.
const keys = async (...names) => {
  if (session) {
    for (const name of names) await session.press(kDriverKeys[name] || name);
    return;
  }
  await new Promise((resolve, reject) => {
    execFile("xdotool", ["key", "--delay", "120", ...names], (error) => (error ? reject(error) : resolve()));
  });
};
// Runs fn in the page; waits until it gives something truthy.
const evaluate = (fn) => (session ? session.evaluate(fn) : page.evaluate(fn));
const waitFor = (fn) => (session ? session.waitFor(fn, kDeadlineMs) : page.waitForFunction(fn, { timeout: kDeadlineMs }));

// Where the log stands now: what follows is spoken after it.
const mark = () => fs.statSync(log).size;

// Waits until Orca has spoken utterances matching the patterns (Python regular expressions), in
// order, after `from`; resolves to "" or what it spoke instead. Never blocks node: the browser's
// driver connection must go on being served meanwhile.
function spoken(from, ...patterns) {
  const args = [process.env.ORCA_SPEECH, "--from", String(from), "--timeout", String(kSpokenWithinS)];
  for (const pattern of patterns) args.push("--wait-all", pattern);
  return new Promise((resolve) => {
    execFile("python3", args.concat(log), { encoding: "utf8" }, (error, stdout, stderr) => {
      resolve(error ? "Orca spoke:\n" + stderr : "");
    });
  });
}

// A text as a pattern that matches it literally, its blanks as Orca gives them (collapsed).
const literally = (text) => text.replace(/\s+/g, " ").trim().replace(/[.*+?^${}()|[\]\\]/g, "\\$&");

before(async () => {
  assert.ok(log && process.env.ORCA_SPEECH, "run under tests/orca/under-orca.sh");
  const size = ["--width=1000", "--height=760"];
  if (engine === "webkit") {
    session = await start("webkit", { sessionBus: true });
    // Orca speaks the window's title (the driver's is "[Automation] " and the page's title) when the
    // page names the window, if it is active then, or else when the click below makes it active.
    const from = mark();
    await session.open();
    await session.waitFor(() => window.tabelulPeriodic && window.tabelulPeriodic.description &&
                          document.querySelectorAll("#celule button").length === 118, kDeadlineMs);
    // A click on the picture where no cell is (its top left corner) puts the keyboard in the page.
    const at = await session.evaluate(() => {
      const r = document.getElementById("ecran").getBoundingClientRect();
      return [r.left + 3, r.top + 3];
    });
    await session.click(at[0], at[1]);
    assert.equal(await spoken(from, "TABELUL PERIODIC AL LUI MENDELEEV"), "", "Orca did not see the page's window");
    return;
  }
  if (engine === "firefox") {
    browser = await puppeteer.launch({ browser: "firefox", protocol: "webDriverBiDi", headless: false,
                                       executablePath: process.env.TP_FIREFOX || "/usr/bin/firefox-esr",
                                       defaultViewport: null, args: size });
  } else {
    profile = fs.mkdtempSync(path.join(os.tmpdir(), "tp-chromium-"));
    browser = await puppeteer.launch({ executablePath: process.env.TP_CHROMIUM || "/usr/bin/chromium", headless: false,
                                       defaultViewport: null,
                                       args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--force-renderer-accessibility",
                                              "--disable-background-networking", "--disable-component-update",
                                              "--disable-features=Translate", "--window-size=1000,760",
                                              "--user-data-dir=" + profile] });
  }
  page = (await browser.pages())[0] || await browser.newPage();
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.description &&
                             document.querySelectorAll("#celule button").length === 118, { timeout: kDeadlineMs });
  // Orca has taken in the page before anything is pressed.
  assert.equal(await spoken(0, "Finished loading"), "", "Orca did not see the page load");
  // A click on the picture where no cell is (its top left corner) puts the keyboard in the page;
  // Orca says so with the window's title.
  const from = mark();
  const at = await page.evaluate(() => {
    const r = document.getElementById("ecran").getBoundingClientRect();
    const left = window.mozInnerScreenX !== undefined ? window.mozInnerScreenX : screenX + outerWidth - innerWidth;
    const top = window.mozInnerScreenY !== undefined ? window.mozInnerScreenY : screenY + outerHeight - innerHeight;
    return [Math.round(left + r.left + 3), Math.round(top + r.top + 3)];
  });
  execFileSync("xdotool", ["mousemove", String(at[0]), String(at[1]), "click", "1"]);
  await page.waitForFunction(() => document.hasFocus(), { timeout: kDeadlineMs });
  assert.equal(await spoken(from, "^TABELUL PERIODIC AL LUI MENDELEEV"), "", "Orca did not follow the click into the page");
});

after(async () => {
  if (session) await session.close();
  if (browser) await browser.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

test(engine + " with Orca: the help before the first cell; FE by arrows; its texts in reading order; " +
     "Escape back to FE", async () => {
  let from = mark();
  await keys("Tab");
  assert.equal(await spoken(from, "Săgețile sau literele simbolului", "^HIDROGEN, simbol H"), "", "the help, then H");

  from = mark();
  await keys("Down", "Down", "Down", "Right", "Right", "Right", "Right", "Right", "Right", "Right");
  assert.equal(await spoken(from, "^FIER, simbol FE, număr atomic 26"), "", "FE reached by the arrows");

  from = mark();
  await keys("Return");
  await waitFor(() => window.tabelulPeriodic.description.screen === "element");
  const texts = await evaluate(() => window.tabelulPeriodic.description.texts.map((t) => t.text));
  assert.equal(texts.length, 9);
  assert.equal(await spoken(from, texts.map(literally).join(" ")), "", "iron's nine texts in reading order");

  from = mark();
  await keys("Escape");
  await waitFor(() => window.tabelulPeriodic.description.screen === "table");
  assert.equal(await spoken(from, "^FIER, simbol FE"), "", "FE again after Escape");
  assert.equal(await evaluate(() => window.tabelulPeriodic.ended), false, "a key ended the program");
});
