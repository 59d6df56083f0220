// What the audit and the comparison share: the page served over HTTP on the loopback interface
// (nothing else, no compression), the flags of the chromium they start, and one Lighthouse run in a
// chromium of its own.
import fs from "node:fs";
import http from "node:http";
import lighthouse from "lighthouse";
import desktopConfig from "lighthouse/core/config/desktop-config.js";
import * as chromeLauncher from "chrome-launcher";

export const flags = ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                      "--disable-background-networking", "--disable-component-update", "--disable-sync"];

// The file at "/", listening on a free port; the caller closes it.
export function serve(file) {
  const body = fs.readFileSync(file);
  const server = http.createServer((request, response) => {
    if (request.url === "/" || request.url === "/index.html") {
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      response.end(body);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Lighthouse's report (lhr) on `url` with the "desktop" or the mobile preset (the default), the
// categories given or all.
export async function runLighthouse(url, preset, categories) {
  const chrome = await chromeLauncher.launch({ chromePath: process.env.TP_CHROMIUM || "/usr/bin/chromium",
                                               chromeFlags: flags });
  try {
    const options = { port: chrome.port, output: "json", logLevel: "error" };
    if (categories) options.onlyCategories = categories;
    const result = await lighthouse(url, options, preset === "desktop" ? desktopConfig : undefined);
    return result.lhr;
  } finally {
    await chrome.kill();
  }
}
