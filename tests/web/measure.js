// Measures the page against the browser budgets and prints a Markdown table: first picture after
// opening the page from disk in a fresh headless chromium and a fresh headless Firefox, and in new tabs
// of one chromium; CPU of all chromium processes while the table waits; the element screen's frame
// period and CPU, running and with its motion stopped; the page's size on disk.
// node measure.js [--write | --first]   (--write also records the table in docs/performance.md; --first
// measures only the first picture against the floor)
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const puppeteer = require("puppeteer-core");
const { launch, open, pagePath, pageUrl, root } = require("./browser.js");

const firefoxPath = process.env.TP_FIREFOX || "/usr/bin/firefox-esr";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const tick = Number(execFileSync("getconf", ["CLK_TCK"]).toString().trim());

// User plus system time of every process of one browser started here (found by its profile folder,
// which no other browser on the machine shares), in seconds.
function browserCpu(profile) {
  let ticks = 0;
  for (const pid of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, "latin1");
      if (!cmdline.includes(profile)) continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "latin1");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch (e) {
      // the process ended meanwhile
    }
  }
  return ticks / tick;
}

async function firstPicture(page) {
  await page.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.firstPicture > 0,
                             { timeout: 20000 });
  return page.evaluate(() => window.tabelulPeriodic.firstPicture);
}

// When the browser put that frame on the screen: its first contentful paint, which it times at the
// frame's presentation. Our page shows nothing before the frame that carries the picture (the page
// stays hidden until it is sized, and the picture is painted in the same task), so its first
// contentful paint is the picture's, as the floor page's is its canvas's.
async function firstPresented(page) {
  await page.waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length > 0,
                             { timeout: 20000 });
  return page.evaluate(() => performance.getEntriesByName("first-contentful-paint")[0].startTime);
}

// Per cent of a core that all processes of a browser showing `url` use while it is idle.
async function idleCpu(url, isProgram) {
  const browser = await launch();
  const problems = [];
  const page = (await browser.pages())[0] || await browser.newPage();
  page.on("pageerror", (error) => problems.push("page error: " + error.message));
  await page.goto(url);
  if (isProgram) await firstPicture(page);
  for (const other of await browser.pages()) {
    if (other !== page) await other.close();  // one tab, as a user would have it
  }
  const processId = browser.process().pid;
  await browser.disconnect();
  await sleep(15000);
  const c0 = browserCpu(browser.profile);
  await sleep(60000);
  const used = (browserCpu(browser.profile) - c0) / 60 * 100;
  process.kill(processId);
  await sleep(1000);
  fs.rmSync(browser.profile, { recursive: true, force: true });
  if (problems.length) throw new Error("the page reported problems: " + problems.join("; "));
  return used;
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Debian's Firefox, headless with a fresh profile, driven over WebDriver BiDi.
async function launchFirefox() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tp-firefox-"));
  const browser = await puppeteer.launch({ browser: "firefox", executablePath: firefoxPath, headless: true,
                                           userDataDir: profile });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// First picture as a user gets it who opens the page from disk: in the first tab of a browser just
// started, each time a new one with a new profile; `runs` loads, in milliseconds.
async function freshFirstPictures(start, runs, problems, url = pageUrl, presented = []) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const browser = await start();
    try {
      const page = (await browser.pages())[0] || await browser.newPage();
      page.on("pageerror", (error) => problems.push("page error: " + error.message));
      await page.goto(url);
      times.push(await firstPicture(page));
      presented.push(await firstPresented(page));
    } finally {
      await browser.close();
    }
  }
  return times;
}

const kFreshRuns = 7;

// WebKit goes through the browser tests' engine layer (engines.js: MiniBrowser, WebKitWebDriver and
// selenium-webdriver in an Xvfb of its own); without that layer it is left out.
function webkitEngine() {
  try {
    require.resolve("selenium-webdriver");
    return require("./engines.js");
  } catch (error) {
    return null;
  }
}

async function freshWebKitFirstPictures(engines, runs, problems) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const session = await engines.start("webkit");
    try {
      await session.open(pageUrl);
      await session.waitFor(() => window.tabelulPeriodic && window.tabelulPeriodic.firstPicture > 0, 20000);
      times.push(await session.evaluate(() => window.tabelulPeriodic.firstPicture));
      problems.push(...session.problems);
    } finally {
      await session.close();
    }
  }
  return times;
}

(async () => {
  const problems = [];
  // First picture: milliseconds from the start of navigation to the first frame on the canvas, by the
  // page's own clock. In fresh browsers first, as a user opening the page has it; beside it the floor
  // of the same browsers on this machine: a page that only fills a canvas at its first animation
  // frame, loaded the same way, in turn with the page.
  const floorDir = fs.mkdtempSync(path.join(os.tmpdir(), "tp-floor-"));  // others may measure too
  const floorUrl = "file://" + path.join(floorDir, "index.html");
  fs.writeFileSync(path.join(floorDir, "index.html"), '<!DOCTYPE html><html><body style="margin:0;background:#000">' +
                   '<canvas id="ecran" width="640" height="480"></canvas><script>window.tabelulPeriodic = {};' +
                   'requestAnimationFrame(function() { document.getElementById("ecran").getContext("2d").fillRect(0, 0, 640, 480);' +
                   ' window.tabelulPeriodic.firstPicture = performance.now(); });</script></body></html>');
  const freshChromium = [], freshFirefox = [], floorChromium = [], floorFirefox = [];
  const shown = { chromium: [], floorChromium: [], firefox: [], floorFirefox: [] };  // presented
  for (let i = 0; i < kFreshRuns; ++i) {
    freshChromium.push(...await freshFirstPictures(launch, 1, problems, pageUrl, shown.chromium));
    floorChromium.push(...await freshFirstPictures(launch, 1, problems, floorUrl, shown.floorChromium));
    freshFirefox.push(...await freshFirstPictures(launchFirefox, 1, problems, pageUrl, shown.firefox));
    floorFirefox.push(...await freshFirstPictures(launchFirefox, 1, problems, floorUrl, shown.floorFirefox));
  }
  const shownRatio = (ours, floor) => (median(shown[ours]) / median(shown[floor])).toFixed(2);
  const shownLine = `on screen (first contentful paint): chromium ${median(shown.chromium).toFixed(0)} ms against ` +
                    `${median(shown.floorChromium).toFixed(0)} ms, ratio ${shownRatio("chromium", "floorChromium")}; ` +
                    `Firefox ${median(shown.firefox).toFixed(0)} ms against ${median(shown.floorFirefox).toFixed(0)} ms, ` +
                    `ratio ${shownRatio("firefox", "floorFirefox")}`;
  fs.rmSync(floorDir, { recursive: true, force: true });
  if (process.argv.includes("--first")) {  // only the first picture against the floor
    const ratio = (ours, floor) => (median(ours) / median(floor)).toFixed(2);
    console.log(`fresh chromium ${median(freshChromium).toFixed(0)} ms, floor ${median(floorChromium).toFixed(0)} ms, ` +
                `ratio ${ratio(freshChromium, floorChromium)}; fresh Firefox ${median(freshFirefox).toFixed(0)} ms, ` +
                `floor ${median(floorFirefox).toFixed(0)} ms, ratio ${ratio(freshFirefox, floorFirefox)} (medians of ${kFreshRuns})`);
    console.log(shownLine);
    return;
  }
  const webkit = webkitEngine();
  const freshWebKit = webkit ? await freshWebKitFirstPictures(webkit, kFreshRuns, problems) : null;
  // Then in new tabs of one browser that has shown the page once.
  const browser = await launch();
  const loads = [];
  for (let i = 0; i < 11; ++i) {
    const page = await open(browser, problems);
    loads.push(await firstPicture(page));
    await page.close();
  }
  loads.shift();

  const page = await open(browser, problems);
  await firstPicture(page);
  // The first picture may be the one the page carries: the program must run before it is clicked.
  await page.waitForFunction(() => window.tabelulPeriodic.frames > 0, { timeout: 20000 });

  // The element screen of element 118 (the most electrons): the program pauses once per frame.
  const box = await page.evaluate(() => {
    const r = document.getElementById("ecran").getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 640 };
  });
  await page.mouse.click(box.left + (17 * 32 + 16) * box.scale, box.top + (7 * 39 + 19) * box.scale);
  await sleep(1000);
  const p0 = await page.evaluate(() => [window.tabelulPeriodic.pauses, performance.now()]);
  const e0 = browserCpu(browser.profile);
  await sleep(5000);
  const e1 = browserCpu(browser.profile);
  const p1 = await page.evaluate(() => [window.tabelulPeriodic.pauses, performance.now()]);
  const period = (p1[1] - p0[1]) / Math.max(1, p1[0] - p0[0]);
  const elementCpu = (e1 - e0) / 5 * 100;
  // The same with its motion stopped: the program waits in its pause.
  await page.evaluate(() => document.getElementById("miscare").click());
  await page.waitForFunction(() => window.tabelulPeriodic.held, { timeout: 5000 });
  await sleep(1000);
  const s0 = browserCpu(browser.profile);
  await sleep(5000);
  const stoppedCpu = (browserCpu(browser.profile) - s0) / 5 * 100;

  // The same on a phone held sideways at a device pixel ratio of 3: every frame is drawn again at
  // the canvas's size in device pixels.
  const phone = await open(browser, problems);
  await phone.setViewport({ width: 915, height: 412, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await phone.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.frames > 0);
  const phoneBox = await phone.evaluate(() => {
    const r = document.getElementById("ecran").getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 640 };
  });
  await phone.mouse.click(phoneBox.left + (17 * 32 + 16) * phoneBox.scale, phoneBox.top + (7 * 39 + 19) * phoneBox.scale);
  await sleep(1000);
  const q0 = await phone.evaluate(() => [window.tabelulPeriodic.pauses, performance.now()]);
  await sleep(5000);
  const q1 = await phone.evaluate(() => [window.tabelulPeriodic.pauses, performance.now(), window.tabelulPeriodic.fineSize]);
  const phonePeriod = (q1[1] - q0[1]) / Math.max(1, q1[0] - q0[0]);
  const phoneCanvas = (q1[2] || [640, 480]).join(" x ");
  await browser.close();
  if (problems.length) throw new Error("the page reported problems: " + problems.join("; "));

  // CPU while the table waits, in a browser of its own with no test client attached (as a user has
  // it): 60 s, after 15 s for the page to settle. The same for a page with only a black canvas
  // shows what chromium itself costs.
  const tableCpu = await idleCpu(pageUrl, true);
  const referenceDir = fs.mkdtempSync(path.join(os.tmpdir(), "tp-black-canvas-"));  // others may measure too
  const reference = path.join(referenceDir, "index.html");
  fs.writeFileSync(reference, '<!DOCTYPE html><html><body style="margin:0;background:#000">' +
                   '<canvas width="640" height="480"></canvas></body></html>');
  const referenceCpu = await idleCpu("file://" + reference, false);
  fs.rmSync(referenceDir, { recursive: true, force: true });

  const size = fs.statSync(pagePath).size;
  const rows = [
    [`first picture from disk, fresh chromium (median of ${kFreshRuns})`, `${median(freshChromium).toFixed(0)} ms`, "≤ 0.4 s", median(freshChromium) <= 400],
    [`first picture from disk, fresh Firefox (median of ${kFreshRuns})`, `${median(freshFirefox).toFixed(0)} ms`, "≤ 0.4 s", median(freshFirefox) <= 400],
    ["first picture, the same, fastest and slowest: chromium; Firefox", `${Math.min(...freshChromium).toFixed(0)}–${Math.max(...freshChromium).toFixed(0)} ms; ` +
     `${Math.min(...freshFirefox).toFixed(0)}–${Math.max(...freshFirefox).toFixed(0)} ms`, "", null],
    ["the browsers' floor: a canvas filled at the first animation frame, fresh chromium; Firefox",
     `${median(floorChromium).toFixed(0)} ms; ${median(floorFirefox).toFixed(0)} ms`, "", null],
    ["first picture, ratio of the medians to the floor: chromium; Firefox",
     `${(median(freshChromium) / median(floorChromium)).toFixed(2)}; ${(median(freshFirefox) / median(floorFirefox)).toFixed(2)}`,
     "≤ 1.5", Math.max(median(freshChromium) / median(floorChromium), median(freshFirefox) / median(floorFirefox)) <= 1.5],
    ["the same frames on the screen (first contentful paint): ours against the floor, chromium; Firefox",
     `${median(shown.chromium).toFixed(0)} against ${median(shown.floorChromium).toFixed(0)} ms, ratio ${shownRatio("chromium", "floorChromium")}; ` +
     `${median(shown.firefox).toFixed(0)} against ${median(shown.floorFirefox).toFixed(0)} ms, ratio ${shownRatio("firefox", "floorFirefox")}`, "", null],
    [`first picture from disk, fresh WebKit (MiniBrowser, median of ${kFreshRuns})`,
     freshWebKit ? `${median(freshWebKit).toFixed(0)} ms (${Math.min(...freshWebKit).toFixed(0)}–${Math.max(...freshWebKit).toFixed(0)})`
                 : "not measured: needs tests/web/engines.js and selenium-webdriver", "", null],
    ["first picture, new tabs of one chromium (median of 10)", `${median(loads).toFixed(0)} ms`, "", null],
    ["CPU while the table waits, all processes of its chromium (60 s)", `${tableCpu.toFixed(2)} % of a core`, "≤ 1 %", tableCpu <= 1],
    ["the same for a page with only a black canvas (chromium's own)", `${referenceCpu.toFixed(2)} % of a core`, "", null],
    ["element screen's frame period, Z = 118 (5 s)", `${period.toFixed(2)} ms`, "≤ 4.3 ms", period <= 4.3],
    ["CPU on the element screen, all processes of its chromium", `${elementCpu.toFixed(0)} % of a core`, "", null],
    ["the same with the motion stopped", `${stoppedCpu.toFixed(1)} % of a core`, "", null],
    [`the same at a device pixel ratio of 3 (915 x 412 phone, canvas ${phoneCanvas})`, `${phonePeriod.toFixed(2)} ms`, "≤ 4.3 ms",
     phonePeriod <= 4.3],
    ["the page on disk (build-web/site/index.html)", `${(size / 1e6).toFixed(3)} MB`, "≤ 1.0 MB", size <= 1e6],
  ];
  const lines = ["| What | Measured | Budget | |", "|---|---|---|---|"];
  for (const row of rows) lines.push(`| ${row[0]} | ${row[1]} | ${row[2]} | ${row[3] === null ? "" : row[3] ? "met" : "MISSED"} |`);
  const table = lines.join("\n");
  console.log(table);

  if (process.argv.includes("--write")) {
    const version = execFileSync("/usr/bin/chromium", ["--version"], { stdio: ["ignore", "pipe", "ignore"] }).toString().trim();
    const firefox = execFileSync(firefoxPath, ["--version"], { stdio: ["ignore", "pipe", "ignore"] }).toString().trim();
    const head = `Measured on ${new Date().toISOString().slice(0, 10)} on a machine with ${os.cpus().length} cores, ` +
                 `headless ${version} and ${firefox}, the page opened from disk.`;
    const doc = path.join(root, "docs", "performance.md");
    let text = fs.readFileSync(doc, "utf8");
    const marker = "<!-- web table -->";
    const parts = text.split(marker);
    if (parts.length !== 3) throw new Error(doc + " needs two " + marker + " lines");
    text = parts[0] + marker + "\n" + head + "\n\n" + table + "\n" + marker + parts[2];
    fs.writeFileSync(doc, text);
    console.log("\nwritten to docs/performance.md");
  }
  if (rows.some((row) => row[3] === false)) process.exitCode = 1;
})().catch((error) => {
  console.error(error);
  process.exit(2);
});
