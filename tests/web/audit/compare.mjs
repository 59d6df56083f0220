// Compares pages under Lighthouse's mobile preset, as a change to the page is judged: RUNS rounds,
// each page in turn in a fresh chromium, served as audit.mjs serves the page (127.0.0.1, no
// compression). Prints the medians of the performance score, first contentful paint, total blocking
// time and largest contentful paint, then each run's blocking time and score.
// node compare.mjs RUNS PAGE.html [PAGE.html ...]   (LONG_TASKS=1 also prints each run's long tasks)
import lighthouse from "lighthouse";
import * as chromeLauncher from "chrome-launcher";
import http from "node:http";
import fs from "node:fs";

const runs = Number(process.argv[2]);
const pages = process.argv.slice(3);
if (!(runs > 0) || pages.length === 0) {
  console.error("usage: node compare.mjs RUNS PAGE.html [PAGE.html ...]");
  process.exit(2);
}
const flags = ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync"];

async function measure(file) {
  const body = fs.readFileSync(file);
  const server = http.createServer((request, response) => {
    if (request.url === "/") {
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      response.end(body);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const chrome = await chromeLauncher.launch({ chromePath: process.env.TP_CHROMIUM || "/usr/bin/chromium",
                                               chromeFlags: flags });
  try {
    const { lhr } = await lighthouse("http://127.0.0.1:" + server.address().port + "/",
                                     { port: chrome.port, output: "json", logLevel: "error",
                                       onlyCategories: ["performance"] });
    const audits = lhr.audits;
    if (process.env.LONG_TASKS) {
      const tasks = (audits["long-tasks"].details?.items || []).map((t) => [Math.round(t.startTime), Math.round(t.duration)]);
      console.log(file, "long tasks [start, ms]:", JSON.stringify(tasks));
    }
    return { score: Math.round(lhr.categories.performance.score * 100),
             fcp: audits["first-contentful-paint"].numericValue, tbt: audits["total-blocking-time"].numericValue,
             lcp: audits["largest-contentful-paint"].numericValue };
  } finally {
    await chrome.kill();
    server.close();
  }
}

const results = new Map(pages.map((page) => [page, []]));
for (let round = 0; round < runs; ++round) {
  for (const page of pages) results.get(page).push(await measure(page));
}
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
for (const [page, list] of results) {
  const of = (key) => median(list.map((r) => r[key]));
  console.log(`${page}: performance ${of("score")}, FCP ${of("fcp").toFixed(0)} ms, TBT ${of("tbt").toFixed(0)} ms,` +
              ` LCP ${of("lcp").toFixed(0)} ms (medians of ${list.length}); TBT ${list.map((r) => r.tbt.toFixed(0)).join(" ")};` +
              ` performance ${list.map((r) => r.score).join(" ")}`);
}
