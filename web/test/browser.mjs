// What the browser tests and the bench share: a static server on
// 127.0.0.1 for the built page, and Debian's Chromium run headless.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, existsSync, statSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const types = {
  ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".json": "application/json", ".svg": "image/svg+xml", ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// Serves `root`, and `extra` (name to file) on top: the art a test puts
// beside the page. `site.root` may be changed: a new build served at the
// same address.
export async function serve(root, extra = new Map()) {
  const site = { extra, root };
  const server = http.createServer((request, reply) => {
    const root = site.root;
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = extra.get(name) ?? path.join(root, path.normalize(name));
    if (!file.startsWith(root) && !extra.has(name) || !existsSync(file) || !statSync(file).isFile()) {
      reply.writeHead(404).end();
      return;
    }
    // As a server that sends the build's gzip files does (scripts/serve.py).
    const type = types[path.extname(file)] ?? "application/octet-stream";
    if (!extra.has(name) && /\bgzip\b/.test(request.headers["accept-encoding"] ?? "") && existsSync(file + ".gz")) {
      reply.writeHead(200, { "Content-Type": type, "Content-Encoding": "gzip", "Vary": "Accept-Encoding" });
      reply.end(readFileSync(file + ".gz"));
      return;
    }
    reply.writeHead(200, { "Content-Type": type });
    reply.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return Object.assign(site, { server, url: `http://127.0.0.1:${server.address().port}/` });
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch { /* try the next */ }
  }
  throw new Error("no Chromium found: install chromium or set CHROMIUM");
}

// `extra`: more Chromium flags; a window size among them is the page's
// viewport (a phone's, with its pixel ratio forced).
export async function launch(extra = []) {
  const args = [
    "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required",
    `--user-data-dir=${mkdtempSync(path.join(os.tmpdir(), "zyran-chromium-"))}`,
  ];
  // Chromium will not start as root with its sandbox; players are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  args.push(...extra);
  const windowed = extra.some((flag) => flag.startsWith("--window-size="));
  return puppeteer.launch({ executablePath: chromiumPath(), args, headless: true,
                            ...(windowed ? { defaultViewport: null } : {}) });
}

// The screen as xterm.js holds it: 25 rows of text, and a cell's colours
// as ANSI palette numbers.
export async function rows(page) {
  return page.evaluate(() => {
    const buffer = window.zyranTerm.buffer.active;
    const out = [];
    for (let y = 0; y < 25; ++y) out.push(buffer.getLine(y).translateToString(true).trimEnd());
    return out;
  });
}

export async function colours(page, row, col) {
  return page.evaluate((y, x) => {
    const cell = window.zyranTerm.buffer.active.getLine(y - 1).getCell(x - 1);
    return [cell.isFgDefault() ? -1 : cell.getFgColor(), cell.isBgDefault() ? -1 : cell.getBgColor()];
  }, row, col);
}

export async function waitRow(page, row, text, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const screen = await rows(page);
    if (screen[row - 1].includes(text)) return screen;
    if (Date.now() > deadline) throw new Error(`row ${row} never showed "${text}"; screen:\n${screen.join("\n")}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Through the start-up to Call: on `tab` as a new player, no
// instructions; the rows of the title screen.
export async function toCall(tab) {
  await waitRow(tab, 10, "Do you want ANSI graphics?");
  await tab.keyboard.press("n");
  const title = await waitRow(tab, 20, "Last Play On:");
  for (const k of ["x", "n"]) {
    await tab.keyboard.press(k);
    await new Promise((resolve) => setTimeout(resolve, 300));
  }
  await waitRow(tab, 23, "Press Any Key");
  await tab.keyboard.press("x");
  await waitRow(tab, 4, "Call:");
  return title;
}
