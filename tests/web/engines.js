// The three browser engines behind the same few operations, so that one test file runs in each:
// chromium (Debian's, puppeteer-core over CDP), Firefox (Debian's firefox-esr, puppeteer-core over
// WebDriver BiDi) and WebKit (Debian's WebKitGTK MiniBrowser through WebKitWebDriver, with
// selenium-webdriver, in an Xvfb of its own). No browser is ever downloaded.
//
//   const session = await start(name)     "chromium", "firefox" or "webkit"; default $TP_ENGINE;
//                                         start(name, { sessionBus: true }): WebKit on the caller's
//                                         session bus (for a screen reader), not on none
//   session.name, session.touch           the engine; whether it can send touch
//   session.problems                      page errors, console errors, failed requests seen so far
//   await session.open([url])             the page (default: the built page from disk), loaded
//   await session.evaluate(fn, ...args)   fn runs in the page (it may be async); its JSON result
//   await session.waitFor(fn, [ms], ...)  polls fn in the page until it returns something truthy;
//                                         survives navigations; throws at the deadline
//   await session.colours()               the canvas #ecran: a Uint32Array of 0xRRGGBB, row by row
//   await session.click(x, y, [button])   a click at a client point (CSS px): "left", "right", "middle"
//   await session.press(key, [mods])      a key press; key as puppeteer names it ("q", "Tab", "Enter",
//                                         "Escape", "ArrowLeft", "F5"...); mods {shift, ctrl, alt}
//   await session.keyDown(key), keyUp(key)
//   await session.holdKey(key, ms)        held down for ms with auto-repeat, as a finger on a key
//   await session.tap(x, y)               touch, where session.touch: a one-finger tap
//   await session.touchDown(x, y)         a finger down; returns { up() }; several make a multi-touch
//   await session.countByRole(role, names)  per name, how many elements the engine's accessibility
//                                         gives that role and accessible name (names: an array);
//                                         hidden elements are not in it
//   await session.resize(width, height)   the viewport's size in CSS px
//   await session.reload()                reloads and waits for the load
//   await session.close()
//   session.page (puppeteer Page) or session.driver (selenium WebDriver) for anything else.
// Page globals are best named through window. (window.tabelulPeriodic), as the tests do.
//
// What differs, and why the layer hides it:
// - WebKitWebDriver 2.50 releases every mouse button as the left one, so WebKit's clicks are real X
//   input through xdotool on the engine's own Xvfb (client points mapped to the screen by a move).
// - WebKitWebDriver cannot send touch: session.touch is false there.
// - Firefox rounds pointer positions to whole CSS pixels: click the middle of what you aim at.
// - WebKitGTK names Shift+Tab's key "Unidentified" (its code is "Tab"), from the driver and from a
//   real keyboard alike: a page must know Tab by event.code too.
// - WebKitWebDriver sends no auto-repeat; holdKey uses the X server's there.
// - WebKit's Xvfb is 1600 x 1200: a larger viewport cannot be had.
// - WebKit has no event stream for page errors: they are caught by listeners the layer adds to
//   each document at its first evaluation after the load (errors before that are not seen, but
//   then the program does not start, which the tests notice).
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const net = require("node:net");
const { spawn, execFileSync } = require("node:child_process");
const { launch, open: openChromium, pageUrl } = require("./browser.js");

const kEngines = ["chromium", "firefox", "webkit"];
const kViewport = { width: 800, height: 600 };
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The canvas #ecran in the page as runs of one colour, "RRGGBB count ..." in base 36, row by row.
// Runs, because the pictures are mostly flat colour: a tenth of the bytes of the raw pixels to carry;
// one string, because BiDi spells out every number of an array (a second for the table in Firefox).
function canvasRuns() {
  const canvas = document.getElementById("ecran");
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  const runs = [];
  let colour = -1, count = 0;
  for (let i = 0; i < data.length; i += 4) {
    const c = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
    if (c === colour) {
      ++count;
    } else {
      if (count) runs.push(colour, count);
      colour = c;
      count = 1;
    }
  }
  runs.push(colour, count);
  return runs.map((n) => n.toString(36)).join(" ");
}

// The canvas as 0xRRGGBB numbers, row by row.
async function colours(evaluate) {
  const runs = (await evaluate(canvasRuns)).split(" ").map((n) => parseInt(n, 36));
  let length = 0;
  for (let i = 1; i < runs.length; i += 2) length += runs[i];
  const out = new Uint32Array(length);
  for (let i = 0, at = 0; i < runs.length; at += runs[i + 1], i += 2) out.fill(runs[i], at, at + runs[i + 1]);
  return out;
}

// Polls `evaluate(fn, ...args)` until truthy; errors while a document is replaced count as "not yet".
async function poll(evaluate, fn, timeoutMs, args) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      const value = await evaluate(fn, ...args);
      if (value) return value;
      last = "last result " + JSON.stringify(value);
    } catch (error) {
      last = error.message;
    }
    if (Date.now() >= end) throw new Error("waited " + timeoutMs + " ms for " + fn.toString().slice(0, 120) + ": " + last);
    await sleep(50);
  }
}

// A value for a puppeteer ARIA selector's attribute: it has no escapes, so a quote the text lacks.
function quoted(text) {
  if (!text.includes('"')) return '"' + text + '"';
  if (!text.includes("'")) return "'" + text + "'";
  throw new Error("an accessible name with both quotes cannot be queried: " + text);
}

// countByRole in chromium: its whole accessibility tree in one snapshot.
async function countInSnapshot(page, role, names) {
  const found = [];
  const walk = (node) => {
    if (node.role === role) found.push(node.name || "");
    for (const child of node.children || []) walk(child);
  };
  walk(await page.accessibility.snapshot({ interestingOnly: false }));
  return names.map((name) => found.filter((n) => n === name).length);
}

// --- chromium and Firefox: puppeteer-core ---------------------------------------------------------

async function startPuppeteer(name) {
  let browser;
  if (name === "chromium") {
    browser = await launch();
  } else {
    const puppeteer = require("puppeteer-core");
    browser = await puppeteer.launch({
      browser: "firefox",
      executablePath: process.env.TP_FIREFOX || "/usr/bin/firefox-esr",
      protocol: "webDriverBiDi",
      headless: true,
      defaultViewport: { ...kViewport, hasTouch: true },
    });
  }
  const problems = [];
  let page = null;
  let fingers = { cdp: null, down: [], next: 1 };
  const session = {
    name, touch: true, problems, browser,
    get page() { return page; },
    async open(url = pageUrl) {
      if (page) await page.close();
      fingers = { cdp: null, down: [], next: 1 };
      if (name === "chromium") {
        page = await openChromium(browser, problems, url);
      } else {
        page = await browser.newPage();
        page.on("pageerror", (error) => problems.push("page error: " + error.message));
        page.on("console", (message) => {
          if (message.type() === "error") problems.push("console error: " + message.text());
        });
        page.on("requestfailed", (request) => problems.push("request failed: " + request.url()));
        await page.goto(url);
      }
    },
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    waitFor: (fn, timeoutMs = 10000, ...args) => poll(session.evaluate, fn, timeoutMs, args),
    colours: () => colours(session.evaluate),
    async click(x, y, button = "left") {
      // Firefox takes whole CSS pixels only.
      if (name === "firefox") { x = Math.round(x); y = Math.round(y); }
      await page.mouse.click(x, y, { button });
    },
    async press(key, mods = {}) {
      const held = [mods.ctrl && "Control", mods.alt && "Alt", mods.shift && "Shift"].filter(Boolean);
      for (const m of held) await page.keyboard.down(m);
      // As a keyboard gives it: puppeteer's chromium would send Shift with a lower-case "a".
      await page.keyboard.press(mods.shift && key.length === 1 ? key.toUpperCase() : key);
      for (const m of held.reverse()) await page.keyboard.up(m);
    },
    keyDown: (key) => page.keyboard.down(key),
    keyUp: (key) => page.keyboard.up(key),
    // A key held: a keydown, then repeats at 30 a second (puppeteer marks them as repeats).
    async holdKey(key, ms) {
      const end = Date.now() + ms;
      await page.keyboard.down(key);
      while (Date.now() < end) {
        await sleep(Math.min(33, Math.max(end - Date.now(), 0)));
        if (Date.now() < end) await page.keyboard.down(key);
      }
      await page.keyboard.up(key);
    },
    async tap(x, y) {
      const finger = await session.touchDown(x, y);
      await finger.up();
    },
    async touchDown(x, y) {
      x = Math.round(x);
      y = Math.round(y);
      if (name === "firefox") {
        const handle = await page.touchscreen.touchStart(x, y);
        return { up: () => handle.end() };
      }
      // CDP takes every finger on the screen in each event (puppeteer sends only the one that
      // changed, which lifts the others): keep the set here.
      if (!fingers.cdp) fingers.cdp = await page.createCDPSession();
      const point = { x, y, id: fingers.next++ };
      fingers.down.push(point);
      await fingers.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers.down.slice() });
      return {
        async up() {
          fingers.down = fingers.down.filter((p) => p !== point);
          await fingers.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: fingers.down.slice() });
        },
      };
    },
    // puppeteer's ARIA query: the engine's own tree (CDP in chromium, BiDi's locator in Firefox).
    // chromium: one snapshot of its tree. Firefox has no snapshot over BiDi, only the query, and
    // takes a third of a second for each: they go together.
    async countByRole(role, names) {
      if (name === "chromium") return countInSnapshot(page, role, names);
      return Promise.all(names.map(async (label) => {
        const handles = await page.$$(`::-p-aria([name=${quoted(label)}][role=${quoted(role)}])`);
        await Promise.all(handles.map((h) => h.dispose()));
        return handles.length;
      }));
    },
    async resize(width, height) {
      await page.setViewport({ width, height, hasTouch: true });
      await poll(session.evaluate, (w, h) => innerWidth === w && innerHeight === h, 10000, [width, height]);
    },
    async reload() { await page.reload(); },
    close: () => browser.close(),
  };
  return session;
}

// --- WebKit: WebKitWebDriver and MiniBrowser in an Xvfb of their own ----------------------------

function webkitDir() {
  const lib = "/usr/lib/x86_64-linux-gnu";
  const found = fs.readdirSync(lib).filter((d) => /^webkit2?gtk-[0-9.]+$/.test(d) &&
                                                  fs.existsSync(path.join(lib, d, "MiniBrowser")));
  if (!found.length) throw new Error("no MiniBrowser under " + lib + "/webkit2gtk-*: install webkit2gtk-driver");
  return path.join(lib, found.sort().pop());
}

// Starts Xvfb on a free display; resolves to { display, process }.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"],
                       { stdio: ["ignore", "ignore", "ignore", "pipe"] });
    let text = "";
    xvfb.on("error", reject);
    xvfb.on("exit", (code) => reject(new Error("Xvfb ended (" + code + ") before it gave its display")));
    xvfb.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve({ display: ":" + text.trim(), process: xvfb });
    });
  });
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForDriver(port, child) {
  const end = Date.now() + 10000;
  while (Date.now() < end) {
    if (child.exitCode !== null) throw new Error("WebKitWebDriver ended (" + child.exitCode + ")");
    try {
      const response = await fetch(`http://127.0.0.1:${port}/status`);
      if (response.ok) return;
    } catch (error) {
      // not listening yet
    }
    await sleep(50);
  }
  throw new Error("WebKitWebDriver did not answer on port " + port);
}

// Installed in each document at its first evaluation: the page's errors, kept for the next call.
const kWatch = "if (!window.__tpProblems) { window.__tpProblems = [];" +
  " window.addEventListener('error', function (e) { window.__tpProblems.push('page error: ' + e.message); });" +
  " window.addEventListener('unhandledrejection', function (e) { window.__tpProblems.push('page error: ' + (e.reason && e.reason.message || e.reason)); });" +
  " var error = console.error; console.error = function () { window.__tpProblems.push('console error: ' + Array.prototype.join.call(arguments, ' ')); return error.apply(console, arguments); }; }";

// The elements WebKit's countByRole asks about: those with a role, native controls and landmarks.
const kRoleCandidates = "[role], button, a[href], input, select, textarea, h1, h2, h3, h4, h5, h6, main, nav, " +
  "header, footer, aside, section, form, img, canvas, dialog, [aria-label], [aria-labelledby]";

// X's names (keysyms) of the keys puppeteer names.
function xKeysym(key) {
  const named = { Enter: "Return", " ": "space", Escape: "Escape", Tab: "Tab", Backspace: "BackSpace",
                  ArrowLeft: "Left", ArrowRight: "Right", ArrowUp: "Up", ArrowDown: "Down", PageUp: "Prior",
                  PageDown: "Next", Shift: "Shift_L", Control: "Control_L", Alt: "Alt_L" };
  return named[key] || key;
}

// Selenium's names of the keys puppeteer names.
function seleniumKey(Key, key) {
  const named = { Tab: Key.TAB, Enter: Key.ENTER, Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE, " ": Key.SPACE,
                  ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN,
                  Home: Key.HOME, End: Key.END, PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN, Delete: Key.DELETE,
                  Insert: Key.INSERT, Shift: Key.SHIFT, Control: Key.CONTROL, Alt: Key.ALT };
  for (let f = 1; f <= 12; ++f) named["F" + f] = Key["F" + f];
  return named[key] !== undefined ? named[key] : key;
}

async function startWebKit(options) {
  const { Builder, By, Key } = require("selenium-webdriver");
  const x = await startXvfb();
  // No session bus unless asked to keep the caller's (a screen reader listens there): WebKit would
  // start one through X (dbus-launch), which outlives the session.
  const bus = options.sessionBus && process.env.DBUS_SESSION_BUS_ADDRESS || "disabled:";
  const env = { ...process.env, DISPLAY: x.display, DBUS_SESSION_BUS_ADDRESS: bus };
  const children = [x.process];
  // The driver ends MiniBrowser; should node end first (a crash, an exit), its children go with it.
  const stop = () => { for (const child of children.slice().reverse()) if (child.exitCode === null) child.kill(); };
  process.on("exit", stop);
  let driver;
  try {
    const port = await freePort();
    const webdriver = spawn(process.env.TP_WEBKIT_DRIVER || "WebKitWebDriver", ["--port=" + port],
                            { env, stdio: ["ignore", "ignore", "inherit"] });
    children.push(webdriver);
    await waitForDriver(port, webdriver);
    const binary = process.env.TP_MINIBROWSER || path.join(webkitDir(), "MiniBrowser");
    driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: "MiniBrowser",
      "webkitgtk:browserOptions": { binary, args: ["--automation"] },
    }).build();
  } catch (error) {
    stop();
    throw error;
  }
  const problems = [];
  let offset = null;  // screen point minus client point, found by a real pointer move

  const evaluate = async (fn, ...args) => {
    const script = kWatch + "; var args = Array.prototype.slice.call(arguments, 0, arguments.length - 1);" +
      " var done = arguments[arguments.length - 1];" +
      ` Promise.resolve().then(function () { return (${fn.toString()}).apply(null, args); }).then(` +
      " function (value) { done({ value: value === undefined ? null : value, problems: window.__tpProblems.splice(0) }); }," +
      " function (error) { done({ error: String(error) + (error && error.stack ? ' at ' + error.stack : ''), problems: window.__tpProblems.splice(0) }); });";
    const result = await driver.executeAsyncScript(script, ...args);
    problems.push(...result.problems);
    if (result.error !== undefined) throw new Error("in the page: " + result.error);
    return result.value;
  };
  const xdotool = (...args) => execFileSync("xdotool", args, { env, stdio: ["ignore", "ignore", "inherit"] });

  async function screenOffset() {
    if (offset) return offset;
    const rect = await driver.manage().window().getRect();
    const sx = Math.round(rect.x + rect.width / 2), sy = Math.round(rect.y + rect.height / 2);
    await evaluate(() => {
      window.__tpMove = null;
      if (!window.__tpMoveWatched) {
        window.__tpMoveWatched = true;
        window.addEventListener("mousemove", (e) => { window.__tpMove = [e.clientX, e.clientY]; }, true);
      }
    });
    xdotool("mousemove", String(sx), String(sy));
    const client = await poll(evaluate, () => window.__tpMove, 5000, []);
    offset = { x: sx - client[0], y: sy - client[1] };
    return offset;
  }

  const session = {
    name: "webkit", touch: false, problems, driver, xDisplay: x.display,
    async open(url = pageUrl) {
      await driver.get(url);
      await evaluate(() => true);  // the error listeners, as early as we can
    },
    evaluate,
    waitFor: (fn, timeoutMs = 10000, ...args) => poll(evaluate, fn, timeoutMs, args),
    colours: () => colours(evaluate),
    async click(clientX, clientY, button = "left") {
      const o = await screenOffset();
      const number = { left: "1", middle: "2", right: "3" }[button];
      xdotool("mousemove", String(Math.round(clientX + o.x)), String(Math.round(clientY + o.y)),
              "mousedown", number, "sleep", "0.05", "mouseup", number);
    },
    async press(key, mods = {}) {
      const held = [mods.ctrl && Key.CONTROL, mods.alt && Key.ALT, mods.shift && Key.SHIFT].filter(Boolean);
      let actions = driver.actions();
      for (const m of held) actions = actions.keyDown(m);
      actions = actions.keyDown(seleniumKey(Key, key)).keyUp(seleniumKey(Key, key));
      for (const m of held.reverse()) actions = actions.keyUp(m);
      await actions.perform();
    },
    keyDown: (key) => driver.actions().keyDown(seleniumKey(Key, key)).perform(),
    keyUp: (key) => driver.actions().keyUp(seleniumKey(Key, key)).perform(),
    // The driver sends no repeats: a real key held in the X server, whose auto-repeat makes them.
    // Keys go to the window under the pointer, so the pointer rests in the page first.
    async holdKey(key, ms) {
      const o = await screenOffset();
      const size = await evaluate(() => [innerWidth, innerHeight]);
      xdotool("mousemove", String(Math.round(o.x + size[0] / 2)), String(Math.round(o.y + size[1] - 2)),
              "keydown", xKeysym(key), "sleep", String(ms / 1000), "keyup", xKeysym(key));
    },
    // WebDriver's computed role and label of every element that can have a role of its own. An
    // element outside the accessibility tree (hidden) has none: the driver answers with an error.
    async countByRole(role, names) {
      const found = [];
      for (const element of await driver.findElements(By.css(kRoleCandidates))) {
        let elementRole;
        try {
          elementRole = await element.getAriaRole();
        } catch (error) {
          if (error.name !== "WebDriverError") throw error;
          continue;
        }
        if (elementRole === role) found.push(await element.getAccessibleName());
      }
      return names.map((name) => found.filter((n) => n === name).length);
    },
    async tap() { throw new Error("WebKitWebDriver cannot send touch"); },
    async touchDown() { throw new Error("WebKitWebDriver cannot send touch"); },
    async resize(width, height) {
      // The window's size minus the page's is what the toolbar takes.
      for (let attempt = 0; attempt < 3; ++attempt) {
        const rect = await driver.manage().window().getRect();
        const inner = await evaluate(() => [innerWidth, innerHeight]);
        if (inner[0] === width && inner[1] === height) break;
        await driver.manage().window().setRect({ x: 0, y: 0, width: rect.width + width - inner[0],
                                                 height: rect.height + height - inner[1] });
        await poll(evaluate, (w, h) => innerWidth === w && innerHeight === h, 3000, [width, height]).catch(() => {});
      }
      await poll(evaluate, (w, h) => innerWidth === w && innerHeight === h, 3000, [width, height]);
      offset = null;
    },
    async reload() {
      await driver.navigate().refresh();
      await evaluate(() => true);
    },
    async close() {
      try {
        await driver.quit();
      } finally {
        stop();
        process.off("exit", stop);
      }
    },
  };
  // The same viewport as the other engines, at the screen's top left corner.
  await driver.get("about:blank");
  await session.resize(kViewport.width, kViewport.height);
  return session;
}

// Starts an engine: "chromium", "firefox" or "webkit" (default $TP_ENGINE, else chromium).
async function start(name = process.env.TP_ENGINE || "chromium", options = {}) {
  if (!kEngines.includes(name)) throw new Error("unknown engine " + name + "; one of " + kEngines.join(", "));
  return name === "webkit" ? startWebKit(options) : startPuppeteer(name);
}

module.exports = { start, engines: kEngines };
