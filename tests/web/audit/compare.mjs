// Compares pages under Lighthouse's mobile preset, as a change to the page is judged: RUNS rounds,
// each page in turn in a fresh chromium, served as audit.mjs serves the page (127.0.0.1, no
// compression). Prints the medians of the performance score, first contentful paint, total blocking
// time and largest contentful paint, then each run's blocking time and score.
// node compare.mjs RUNS PAGE.html [PAGE.html ...]   (LONG_TASKS=1 also prints each run's long tasks)
import { serve, runLighthouse } from "./serve.mjs";

const runs = Number(process.argv[2]);
const pages = process.argv.slice(3);
if (!(runs > 0) || pages.length === 0) {
  console.error("usage: node compare.mjs RUNS PAGE.html [PAGE.html ...]");
  process.exit(2);
}

async function measure(file) {
  const server = await serve(file);
  try {
    const lhr = await runLighthouse("http://127.0.0.1:" + server.address().port + "/", "mobile", ["performance"]);
    const audits = lhr.audits;
    if (process.env.LONG_TASKS) {
      const tasks = (audits["long-tasks"].details?.items || []).map((t) => [Math.round(t.startTime), Math.round(t.duration)]);
      console.log(file, "long tasks [start, ms]:", JSON.stringify(tasks));
    }
    return { score: Math.round(lhr.categories.performance.score * 100),
             fcp: audits["first-contentful-paint"].numericValue, tbt: audits["total-blocking-time"].numericValue,
             lcp: audits["largest-contentful-paint"].numericValue };
  } finally {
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
