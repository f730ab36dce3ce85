// Measures the web build: the sizes of what a player downloads (raw and
// gzipped), the time from page load to the first question, and Chromium's
// CPU over 10 s with the game waiting at Call:, beside a blank page's.
//
// Usage: node web_bench.mjs build-web [seconds]
import { mkdtempSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { serve, launch, waitRow, toCall } from "./browser.mjs";

const root = path.resolve(process.argv[2]);
const seconds = Number(process.argv[3] ?? 10);

for (const name of readdirSync(root).sort().filter((n) => !n.endsWith(".gz"))) {
  const bytes = readFileSync(path.join(root, name));
  console.log(`${name}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzipped`);
}

// CPU seconds of the browser and every process it started: each thread's
// own time from its scheduler statistics (to the nanosecond; the ticks of
// /proc/PID/stat are too coarse for a page that nearly sleeps), and the
// processes' ticks, which keep the time of threads that have ended.
function cpuTimes(pid) {
  const threads = new Map();
  let ticks = 0;
  const children = (p) => {
    try {
      return readFileSync(`/proc/${p}/task/${p}/children`, "utf8").split(" ").filter(Boolean).map(Number);
    } catch {
      return [];
    }
  };
  const walk = (p) => {
    try {
      const fields = readFileSync(`/proc/${p}/stat`, "utf8").split(") ")[1].split(" ");
      ticks += (Number(fields[11]) + Number(fields[12])) / 100;
      for (const task of readdirSync(`/proc/${p}/task`)) {
        try {
          threads.set(`${p}/${task}`, Number(readFileSync(`/proc/${p}/task/${task}/schedstat`, "utf8").split(" ")[0]) / 1e9);
        } catch { /* gone */ }
      }
    } catch { /* gone */ }
    for (const child of children(p)) walk(child);
  };
  walk(pid);
  return { threads, ticks };
}

async function idleCpu(browser) {
  const pid = browser.process().pid;
  const before = cpuTimes(pid);
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = cpuTimes(pid);
  const elapsed = (Date.now() - start) / 1000;
  // A thread that ended in the window took its own time with it.
  const sum = (times) => [...times.values()].reduce((a, b) => a + b, 0);
  const used = [...before.threads.keys()].every((t) => after.threads.has(t))
    ? sum(after.threads) - sum(before.threads) : after.ticks - before.ticks;
  return (100 * used) / elapsed;
}

// The page's renderer's own memory (its private pages, shared libraries
// apart), in MB: the largest of the renderers, the others being spares.
function rendererMb(pid) {
  let most = 0;
  const walk = (p) => {
    let children = [];
    try {
      children = readFileSync(`/proc/${p}/task/${p}/children`, "utf8").split(" ").filter(Boolean).map(Number);
      if (readFileSync(`/proc/${p}/cmdline`, "utf8").includes("--type=renderer")) {
        const rollup = readFileSync(`/proc/${p}/smaps_rollup`, "utf8");
        let kb = 0;
        for (const field of ["Private_Clean", "Private_Dirty"]) kb += Number(new RegExp(`${field}:\\s+(\\d+)`).exec(rollup)[1]);
        most = Math.max(most, kb);
      }
    } catch { /* gone */ }
    children.forEach(walk);
  };
  walk(pid);
  return most / 1024;
}

const site = await serve(root);
let blank = 0;
let blankMb = 0;
{
  const browser = await launch();
  const page = await browser.newPage();
  await page.goto("about:blank");
  await new Promise((resolve) => setTimeout(resolve, 2000));
  blank = await idleCpu(browser);
  blankMb = rendererMb(browser.process().pid);
  console.log(`blank page: ${blank.toFixed(3)}% of a core over ${seconds} s; its renderer ${blankMb.toFixed(1)} MB`);
  await browser.close();
}
{
  const browser = await launch();
  const page = await browser.newPage();
  // What the page fetched before its first question was on screen.
  // The page fetches the canvas renderer once its first screen is written;
  // held back until the question shows, it counts only if the page waited
  // for it.
  const fetched = [];
  const held = [];
  let asking = false;
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (!asking && request.url().endsWith("/addon-canvas.js")) held.push(request);
    else request.continue();
  });
  page.on("response", (reply) => { if (!asking) fetched.push(new URL(reply.url()).pathname.slice(1) || "index.html"); });
  const loaded = Date.now();
  await page.goto(site.url);
  await waitRow(page, 10, "Do you want ANSI graphics?");
  asking = true;
  for (const request of held) request.continue();
  console.log(`page load to the first question: ${Date.now() - loaded} ms`);
  let total = 0;
  for (const name of fetched) {
    const bytes = readFileSync(path.join(root, name));
    total += gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`fetched before the first question: ${fetched.join(", ")}: ${total} bytes gzipped ` +
              `(goal: at most 174080, 170 KB: ${total <= 174080 ? "met" : "NOT met"})`);
  await toCall(page);
  // The opening tune plays out first: idle means silent too.
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const before = await page.metrics();
  const cpu = await idleCpu(browser);
  const after = await page.metrics();
  console.log(`game waiting at Call:: ${cpu.toFixed(3)}% of a core over ${seconds} s, ${(cpu / blank).toFixed(2)}x the ` +
              `blank page (goal: at most 1.25x: ${cpu <= 1.25 * blank ? "met" : "NOT met"}); the page's own ` +
              `script ran ${((after.ScriptDuration - before.ScriptDuration) * 1000).toFixed(1)} ms and its ` +
              `main thread ${((after.TaskDuration - before.TaskDuration) * 1000).toFixed(1)} ms`);
  const mb = rendererMb(browser.process().pid);
  console.log(`the page's renderer at Call:: ${mb.toFixed(1)} MB, ${(mb / blankMb).toFixed(2)}x the blank page's ` +
              `(goal: at most 3x: ${mb <= 3 * blankMb ? "met" : "NOT met"})`);
  // A window resized (a phone turned) on a slow phone's CPU: how long the
  // screen's fit to it takes.
  const cdp = await page.target().createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  const fits = [];
  for (const [width, height] of [[1280, 800], [412, 915], [915, 412], [800, 600]]) {
    await page.setViewport({ width, height });
    await new Promise((resolve) => setTimeout(resolve, 1500));
    fits.push(Number(await page.evaluate(() => document.body.dataset.fitMs)));
  }
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  const slowest = Math.max(...fits);
  console.log(`a resize's fit at 4x CPU: ${fits.map((ms) => ms.toFixed(0)).join(", ")} ms ` +
              `(goal: at most 150: ${slowest <= 150 ? "met" : "NOT met"})`);
  await browser.close();
}
// On a phone: its window (412x915 CSS pixels) at its pixel ratio (3), which
// sizes the canvas renderer's buffers; the blank page and the page at Call:.
{
  const phone = ["--force-device-scale-factor=3", "--window-size=412,915"];
  let browser = await launch(phone);
  await (await browser.newPage()).goto("about:blank");
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const phoneBlankMb = rendererMb(browser.process().pid);
  await browser.close();
  browser = await launch(phone);
  const page = await browser.newPage();
  await page.goto(site.url);
  await toCall(page);
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const mb = rendererMb(browser.process().pid);
  const canvases = await page.evaluate(() => [...document.querySelectorAll("canvas")].map((c) => `${c.width}x${c.height}`));
  console.log(`on a phone (412x915 at 3x): the page's renderer at Call:: ${mb.toFixed(1)} MB, ` +
              `${(mb / phoneBlankMb).toFixed(2)}x the blank page's ${phoneBlankMb.toFixed(1)} MB ` +
              `(goal: at most 3x: ${mb <= 3 * phoneBlankMb ? "met" : "NOT met"}); canvases ${canvases.join(", ")}`);
  await browser.close();
}
// On a slow phone line, as Chromium's DevTools throttle it: the page's
// first question against its bound (the bytes it fetches at the line's
// pace, and two round trips), beside the same page without its preloads.
const profiles = [
  { name: "Slow 3G", latency: 2000, bytesPerSecond: (500 * 1000 / 8) * 0.8, goal: 1.2 },
  { name: "Fast 3G", latency: 562.5, bytesPerSecond: (1.6 * 1000 * 1000 / 8) * 0.9, goal: 1.5 },
];
const unloaded = path.join(mkdtempSync(path.join(os.tmpdir(), "zyran-bench-")), "index.html");
writeFileSync(unloaded, readFileSync(path.join(root, "index.html"), "utf8").replace(/<link rel="preload"[^>]*>\n?/g, ""));
async function firstQuestion(profile, extra) {
  const browser = await launch();
  const page = await browser.newPage();
  const cdp = await page.target().createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: profile.latency, downloadThroughput: profile.bytesPerSecond,
    uploadThroughput: profile.bytesPerSecond,
  });
  let received = 0;
  let asking = false;
  cdp.on("Network.dataReceived", (event) => { if (!asking) received += event.encodedDataLength; });
  const started = Date.now();
  const site = await serve(root, extra);
  await page.goto(site.url, { timeout: 120000 });
  await waitRow(page, 10, "Do you want ANSI graphics?", 120000);
  asking = true;
  const took = (Date.now() - started) / 1000;
  await browser.close();
  site.server.close();
  return { took, received };
}
// A second visit, on Slow 3G, comes from the page's own kept files.
{
  const profile = profiles[0];
  const browser = await launch();
  const page = await browser.newPage();
  const cdp = await page.target().createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: profile.latency, downloadThroughput: profile.bytesPerSecond,
    uploadThroughput: profile.bytesPerSecond,
  });
  const home = await serve(root);
  let started = Date.now();
  await page.goto(home.url, { timeout: 120000 });
  await waitRow(page, 10, "Do you want ANSI graphics?", 120000);
  const first = (Date.now() - started) / 1000;
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 120000 });
  // The kept files in full before the second visit.
  await page.waitForFunction(() => navigator.serviceWorker.getRegistration().then((r) => r && r.active &&
    !r.installing && !r.waiting), { timeout: 120000, polling: 200 });
  started = Date.now();
  await page.reload({ timeout: 120000 });
  await waitRow(page, 10, "Do you want ANSI graphics?", 120000);
  const second = (Date.now() - started) / 1000;
  console.log(`${profile.name}: the first visit's first question after ${first.toFixed(2)} s, the second's after ` +
              `${second.toFixed(2)} s (goal: at most half: ${second <= first / 2 ? "met" : "NOT met"})`);
  await browser.close();
  home.server.close();
}
for (const profile of profiles) {
  const now = await firstQuestion(profile, new Map());
  const without = await firstQuestion(profile, new Map([["index.html", unloaded]]));
  const bound = now.received / profile.bytesPerSecond + (2 * profile.latency) / 1000;
  const ratio = now.took / bound;
  console.log(`${profile.name}: the first question after ${now.took.toFixed(2)} s (${now.received} bytes); ` +
              `without the preloads ${without.took.toFixed(2)} s; the bound ${bound.toFixed(2)} s: ` +
              `${ratio.toFixed(2)}x (goal: at most ${profile.goal}x: ${ratio <= profile.goal ? "met" : "NOT met"})`);
}
site.server.close();
