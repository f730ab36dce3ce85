// The page around the game: xterm.js draws the 80x25 screen that the game
// writes (palette included), the raw bytes of its input go to the game
// through a queue it awaits (the game decodes the keys), tones become
// square-wave oscillators, the save file lives in the browser's IndexedDB.
// One tab plays at a time. Everything is served from this folder; nothing
// is fetched from anywhere else.
"use strict";

(function () {
  // The palette comes from the game with its first frame.
  const term = new Terminal({
    cols: 80, rows: 25, scrollback: 0, cursorBlink: false, convertEol: false,
    fontFamily: "'DejaVu Sans Mono', 'Liberation Mono', monospace", fontSize: 16,
    allowProposedApi: true, customGlyphs: true, lineHeight: 1, letterSpacing: 0,
  });
  term.open(document.getElementById("screen"));
  const keysBar = document.getElementById("keys");
  const saves = document.getElementById("saves");

  // A cell's size at a font size, as the renderer makes it: the font's
  // advance and height, each rounded to whole device pixels.
  const ruler = document.createElement("span");
  ruler.setAttribute("aria-hidden", "true");
  ruler.style.cssText = "position: absolute; left: -9999px; top: 0; visibility: hidden; white-space: pre; " +
    "line-height: normal; font-family: " + term.options.fontFamily;
  ruler.textContent = "W".repeat(32);
  document.body.appendChild(ruler);
  function cellAt(size) {
    ruler.style.fontSize = `${size}px`;
    const ratio = window.devicePixelRatio || 1;
    const measured = ruler.getBoundingClientRect();
    return { width: Math.floor((measured.width / 32) * ratio) / ratio, height: Math.ceil(measured.height * ratio) / ratio };
  }

  // The 80x25 screen as large as the window takes it, in whole pixels so
  // the glyphs stay crisp, and clear of the save controls; chosen again
  // whenever the window changes. The window is the document's own client
  // box: on a phone innerWidth grows with whatever overflows it, and each
  // fit would then make the next one larger.
  function fitToWindow(clearOfSaves = false) {
    const view = document.documentElement;
    let width = view.clientWidth, height = view.clientHeight;
    // Below the save controls, when they would stand over the screen.
    const top = clearOfSaves ? Math.ceil(saves.getBoundingClientRect().bottom) + 4 : 0;
    document.body.style.paddingTop = top ? `${top}px` : "";
    document.body.style.boxSizing = "border-box";
    height -= top;
    if (keysBar.classList.contains("shown")) {
      const keys = keysBar.getBoundingClientRect();
      if (getComputedStyle(document.body).flexDirection === "row") width -= keys.width + 8;
      else height -= keys.height + 8;
    }
    const box = () => term.element.querySelector(".xterm-screen") || term.element;
    const fits = (size) => {
      term.options.fontSize = size;
      return box().offsetWidth <= width && box().offsetHeight <= height;
    };
    // Each size tried on the screen lays it out and draws it again, which
    // a slow phone pays for: the sizes are tried on a line of text in the
    // same font instead, with the renderer's rounding of a cell to whole
    // device pixels, and the screen takes the one found (a step smaller
    // where the rounding came out otherwise).
    let low = 6, high = 96;
    while (low < high) {
      const mid = Math.ceil((low + high) / 2);
      const cell = cellAt(mid);
      if (80 * cell.width <= width && 25 * cell.height <= height) low = mid;
      else high = mid - 1;
    }
    while (low > 6 && !fits(low)) --low;
    const a = box().getBoundingClientRect(), b = saves.getBoundingClientRect();
    if (!clearOfSaves && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) fitToWindow(true);
  }
  // A touch screen gets the keys it lacks below the screen.
  if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) {
    keysBar.classList.add("shown");
    document.body.classList.add("touch");
    keysBar.appendChild(saves);
  }
  // How long each fit took, for the bench.
  function fitTimed() {
    const started = performance.now();
    fitToWindow();
    document.body.dataset.fitMs = (performance.now() - started).toFixed(1);
  }
  fitTimed();
  window.addEventListener("resize", fitTimed);
  // The canvas renderer draws the block and line glyphs of the art itself,
  // whole cells without gaps, whatever the font. Art comes only after the
  // first question, so the renderer is fetched once that is on screen,
  // not before it.
  let canvasLoading = false;
  function loadCanvasRenderer() {
    if (canvasLoading) return;
    canvasLoading = true;
    const script = document.createElement("script");
    script.src = "addon-canvas.js";
    script.onerror = keepOffline;
    script.onload = () => {
      keepOffline();
      if (!window.CanvasAddon) return;
      term.loadAddon(new window.CanvasAddon.CanvasAddon());
      // Its cells are whole device pixels: the fit is made again for them.
      fitToWindow();
      document.body.dataset.renderer = "canvas";
    };
    document.head.appendChild(script);
  }
  // Once the first question is on screen and the renderer in, the page's
  // files are kept for playing offline (sw.js). Where service workers cannot run (a page
  // opened from a file, a private window that refuses them) it plays as
  // it is.
  // The manifest (and the icons it names) comes then too, not before the
  // first question.
  function keepOffline() {
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.appendChild(manifest);
    if (!("serviceWorker" in navigator) || !location.protocol.startsWith("http")) return;
    navigator.serviceWorker.register("sw.js").catch(() => {});
  }
  term.focus();
  // For the browser tests, which read the screen from xterm.js's buffer.
  window.zyranTerm = term;
  const status = document.getElementById("status");

  // Input: each onData chunk as its UTF-8 bytes; the game sleeps on a
  // promise until one comes or its wait ends.
  const inputs = [];
  let wake = null;
  const encoder = new TextEncoder();
  function typed(data) {
    wakeAudio();
    inputs.push(encoder.encode(data));
    if (wake) wake();
  }
  term.onData(typed);
  // A focused text field makes Chromium blink its caret twice a second,
  // each blink a whole frame, even with the caret transparent. So xterm.js's
  // hidden field is read-only while no key comes: no caret, no blink. A
  // key, a paste or a composition makes it editable before the browser
  // acts on it (the listener runs first, on the way down), so typing, IME
  // and paste go on as before. Not on a touch screen: a read-only field
  // would close its on-screen keyboard.
  const field = term.textarea;
  const touch = document.body.classList.contains("touch");
  let quietTimer = 0;
  function editable() {
    field.readOnly = false;
    clearTimeout(quietTimer);
    if (!touch) quietTimer = setTimeout(() => { field.readOnly = true; }, 2000);
  }
  for (const type of ["keydown", "compositionstart", "paste", "beforeinput", "pointerdown"])
    document.addEventListener(type, editable, true);
  editable();
  // The touch keys send what a keyboard's keys send; the last one opens
  // the on-screen keyboard.
  for (const button of keysBar.querySelectorAll("button")) {
    button.addEventListener("click", (event) => {
      event.preventDefault();
      if (button.dataset.keyboard) {
        editable();
        term.focus();
      } else {
        typed(button.dataset.send);
      }
    });
  }

  // Sound: one oscillator a tone, on the AudioContext's own clock. The
  // game's clock is performance.now(); getOutputTimestamp ties the two.
  let audio = null;
  let wanted = false;
  function context() {
    if (!audio) audio = new (window.AudioContext || window.webkitAudioContext)();
    return audio;
  }
  function wakeAudio() {
    // Browsers keep a page silent until a key: this is the key.
    if (wanted && audio && audio.state === "suspended") audio.resume();
    if (!audio) context();
  }
  // One tie for a whole run of music, taken at its first tone, so the
  // notes keep their spacing exactly; taken anew after each rest. The
  // output timestamp lags the context's clock by the output latency: a
  // run whose first tone would start before the context can play it is
  // moved later whole, so no note of it is cut short.
  let offset = null;
  function contextTime(ctx, seconds) {
    if (offset === null) {
      // A sleeping context's stamp is stale; its clock goes on from where
      // it stopped once it wakes.
      const stamp = ctx.state === "running" && ctx.getOutputTimestamp ? ctx.getOutputTimestamp() : null;
      offset = stamp && stamp.performanceTime > 0 ? stamp.contextTime - stamp.performanceTime / 1000
                                                  : ctx.currentTime - performance.now() / 1000;
      // A tone set for the context's time has begun by the time it starts:
      // the clock goes on a render quantum or two first, and one just begun
      // leaps by its whole output buffer.
      const earliest = ctx.currentTime + (ctx.currentTime < 0.5 ? 0.1 : 0.02);
      if (seconds + offset < earliest) offset = earliest - seconds;
    }
    return seconds + offset;
  }

  // Storage: /save is IndexedDB, filled before the game starts; the game
  // waits on each store, and a refusal fails its save. Without IndexedDB
  // the game keeps nothing.
  const kept = !!window.indexedDB;
  let storeFailure = "";
  function store() {
    if (!kept) return Promise.resolve(0);
    return new Promise((resolve) => {
      Module.FS.syncfs(false, (error) => {
        if (error) storeFailure = String(error && error.name ? `${error.name}: ${error.message}` : error);
        resolve(error ? 1 : 0);
      });
    });
  }

  function showFailure(text) {
    status.textContent = text;
    status.className = "failure";
  }


  // One tab at a time: a second one would write over the first one's save
  // when it quits. The lock lasts as long as the tab; without Web Locks (an
  // insecure origin) the tabs claim over a BroadcastChannel with the time
  // they opened, the earliest wins, and the one that plays answers later
  // claims. Only the tab that plays may change the save.
  const kInOtherTab = "ZYRAN-47 is open in another tab of this browser. Close that tab, then reload this page to play here.";
  let playing = false;
  // Once the game has ended the tab holds nothing: another may play.
  let letGoOfTheGame = () => {};
  function holdTheGame(play) {
    const start = () => { playing = true; play(); };
    if (navigator.locks) {
      navigator.locks.request("zyran47-game", { ifAvailable: true }, (lock) => {
        if (!lock) return showFailure(kInOtherTab);
        start();
        return new Promise((resolve) => { letGoOfTheGame = resolve; });
      });
      return;
    }
    if (!window.BroadcastChannel) return start();
    const channel = new BroadcastChannel("zyran47-game");
    const mine = { at: performance.timeOrigin + performance.now(), id: Math.random() };
    const before = (a, b) => a.at < b.at || (a.at === b.at && a.id < b.id);
    let state = "claiming";
    letGoOfTheGame = () => { state = "done"; channel.close(); };
    channel.onmessage = ({ data }) => {
      if (!data || state === "lost" || state === "done") return;
      if (data.kind === "playing" || (data.kind === "claim" && state === "claiming" && before(data, mine))) {
        state = "lost";
        channel.close();
        return showFailure(kInOtherTab);
      }
      // A later claim is told who plays, or who claimed first.
      if (data.kind === "claim") channel.postMessage({ kind: state === "playing" ? "playing" : "claim", ...mine });
    };
    channel.postMessage({ kind: "claim", ...mine });
    setTimeout(() => {
      if (state !== "claiming") return;
      state = "playing";
      start();
    }, 300);
  }

  // The game's text for a screen reader: the plain front end's lines, one
  // to each line of the live log (the drawn screen is hidden from it); a
  // prompt's line grows as the player types, and titles the page.
  const logBox = document.getElementById("log");
  let openLine = null;
  function log(text) {
    const lines = text.split("\n");
    lines.forEach((line, i) => {
      const last = i === lines.length - 1;
      if (last && line === "") { openLine = null; return; }
      if (!openLine) {
        openLine = document.createElement("div");
        logBox.appendChild(openLine);
        // A long game keeps only the newest lines.
        while (logBox.childElementCount > 500) logBox.firstElementChild.remove();
      }
      openLine.textContent += line;
      if (last) {
        const prompt = openLine.textContent.trim();
        if (prompt) document.title = `ZYRAN-47: ${prompt.slice(0, 60)}`;
      } else {
        openLine = null;
      }
    });
  }

  // The save controls.
  const kSave = "/save/ZYRAN47.DAT";
  const exists = (name) => { try { Module.FS.stat(name); return true; } catch (e) { return false; } };
  function storeAndReload() {
    store().then((failed) => {
      if (failed) showFailure("zyran47: ZYRAN47.DAT: cannot be stored in this browser: " + storeFailure);
      else location.reload();
    });
  }
  document.getElementById("new-game").addEventListener("click", () => {
    if (!playing) return showFailure(kInOtherTab);
    // Every save put aside is kept: .bad, then .bad.2, .bad.3 ...
    let aside = kSave + ".bad";
    for (let n = 2; exists(aside); ++n) aside = `${kSave}.bad.${n}`;
    const name = aside.slice("/save/".length);
    if (!confirm(`Start a new game? The save that cannot be read is kept as ${name}.`)) return;
    Module.FS.rename(kSave, aside);
    storeAndReload();
  });
  document.getElementById("download-save").addEventListener("click", () => {
    let bytes;
    try { bytes = Module.FS.readFile(kSave); } catch (e) { return showFailure("There is no saved game yet."); }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = "ZYRAN47.DAT";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });
  document.getElementById("load-save").addEventListener("change", async (event) => {
    const file = event.target.files[0];
    event.target.value = "";
    if (!file) return;
    // The playing tab would write over it.
    if (!playing) return showFailure(kInOtherTab + "\nThis file was not loaded.");
    // A huge file is refused unread.
    const kMost = 1 << 20;
    const bytes = new Uint8Array(await file.slice(0, kMost + 1).arrayBuffer());
    // The game's own reader judges the file before it replaces anything.
    const at = Module._malloc(bytes.length || 1);
    Module.HEAPU8.set(bytes, at);
    let report = Module.UTF8ToString(Module._zyran_check_save(at, bytes.length));
    Module._free(at);
    if (!report && file.size > bytes.length) report = `zyran47: ZYRAN47.DAT: too long for a save file (${file.size} bytes)`;
    if (report) return showFailure(report + "\nThis file was not loaded; the saved game is as it was.");
    Module.FS.writeFile(kSave, bytes);
    storeAndReload();
  });

  window.Module = {
    preRun: [function () {
      const FS = Module.FS;
      Module.addRunDependency("tab");
      holdTheGame(() => Module.removeRunDependency("tab"));
      FS.mkdir("/save");
      FS.mkdir("/art");
      if (kept) {
        FS.mount(FS.filesystems.IDBFS, {}, "/save");
        Module.addRunDependency("storage");
        FS.syncfs(true, (error) => {
          if (error) showFailure("zyran47: the browser's storage cannot be read: " + error);
          Module.removeRunDependency("storage");
        });
      } else {
        showFailure("This browser keeps no data for this page (a private window, or storage turned off): " +
                    "the game plays, but nothing is kept once the tab closes. Download the save to keep it.");
        document.body.dataset.unkept = "yes";
      }
      // The optional art: art.json, written by make web, names the files
      // it put beside the page, so nothing is asked for that is not there.
      // Both are cached as the rest of a build is (the page preloads the
      // list).
      Module.addRunDependency("art");
      fetch("art.json")
        .then((reply) => (reply.ok ? reply.json() : []))
        .then((names) => Promise.all(names.map(async (name) => {
          const reply = await fetch(name);
          if (reply.ok) FS.writeFile("/art/" + name, new Uint8Array(await reply.arrayBuffer()));
        })))
        .catch(() => { /* no art: the game says so where it shows art */ })
        .finally(() => Module.removeRunDependency("art"));
    }],
    onRuntimeInitialized() { if (kept) status.textContent = ""; },
    print(text) { console.log(text); },
    printErr(text) { console.warn(text); },

    // Copies the next chunk (or as much of it as fits) to the game's
    // buffer; 0 when the wait ended first.
    zyranNextInput(timeoutMs, buffer, size) {
      const hand = () => {
        if (!inputs.length) return 0;
        const chunk = inputs[0];
        const n = Math.min(chunk.length, size);
        Module.HEAPU8.set(chunk.subarray(0, n), buffer);
        if (n === chunk.length) inputs.shift();
        else inputs[0] = chunk.subarray(n);
        return n;
      };
      if (inputs.length) return Promise.resolve(hand());
      return new Promise((resolve) => {
        let timer = null;
        wake = () => {
          wake = null;
          if (timer !== null) clearTimeout(timer);
          resolve(hand());
        };
        if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
      });
    },
    zyranWrite(text) {
      term.write(text, loadCanvasRenderer);
    },
    zyranStore: store,
    zyranLog: log,
    zyranTone(start, duration, frequency) {
      wanted = true;
      const ctx = context();
      if (ctx.state === "suspended") ctx.resume();
      const when = Math.max(contextTime(ctx, start), 0);
      const oscillator = ctx.createOscillator();
      oscillator.type = "square";
      oscillator.frequency.value = frequency;
      const gain = ctx.createGain();
      gain.gain.value = 0.1;
      oscillator.connect(gain);
      gain.connect(ctx.destination);
      oscillator.start(when);
      oscillator.stop(when + duration);
    },
    zyranAudioRest() {
      wanted = false;
      offset = null;
      if (audio && audio.state === "running") audio.suspend();
    },
    // How the run ended: `how` is "ended", "broken off", "unreadable" (the
    // save could not be read) or "failed", with the game's report.
    zyranFinished(report, how) {
      // A save that cannot be read can be put aside and a new game begun.
      if (how === "unreadable") document.getElementById("new-game").hidden = false;
      if (how === "unreadable" || how === "failed") {
        // What the game could not store is still here to download.
        const keep = how === "failed" && exists(kSave) ? "\nDownload the save to keep this game." : "";
        const why = how === "failed" && storeFailure ? ` (${storeFailure})` : "";
        showFailure(report + why + keep + "\nThe game has stopped. Reload the page to start again.");
        if (keep) document.getElementById("download-save").classList.add("wanted");
      } else {
        status.textContent = (how === "broken off" ? "The game was broken off with Ctrl-C, without saving. "
                                                   : "The game has ended. ") + "Reload the page to start again.";
      }
      // A save that cannot be read stays this tab's to put aside; a game
      // that ended lets another tab play, and this one loads no save over it.
      if (how !== "unreadable") {
        document.getElementById("load-save").disabled = true;
        playing = false;
        letGoOfTheGame();
      }
      status.dataset.ended = "yes";
    },
  };
})();
