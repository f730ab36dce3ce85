// The page played in headless Chromium, as a player would: the start-up
// to Call:, a wrong number, HELP and F1, QUIT, a reload that finds the
// saved game, the opening tune's notes, the title art, Ctrl-C, the road to
// the win, one tab at a time.
//
// Usage: node web_test.mjs build-web ansi-samples-folder artefact-folder
import assert from "node:assert/strict";
import { appendFileSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync,
  writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve, launch, rows, colours, waitRow, toCall } from "./browser.mjs";

const [root, samples, artefacts] = process.argv.slice(2).map((p) => path.resolve(p));
mkdirSync(artefacts, { recursive: true });

// Every oscillator the page starts, recorded by wrapping the AudioContext
// from outside the page.
function recordTones() {
  window.__tones = [];
  window.__contexts = [];
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      window.__contexts.push(this);
    }
    createOscillator() {
      const oscillator = super.createOscillator();
      const tone = {};
      const start = oscillator.start.bind(oscillator);
      const stop = oscillator.stop.bind(oscillator);
      oscillator.start = (when) => {
        // What a listener hears: a start in the past starts at once.
        const heard = Math.max(when, this.currentTime);
        Object.assign(tone, { type: oscillator.type, frequency: oscillator.frequency.value, start: when, heard });
        window.__tones.push(tone);
        start(when);
      };
      oscillator.stop = (when) => {
        tone.stop = when;
        stop(when);
      };
      return oscillator;
    }
  };
}

// ZYRAN_STEPS (words, comma-separated): only the steps whose names hold
// one of them, as the page built with Asyncify's assertions is played.
const only = process.env.ZYRAN_STEPS ? process.env.ZYRAN_STEPS.split(",") : null;
const results = [];
async function step(name, body) {
  if (only && !only.some((word) => name.includes(word))) return;
  try {
    await body();
    results.push(`ok   ${name}`);
  } catch (error) {
    results.push(`FAIL ${name}\n${error.stack}`);
  }
}

const site = await serve(root);
const browser = await launch();
// The steps below change what the server gives (art, saves) between loads:
// their pages bypass the service worker; the offline step has its own.
const openPage = browser.newPage.bind(browser);
browser.newPage = async () => {
  const tab = await openPage();
  await tab.setBypassServiceWorker(true);
  return tab;
};
const page = await browser.newPage();
await page.evaluateOnNewDocument(recordTones);
const errors = [];
// With its stack, which names the functions (the assertion build keeps names).
page.on("pageerror", (error) => errors.push(error.stack ?? String(error)));
// Every request that failed or was answered with an error, by name.
const failedRequests = [];
page.on("requestfailed", (request) => failedRequests.push(request.url()));
page.on("response", (reply) => { if (reply.status() >= 400) failedRequests.push(`${reply.status()} ${reply.url()}`); });

const today = new Date();
const date = `${String(today.getMonth() + 1).padStart(2, "0")}-${String(today.getDate()).padStart(2, "0")}-${today.getFullYear()}`;

async function key(k) {
  await page.keyboard.press(k);
}
async function type(text) {
  await page.keyboard.type(text);
}

await step("the start-up to Call:", async () => {
  await page.goto(site.url);
  let screen = await waitRow(page, 10, "Do you want ANSI graphics?");
  assert.equal(screen[9], "         Do you want ANSI graphics?");
  // Red on white: PC red is ANSI 1, the PC's white ANSI 7.
  assert.deepEqual(await colours(page, 10, 10), [1, 7]);
  await key("n");
  screen = await waitRow(page, 20, "Last Play On:");
  assert.equal(screen[19], "                   Last Play On: Never   Sessions So Far: 0");
  await key("x");
  await waitRow(page, 8, "Do you need brief instuctions?");
  await key("n");
  screen = await waitRow(page, 23, "Press Any Key");
  assert.equal(screen[1], "         ZYRAN-47 by Tobin Marsk of Quorbyte Games");
  // Yellow is bright brown: ANSI 11; black on cyan (ANSI 6) for the pause.
  assert.deepEqual(await colours(page, 2, 10), [11, 0]);
  assert.deepEqual(await colours(page, 23, 34), [0, 6]);
  await key("x");
  await waitRow(page, 4, "Call:");
});

await step("the page's words: the live log reads the screens in order, the screen is hidden from a screen reader", async () => {
  const logged = await page.$eval("#log", (e) => [...e.children].map((line) => line.textContent));
  const wanted = ["         Do you want ANSI graphics?", "                   Last Play On: Never   Sessions So Far: 0",
    "Do you need brief instuctions?", "         ZYRAN-47 by Tobin Marsk of Quorbyte Games", "Call:"];
  let at = 0;
  for (const line of wanted) {
    const found = logged.indexOf(line, at);
    assert.ok(found >= at, `"${line}" not in order in the log:\n${logged.join("\n")}`);
    at = found + 1;
  }
  assert.equal(logged[logged.length - 1], "Call:");
  assert.equal(logged.filter((line) => line.includes("Do you want ANSI graphics?")).length, 1);
  assert.ok(!logged.some((line) => /[\x00-\x1f]/.test(line)), "a control character in the log");
  assert.equal(await page.title(), "ZYRAN-47: Call:");
  assert.equal(await page.$eval("#screen", (e) => e.getAttribute("aria-hidden")), "true");
  // What a screen reader is given: the log, and named controls.
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const nodes = [];
  const walk = (node) => { nodes.push(node); (node.children || []).forEach(walk); };
  walk(tree);
  assert.ok(nodes.some((node) => node.role === "log"), "no log in the accessibility tree");
  for (const node of nodes.filter((n) => n.role === "button")) assert.ok(node.name, "a button without a name");
  // The drawn rows are not read out beside the log: the question is one
  // text of the page.
  const texts = nodes.filter((node) => node.role === "StaticText" && (node.name || "").includes("ANSI graphics?"));
  assert.equal(texts.length, 1, JSON.stringify(texts.map((node) => node.name)));
});

await step("the opening tune's notes", async () => {
  const tones = await page.evaluate(() => window.__tones);
  const wanted = [[440, 1 / 3], [466.16, 1 / 6], [466.16, 1 / 6], [466.16, 1 / 6], [466.16, 1], [392, 1 / 3],
    [440, 1 / 6], [349.23, 2 / 3]];
  assert.equal(tones.length, wanted.length, JSON.stringify(tones));
  // As heard, against the terminal build's schedule: every note, the
  // first of the run too, starts on time and lasts its whole length.
  let at = tones[0].heard;
  tones.forEach((tone, i) => {
    const [frequency, length] = wanted[i];
    assert.equal(tone.type, "square");
    assert.ok(Math.abs(tone.frequency - frequency) < 0.01, `note ${i}: ${tone.frequency} Hz`);
    assert.ok(Math.abs(tone.heard - at) < 0.002, `note ${i} starts at ${tone.heard - tones[0].heard}`);
    assert.ok(Math.abs(tone.stop - tone.heard - length * 7 / 8) < 0.002, `note ${i} lasts ${tone.stop - tone.heard}`);
    at += length;
  });
});

await step("the sound sleeps once the music has played out", async () => {
  await page.waitForFunction(() => window.__contexts.length === 1 && window.__contexts[0].state === "suspended",
    { timeout: 8000 });
});

await step("a wrong number", async () => {
  await type("123-4567");
  await key("Enter");
  const screen = await waitRow(page, 23, "Press Any Key");
  assert.equal(screen[3], "Call:  123-4567");
  const answers = ["Da doo dee.. You dialed a wrong number.", "A man says: `Who be dis on de fone?`",
    "A woman says: `Whaya want ya stoopid kids!' and hangs up."];
  assert.ok(answers.includes(screen[19]), screen[19]);
});

await step("blinking text blinks at half a second", async () => {
  await key("x");
  await waitRow(page, 4, "Call:");
  await type("555");
  await key("Enter");
  await waitRow(page, 6, "Invalid number. Use format ###-####");
  const seen = new Set();
  const start = Date.now();
  while (Date.now() - start < 2000) {
    seen.add((await rows(page))[5]);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.deepEqual([...seen].sort(), ["", "Invalid number. Use format ###-####"]);
  // Bright white is ANSI 15.
  assert.deepEqual(await colours(page, 6, 1), [15, 0]);
});

await step("HELP typed and F1", async () => {
  await key("x");
  await waitRow(page, 4, "Call:");
  await type("help");
  await key("Enter");
  await waitRow(page, 4, "Command Summary:");
  await key("x");
  await waitRow(page, 23, "Press Any Key");
  await key("x");
  await waitRow(page, 4, "Call:");
  await key("F1");
  const screen = await waitRow(page, 4, "Command Summary:");
  assert.equal(screen[14], "              Press any key:");
  await key("x");
  await waitRow(page, 23, "Press Any Key");
});

// The hidden field that takes the keys rests read-only (no caret to blink
// and repaint); a key or a paste after that rest is taken as ever.
await step("after a rest the field has no caret, and a key and a paste still come through", async () => {
  await key("x");
  await waitRow(page, 4, "Call:");
  await new Promise((resolve) => setTimeout(resolve, 2500));
  assert.equal(await page.$eval(".xterm-helper-textarea", (e) => e.readOnly), true);
  await type("h");
  await page.evaluate(() => {
    const paste = new ClipboardEvent("paste", { clipboardData: new DataTransfer(), bubbles: true, cancelable: true });
    paste.clipboardData.setData("text/plain", "elp");
    document.querySelector(".xterm-helper-textarea").dispatchEvent(paste);
  });
  await waitRow(page, 4, "Call:  help");
  await key("Enter");
  await waitRow(page, 4, "Command Summary:");
  await key("x");
  await waitRow(page, 23, "Press Any Key");
});

await step("QUIT saves, and a reload finds the save", async () => {
  await key("x");
  await waitRow(page, 4, "Call:");
  await type("QUIT");
  await key("Enter");
  const farewell = await waitRow(page, 4, "Thanks for playing! Your game is saved as ZYRAN47.DAT");
  // The player cannot reach the file: the second line says what they can do.
  assert.equal(farewell[4].trim(), "To start a new game, clear this site's data in your browser.");
  await key("x");
  await page.waitForFunction(() => document.getElementById("status").dataset.ended === "yes");
  assert.match(await page.$eval("#status", (e) => e.textContent), /The game has ended\. Reload the page/);
  // The ended game holds nothing: a second tab plays at once.
  const second = await browser.newPage();
  await second.goto(site.url);
  await waitRow(second, 10, "Do you want ANSI graphics?");
  await second.close();
  await page.reload();
  await waitRow(page, 10, "Do you want ANSI graphics?");
  await key("n");
  const screen = await waitRow(page, 20, "Last Play On:");
  assert.equal(screen[19], `                   Last Play On: ${date}   Sessions So Far: 1`);
});

await step("a save file that cannot be read is reported on the page", async () => {
  const saved = await page.evaluate(() => new Promise((resolve) => {
    const good = window.Module.FS.readFile("/save/ZYRAN47.DAT");
    window.Module.FS.writeFile("/save/ZYRAN47.DAT", '"01-02-1995"\r\nlots\r\n');
    window.Module.FS.syncfs(false, () => resolve(Array.from(good)));
  }));
  await page.reload();
  await waitRow(page, 10, "Do you want ANSI graphics?");
  await key("n");
  await waitRow(page, 20, "Last Play On: 01-02-1995");
  await key("x");
  await page.waitForFunction(() => document.getElementById("status").dataset.ended === "yes");
  assert.match(await page.$eval("#status", (e) => e.textContent),
    /^zyran47: ZYRAN47\.DAT: line 2: the Luna flag is not a number: "lots"/);
  // Put the good save back for the scenes that follow.
  await page.evaluate((bytes) => new Promise((resolve) => {
    window.Module.FS.writeFile("/save/ZYRAN47.DAT", new Uint8Array(bytes));
    window.Module.FS.syncfs(false, resolve);
  }), saved);
  await page.reload();
  await waitRow(page, 10, "Do you want ANSI graphics?");
});

const readSave = (tab, name = "/save/ZYRAN47.DAT") =>
  tab.evaluate((file) => Array.from(window.Module.FS.readFile(file)), name);

await step("an unreadable save can be put aside for a new game; the save downloads and loads", async () => {
  const good = await readSave(page);
  const bad = '"01-02-1995"\r\nlots\r\n';
  await page.evaluate((text) => new Promise((resolve) => {
    window.Module.FS.writeFile("/save/ZYRAN47.DAT", text);
    window.Module.FS.syncfs(false, resolve);
  }), bad);
  await page.reload();
  await waitRow(page, 10, "Do you want ANSI graphics?");
  await key("n");
  await waitRow(page, 20, "Last Play On: 01-02-1995");
  await key("x");
  await page.waitForFunction(() => !document.getElementById("new-game").hidden);
  page.once("dialog", (dialog) => dialog.accept());
  await Promise.all([page.waitForNavigation(), page.click("#new-game")]);
  let title = await toCall(page);
  assert.equal(title[19], "                   Last Play On: Never   Sessions So Far: 0");
  await type("QUIT");
  await key("Enter");
  await waitRow(page, 4, "Thanks for playing!");
  await key("x");
  await page.waitForFunction(() => document.getElementById("status").dataset.ended === "yes");
  await page.reload();
  title = await toCall(page);
  assert.equal(title[19], `                   Last Play On: ${date}   Sessions So Far: 1`);
  assert.equal(Buffer.from(await readSave(page, "/save/ZYRAN47.DAT.bad")).toString(), bad);

  // The download is the file the game wrote, byte for byte.
  const downloaded = await page.evaluate(() => new Promise((resolve) => {
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      HTMLAnchorElement.prototype.click = click;
      fetch(this.href).then((reply) => reply.arrayBuffer()).then((bytes) => resolve(Array.from(new Uint8Array(bytes))));
    };
    document.getElementById("download-save").click();
  }));
  assert.deepEqual(downloaded, await readSave(page));

  // A bad file is refused with the reader's report and changes nothing.
  const before = await readSave(page);
  const badFile = path.join(artefacts, "bad-save.dat");
  writeFileSync(badFile, '"x"\r\n1\r\n');
  await (await page.$("#load-save")).uploadFile(badFile);
  await page.waitForFunction(() => /not loaded/.test(document.getElementById("status").textContent));
  assert.match(await page.$eval("#status", (e) => e.textContent), /ZYRAN47\.DAT: unexpected end of file after 2 items/);
  assert.deepEqual(await readSave(page), before);
  // A good one replaces the save and is played after the reload.
  const goodFile = path.join(artefacts, "good-save.dat");
  writeFileSync(goodFile, Buffer.from(good));
  await Promise.all([page.waitForNavigation(), (await page.$("#load-save")).uploadFile(goodFile)]);
  await waitRow(page, 10, "Do you want ANSI graphics?");
  assert.deepEqual(await readSave(page), good);
});

await step("Ctrl-C ends the run without saving", async () => {
  await page.keyboard.down("Control");
  await key("c");
  await page.keyboard.up("Control");
  await page.waitForFunction(() => document.getElementById("status").dataset.ended === "yes");
  assert.match(await page.$eval("#status", (e) => e.textContent), /Ctrl-C, without saving/);
});

// The page waits in the dialer, at a board's prompts and messages, in the
// chat, at every pause and under the music: a function on the way to one of
// those waits that the build did not instrument would stop the game here.
await step("the road to the win: the dialer, a board, the chat and the ending", async () => {
  // A row that is `text`, or begins with it.
  const somewhere = (text, begins = false) => page.waitForFunction((wanted, prefix) => {
    const buffer = window.zyranTerm.buffer.active;
    for (let y = 0; y < 25; ++y) {
      const row = buffer.getLine(y).translateToString(true).trimEnd();
      if (prefix ? row.startsWith(wanted) : row === wanted) return true;
    }
    return false;
  }, { timeout: 10000 }, text, begins);
  await page.reload();
  await toCall(page);
  await type("263-1100");
  await key("Enter");
  await waitRow(page, 6, "Enter Pirate's Cove access ID:");
  await type("red-deck");
  await key("Enter");
  await waitRow(page, 10, "There are 8 messages.");
  await key("4");
  const message = await waitRow(page, 6, "This is Killer again.");
  const code = message[6].split(" ")[0];
  assert.equal(message[6], `${code} (L.A.Connection)  801457936 (Check this one out majorly!)`);
  await key("l");
  await waitRow(page, 23, "Press Any Key");
  await key("x");
  await waitRow(page, 4, "Call:");
  await type(`320-0000 ${code}`);
  await key("Enter");
  await waitRow(page, 4, "This is L.A. Connection, DDIAL #2 in Los Angeles, Ca USA");
  await waitRow(page, 23, "Press Any Key");
  await key("x");
  await waitRow(page, 4, " /h for help.");
  for (const attempt of ["518", "519"]) {
    await type("/e9989");
    await key("Enter");
    await somewhere("Enter message/code:", true);
    await type("Opus is QUILL");
    await key("Enter");
    await somewhere("Enter 3-digit Operator Code (will not appear):");
    await type(attempt);
    if (attempt === "518") await somewhere(" Incorrect.");
  }
  const won = await waitRow(page, 10, "You messed around with L.A. Connection successfully.", 20000);
  assert.match(won[13], /^ {14}It took you  \d+  sessions\.$/);
  await key("x");
  await page.waitForFunction(() => document.getElementById("status").dataset.ended === "yes");
  assert.match(await page.$eval("#status", (e) => e.textContent), /^The game has ended\./);
  // The game is over: no save is left to go on with.
  assert.equal(await page.evaluate(() => window.Module.FS.analyzePath("/save/ZYRAN47.DAT").exists), false);
  // A screen reader read the same road in the live log, in order; the
  // operator code typed unseen is not in it.
  const logged = await page.$eval("#log", (e) => [...e.children].map((line) => line.textContent));
  let at = 0;
  for (const wanted of ["Call:  263-1100", "Enter Pirate's Cove access ID:", "There are 8 messages.",
    "This is Killer again.", `${code} (L.A.Connection)  801457936 (Check this one out majorly!)`,
    `Call:  320-0000 ${code}`, "This is L.A. Connection, DDIAL #2 in Los Angeles, Ca USA", " Incorrect.",
    "You messed around with L.A. Connection successfully."]) {
    const found = logged.findIndex((line, i) => i >= at && line.includes(wanted));
    assert.ok(found >= 0, `"${wanted}" not in order in the log:\n${logged.slice(at).join("\n")}`);
    at = found + 1;
  }
  assert.ok(!logged.some((line) => line.includes("518")), "the code typed unseen reached the log");
});

await step("without art of the player's, the game's own title art", async () => {
  await page.reload();
  await waitRow(page, 10, "Do you want ANSI graphics?");
  await key("y");
  const screen = await waitRow(page, 20, "- press any key -");
  assert.match(screen[0], /^\u2554\u2550\u2550/);
  await key("x");
  await waitRow(page, 8, "ZYRAN-47");
});

await step("the title art, shown and read back", async () => {
  const sample = path.join(samples, "cl!-al05.ans");
  if (!existsSync(sample)) {
    results.push(`skip the title art: no ${sample}`);
    return;
  }
  // The list make web writes beside the page, naming the art it put there.
  const list = path.join(artefacts, "art.json");
  writeFileSync(list, JSON.stringify(["ZYRANINT.ANS"]));
  site.extra.set("art.json", list);
  site.extra.set("ZYRANINT.ANS", sample);
  await page.reload();
  await waitRow(page, 10, "Do you want ANSI graphics?");
  await key("y");
  await page.waitForFunction(() => {
    const buffer = window.zyranTerm.buffer.active;
    let drawn = 0;
    for (let y = 0; y < 25; ++y) drawn += buffer.getLine(y).translateToString(true).trim() ? 1 : 0;
    return drawn >= 20;
  });
  const screen = await rows(page);
  // CP437 art: block and shade glyphs, not the bytes that stand for them.
  assert.match(screen.join(""), /[\u2580-\u259f]/);
  await page.screenshot({ path: path.join(artefacts, "title-art.png") });
  await key("x");
  await waitRow(page, 8, "ZYRAN-47");
  await waitRow(page, 17, "QuorByte Games");
  await page.screenshot({ path: path.join(artefacts, "title-screen.png") });
  site.extra.clear();
});

await step("a second tab plays nothing while the first is open; a reload after it closes plays", async () => {
  await page.reload();
  await waitRow(page, 10, "Do you want ANSI graphics?");
  const second = await browser.newPage();
  second.on("pageerror", (error) => errors.push(String(error)));
  await second.goto(site.url);
  await second.waitForFunction(() => /open in another tab/.test(document.getElementById("status").textContent));
  // Nothing of the game ran there: no screen was drawn.
  assert.equal((await rows(second)).join("").trim(), "");
  await page.close();
  await second.reload();
  await waitRow(second, 10, "Do you want ANSI graphics?");
  await second.close();
});

// A browser context of its own (its own storage), and a tab in it that
// runs `before` ahead of the page's scripts.
async function freshTab(before, arg) {
  const context = await browser.createBrowserContext();
  const tab = await context.newPage();
  tab.on("pageerror", (error) => errors.push(String(error)));
  if (before) await tab.evaluateOnNewDocument(before, arg);
  return { context, tab };
}
const statusOf = (tab) => tab.$eval("#status", (e) => e.textContent);
const putSave = (tab, text) => tab.evaluate((t) => new Promise((resolve) => {
  window.Module.FS.writeFile("/save/ZYRAN47.DAT", t);
  window.Module.FS.syncfs(false, resolve);
}), text);

await step("every unreadable save put aside is kept, and an upload with more after the save is refused", async () => {
  const { context, tab } = await freshTab();
  await tab.goto(site.url);
  await waitRow(tab, 10, "Do you want ANSI graphics?");
  const bad = ['"01-02-1995"\r\nlots\r\n', ""];
  for (const text of bad) {
    await putSave(tab, text);
    await tab.reload();
    await waitRow(tab, 10, "Do you want ANSI graphics?");
    await tab.keyboard.press("n");
    await waitRow(tab, 20, "Last Play On:");
    await tab.keyboard.press("x");
    await tab.waitForFunction(() => !document.getElementById("new-game").hidden);
    tab.once("dialog", (dialog) => dialog.accept());
    await Promise.all([tab.waitForNavigation(), tab.click("#new-game")]);
    await waitRow(tab, 10, "Do you want ANSI graphics?");
  }
  assert.equal(Buffer.from(await readSave(tab, "/save/ZYRAN47.DAT.bad")).toString(), bad[0]);
  assert.equal(Buffer.from(await readSave(tab, "/save/ZYRAN47.DAT.bad.2")).toString(), bad[1]);
  // A good save with a tail, and one behind a byte-order mark.
  const good = '"Never"\r\n0\r\n0\r\n3\r\n"Welcome: MAILBOX 21"\r\n"||||"\r\n';
  for (const [bytes, report] of [[Buffer.concat([Buffer.from(good), Buffer.alloc(4096)]), /more follows the box code/],
                                 [Buffer.from("\ufeff" + good), /byte-order mark/],
                                 [Buffer.concat([Buffer.from(good), Buffer.alloc(2 << 20)]), /too long for a save file/]]) {
    const file = path.join(artefacts, "offered-save.dat");
    writeFileSync(file, bytes);
    await tab.evaluate(() => { document.getElementById("status").textContent = ""; });
    await (await tab.$("#load-save")).uploadFile(file);
    await tab.waitForFunction(() => /not loaded/.test(document.getElementById("status").textContent));
    assert.match(await statusOf(tab), report);
  }
  await context.close();
});

await step("a store that refuses the save: the page says so, and keeps saying so, and offers the save", async () => {
  const { context, tab } = await freshTab(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.__full) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      return put.apply(this, args);
    };
  });
  await tab.goto(site.url);
  await toCall(tab);
  await tab.evaluate(() => { window.__full = true; });
  await tab.keyboard.type("QUIT");
  await tab.keyboard.press("Enter");
  await tab.waitForFunction(() => document.getElementById("status").dataset.ended === "yes");
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const said = await statusOf(tab);
  assert.match(said, /cannot be stored in this browser/);
  assert.match(said, /QuotaExceededError/);
  assert.match(said, /Download the save/);
  assert.doesNotMatch(said, /The game has ended/);
  assert.ok(!(await rows(tab)).some((row) => row.includes("Your game is saved")));
  assert.ok(await tab.$eval("#download-save", (e) => e.classList.contains("wanted")));
  await context.close();
});

await step("without Web Locks exactly one of two tabs plays, at any gap, and the other cannot load a save", async () => {
  for (const gap of [0, 50, 150, 250]) {
    const { context, tab: first } = await freshTab(() => {
      Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined });
    });
    const second = await context.newPage();
    second.on("pageerror", (error) => errors.push(String(error)));
    await second.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined });
    });
    const opened = [first.goto(site.url)];
    if (gap) await new Promise((resolve) => setTimeout(resolve, gap));
    opened.push(second.goto(site.url));
    await Promise.all(opened);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const plays = [];
    for (const tab of [first, second]) {
      const screen = await rows(tab);
      const told = /open in another tab/.test(await statusOf(tab));
      assert.notEqual(screen[9].includes("Do you want ANSI graphics?"), told, `gap ${gap}: a tab neither plays nor is told`);
      plays.push(!told);
    }
    assert.equal(plays.filter(Boolean).length, 1, `gap ${gap}: ${plays}`);
    const idle = plays[0] ? second : first;
    const file = path.join(artefacts, "other-tab-save.dat");
    writeFileSync(file, '"Never"\r\n0\r\n0\r\n7\r\n"Welcome: MAILBOX 21"\r\n"||||"\r\n');
    await (await idle.$("#load-save")).uploadFile(file);
    await idle.waitForFunction(() => /not loaded/.test(document.getElementById("status").textContent));
    assert.equal(await idle.evaluate(() => { try { window.Module.FS.stat("/save/ZYRAN47.DAT"); return true; }
                                              catch (e) { return false; } }), false);
    await context.close();
  }
});

await step("without IndexedDB the game plays, saying once that nothing is kept", async () => {
  const { context, tab } = await freshTab(() => {
    Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });
  });
  await tab.goto(site.url);
  await toCall(tab);
  assert.match(await statusOf(tab), /nothing is kept once the tab closes/);
  await tab.keyboard.type("QUIT");
  await tab.keyboard.press("Enter");
  await waitRow(tab, 4, "Thanks for playing!");
  await context.close();
});

// The screen at the largest whole font size that fits the window.
async function screenFill(tab) {
  return tab.evaluate(() => {
    const box = document.querySelector("#screen .xterm-screen").getBoundingClientRect();
    return { width: box.width / window.innerWidth, height: box.height / window.innerHeight };
  });
}

await step("the screen fills a large window, and a phone gets keys to tap", async () => {
  const wide = await browser.newPage();
  await wide.setViewport({ width: 1920, height: 1080 });
  await wide.goto(site.url);
  await waitRow(wide, 10, "Do you want ANSI graphics?");
  let fill = await screenFill(wide);
  assert.ok(Math.max(fill.width, fill.height) >= 0.9, JSON.stringify(fill));
  assert.ok(fill.width <= 1 && fill.height <= 1, JSON.stringify(fill));
  assert.equal(await wide.$eval("#keys", (e) => getComputedStyle(e).display), "none");
  await wide.close();

  const phone = await browser.newPage();
  await phone.emulate({ viewport: { width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true },
                        userAgent: await browser.userAgent() });
  await phone.goto(site.url);
  await waitRow(phone, 10, "Do you want ANSI graphics?");
  fill = await screenFill(phone);
  assert.ok(Math.max(fill.width, fill.height) >= 0.9, JSON.stringify(fill));
  assert.notEqual(await phone.$eval("#keys", (e) => getComputedStyle(e).display), "none");
  for (const k of ["n", "x", "n"]) {
    await phone.keyboard.press(k);
    await new Promise((resolve) => setTimeout(resolve, 300));
  }
  await waitRow(phone, 23, "Press Any Key");
  await phone.tap("#keys button:nth-child(4)");  // Up: a key like any at Press Any Key
  await waitRow(phone, 4, "Call:");
  await phone.tap("#keys button:nth-child(1)");  // F1 types HELP and Enter
  await waitRow(phone, 4, "Command Summary:");
  await phone.screenshot({ path: path.join(artefacts, "phone.png") });
  await phone.close();
});

// The screen and the save controls inside the window, the controls clear
// of the screen, and the screen as large as the limiting side allows.
async function layout(tab) {
  return tab.evaluate(() => {
    const view = document.documentElement;
    const rect = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
    const screen = rect(document.querySelector("#screen .xterm-screen"));
    const saves = rect(document.getElementById("saves"));
    return { width: view.clientWidth, height: view.clientHeight, screen, saves,
             font: window.zyranTerm.options.fontSize };
  });
}

function checkLayout(seen, what) {
  const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= seen.width + 0.5 && r.bottom <= seen.height + 0.5;
  assert.ok(inside(seen.screen), `${what}: the screen leaves the window: ${JSON.stringify(seen)}`);
  assert.ok(inside(seen.saves), `${what}: the save controls leave the window: ${JSON.stringify(seen)}`);
  const { screen: a, saves: b } = seen;
  assert.ok(!(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom),
            `${what}: the save controls stand over the screen: ${JSON.stringify(seen)}`);
  const fill = Math.max((a.right - a.left) / seen.width, (a.bottom - a.top) / seen.height);
  assert.ok(fill >= 0.9, `${what}: the screen fills ${fill.toFixed(3)} of the limiting side`);
}

await step("upright and sideways on a phone, and on a large screen: the screen and its controls fit", async () => {
  // Phones as they are: three device pixels to a CSS pixel.
  const sizes = [
    { width: 390, height: 844, isMobile: true, hasTouch: true, isLandscape: false, deviceScaleFactor: 3 },
    { width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true, deviceScaleFactor: 3 },
    { width: 1920, height: 1080 },
  ];
  const fresh = [];
  for (const viewport of sizes) {
    const tab = await browser.newPage();
    await tab.emulate({ viewport, userAgent: await browser.userAgent() });
    await tab.goto(site.url);
    await waitRow(tab, 10, "Do you want ANSI graphics?");
    // As drawn by the canvas renderer, which comes after the first question.
    await tab.waitForFunction(() => document.body.dataset.renderer === "canvas");
    const seen = await layout(tab);
    checkLayout(seen, `${viewport.width}x${viewport.height}`);
    fresh.push(seen.font);
    await tab.close();
  }
  // A rotation and three resizes on one phone end as a fresh load there.
  const tab = await browser.newPage();
  await tab.emulate({ viewport: sizes[0], userAgent: await browser.userAgent() });
  await tab.goto(site.url);
  await waitRow(tab, 10, "Do you want ANSI graphics?");
  await tab.waitForFunction(() => document.body.dataset.renderer === "canvas");
  for (const viewport of [sizes[1], { ...sizes[1], height: 360 }, { ...sizes[1], width: 800 }, sizes[0]]) {
    await tab.setViewport(viewport);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  const after = await layout(tab);
  checkLayout(after, "after a rotation and resizes");
  assert.equal(after.font, fresh[0]);
  await tab.close();
});

await step("after one visit the page plays offline with its save and is installable; a new build takes the next load whole", async () => {
  const own = await launch();
  const home = await serve(root);
  try {
    const tab = await own.newPage();
    tab.on("pageerror", (error) => errors.push(error.stack ?? String(error)));
    const cdp = await tab.target().createCDPSession();
    await tab.goto(home.url);
    await toCall(tab);
    await tab.keyboard.type("QUIT");
    await tab.keyboard.press("Enter");
    await waitRow(tab, 4, "Thanks for playing! Your game is saved as ZYRAN47.DAT");
    // The page's files are kept once the question was on screen; the
    // worker takes the page over.
    await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const buildOf = (t) => t.$eval('meta[name="zyran-build"]', (e) => e.content);
    const first = await buildOf(tab);
    // Offline: no network, and a server that has nothing.
    const nowhere = mkdtempSync(path.join(os.tmpdir(), "zyran-nowhere-"));
    home.root = nowhere;
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1,
                                                         uploadThroughput: -1 });
    await tab.reload();
    const title = await toCall(tab);
    assert.equal(title[19], `                   Last Play On: ${date}   Sessions So Far: 1`);
    assert.equal(await buildOf(tab), first);
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1,
                                                         uploadThroughput: -1 });
    // A new build served where the old one was: its page and worker say
    // so, and its script marks itself.
    const next = mkdtempSync(path.join(os.tmpdir(), "zyran-next-build-"));
    for (const name of readdirSync(root)) copyFileSync(path.join(root, name), path.join(next, name));
    const renamed = (name, from, to) => {
      const file = path.join(next, name);
      writeFileSync(file, readFileSync(file, "utf8").replaceAll(from, to));
      rmSync(file + ".gz", { force: true });
    };
    const second = "0123456789abcdef";
    renamed("index.html", first, second);
    renamed("sw.js", first, second);
    appendFileSync(path.join(next, "page.js"), "\nwindow.zyranNextBuild = true;\n");
    rmSync(path.join(next, "page.js.gz"), { force: true });
    home.root = next;
    // This load is still the old build's; meanwhile the new one is kept.
    await tab.reload();
    await waitRow(tab, 10, "Do you want ANSI graphics?");
    assert.equal(await buildOf(tab), first);
    await tab.waitForFunction((name) => caches.keys().then((keys) => keys.includes(name)),
                              { timeout: 20000, polling: 200 }, `zyran47-${second}`);
    await tab.waitForFunction(() => navigator.serviceWorker.getRegistration().then((r) =>
      r && r.active && !r.installing && !r.waiting), { timeout: 20000, polling: 200 });
    // The old page, though the new build is in force, still gets its own.
    const script = await tab.evaluate(() => fetch("page.js").then((reply) => reply.text()));
    assert.ok(!script.includes("zyranNextBuild"), "the old page got the new build's script");
    await tab.reload();
    await waitRow(tab, 10, "Do you want ANSI graphics?");
    assert.equal(await buildOf(tab), second);
    assert.equal(await tab.evaluate(() => window.zyranNextBuild === true), true);
  } finally {
    await own.close();
    home.server.close();
  }
});

await step("no errors on the page, and no request that failed", async () => {
  assert.deepEqual(errors, []);
  assert.deepEqual(failedRequests, []);
});

await browser.close();
site.server.close();
console.log(results.join("\n"));
const failed = results.filter((r) => r.startsWith("FAIL")).length;
console.log(failed ? `${failed} failed` : `all passed; screenshots in ${artefacts}`);
process.exit(failed ? 1 : 0);
