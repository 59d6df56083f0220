// Starts Debian's chromium headless for the browser tests and the measurement, offline and with a
// fresh profile, and opens the page. Shared by web.test.js and measure.js.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const root = path.resolve(__dirname, "..", "..");
const pagePath = process.env.TP_WEB_PAGE || path.join(root, "build-web", "site", "index.html");
const pageUrl = "file://" + pagePath;

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tp-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.TP_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile],
    defaultViewport: { width: 800, height: 600, hasTouch: true },
  });
  browser.profile = profile;  // for a caller that ends the browser itself
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens the page (or `url`) in a new tab, collecting page errors and console errors into `problems`.
async function open(browser, problems, url = pageUrl) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => problems.push("page error: " + error.message));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push("console error: " + message.text());
  });
  page.on("requestfailed", (request) => problems.push("request failed: " + request.url()));
  await page.goto(url);
  return page;
}

module.exports = { launch, open, pagePath, pageUrl, root };
