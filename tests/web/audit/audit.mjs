// Audits the page as Lighthouse and axe-core see it: Lighthouse's categories with the desktop and the
// mobile presets (the page served from 127.0.0.1, as a school's server would serve it), and axe-core on
// the table, the element screen and the end screen. Prints a Markdown table and every failing audit.
// node audit.mjs [--write]   (the page build-web/site/index.html, or $TP_WEB_PAGE; tests/web/node_modules
// must be installed; --write also records the table in docs/performance.md)
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { flags, serve, runLighthouse as lighthouseReport } from "./serve.mjs";

const require = createRequire(import.meta.url);
const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..", "..", "..");
const pageFile = process.env.TP_WEB_PAGE || path.join(root, "build-web", "site", "index.html");
const puppeteer = require(path.join(here, "..", "node_modules", "puppeteer-core"));
const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

async function runLighthouse(url, preset) {
  const lhr = await lighthouseReport(url, preset);
  const scores = {};
  const failing = [];
  for (const [id, category] of Object.entries(lhr.categories)) {
    scores[id] = category.score === null ? null : Math.round(category.score * 100);
    for (const ref of category.auditRefs) {
      const audit = lhr.audits[ref.id];
      if (ref.weight > 0 && audit.score !== null && audit.score < 1) {
        failing.push(`${id}/${ref.id} (${audit.displayValue || audit.score})`);
      }
    }
  }
  return { scores, failing, runtimeError: lhr.runtimeError && lhr.runtimeError.message };
}

async function axeOn(page) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(async () => {
    const r = await window.axe.run(document);
    return r.violations.map((v) => v.id + " (" + v.nodes.length + ")");
  });
  return result;
}

async function runAxe(url) {
  const browser = await puppeteer.launch({ executablePath: process.env.TP_CHROMIUM || "/usr/bin/chromium",
                                           headless: true, args: flags.slice(1),
                                           defaultViewport: { width: 800, height: 600 } });
  try {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.tabelulPeriodic && window.tabelulPeriodic.description &&
                               window.tabelulPeriodic.description.screen === "table", { timeout: 20000 });
    const table = await axeOn(page);
    const fe = await page.evaluate(() => {
      const canvas = document.getElementById("ecran").getBoundingClientRect();
      const cell = window.tabelulPeriodic.description.cells[25].box;
      return { x: canvas.left + (cell[0] + cell[2]) / 2 * canvas.width / 640,
               y: canvas.top + (cell[1] + cell[3]) / 2 * canvas.height / 480 };
    });
    await page.mouse.click(fe.x, fe.y);
    await page.waitForFunction(() => window.tabelulPeriodic.description.screen === "element", { timeout: 20000 });
    const element = await axeOn(page);
    await page.keyboard.press("q");
    await page.waitForFunction(() => window.tabelulPeriodic.ended, { timeout: 20000 });
    const end = await axeOn(page);
    return { table, element, end };
  } finally {
    await browser.close();
  }
}

const server = await serve(pageFile);
const url = `http://127.0.0.1:${server.address().port}/`;
try {
  const rows = [];
  for (const preset of ["desktop", "mobile"]) {
    const r = await runLighthouse(url, preset);
    rows.push([preset, r]);
  }
  const axe = await runAxe(url);
  const lines = ["| Lighthouse 12.2.3 preset | accessibility | best practices | SEO | performance |",
                 "|---|---|---|---|---|"];
  for (const [preset, r] of rows) {
    const s = r.scores;
    lines.push(`| ${preset} | ${s.accessibility} | ${s["best-practices"]} | ${s.seo} | ${s.performance ?? "none"} |`);
  }
  lines.push("");
  for (const [preset, r] of rows) {
    if (r.runtimeError) lines.push(`- ${preset}: runtime error: ${r.runtimeError}`);
    for (const f of r.failing) lines.push(`- ${preset}, not full marks: ${f}`);
  }
  const said = (list) => list.length ? list.join(", ") : "no violation";
  lines.push(`- axe-core ${require("axe-core/package.json").version}: table ${said(axe.table)}; element screen ` +
             `${said(axe.element)}; end screen ${said(axe.end)}`);
  const table = lines.join("\n");
  console.log(table);
  if (process.argv.includes("--write")) {
    const doc = path.join(root, "docs", "performance.md");
    const marker = "<!-- audit table -->";
    const parts = fs.readFileSync(doc, "utf8").split(marker);
    if (parts.length !== 3) throw new Error(doc + " needs two " + marker + " lines");
    const head = `Audited on ${new Date().toISOString().slice(0, 10)}, the page served from 127.0.0.1.`;
    fs.writeFileSync(doc, parts[0] + marker + "\n" + head + "\n\n" + table + "\n" + marker + parts[2]);
    console.log("\nwritten to docs/performance.md");
  }
} finally {
  server.close();
}
