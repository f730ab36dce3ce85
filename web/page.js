// The page around the game: xterm.js draws the 80x25 screen, keys go to
// the game through a queue it awaits, tones become square-wave oscillators,
// the save file lives in the browser's IndexedDB. Everything is served from
// this folder; nothing is fetched from anywhere else.
"use strict";

(function () {
  // The PC's sixteen colours in the ANSI order xterm.js uses: ANSI yellow
  // is the PC's brown, and red/blue, cyan/brown trade places as in the
  // terminal front end.
  const theme = {
    background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa", cursorAccent: "#000000",
    black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
    blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
    brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55", brightYellow: "#ffff55",
    brightBlue: "#5555ff", brightMagenta: "#ff55ff", brightCyan: "#55ffff", brightWhite: "#ffffff",
  };
  const term = new Terminal({
    cols: 80, rows: 25, scrollback: 0, theme, cursorBlink: false, convertEol: false,
    fontFamily: "'DejaVu Sans Mono', 'Liberation Mono', monospace", fontSize: 16,
    allowProposedApi: true, customGlyphs: true, lineHeight: 1, letterSpacing: 0,
  });
  term.open(document.getElementById("screen"));
  // The canvas renderer draws the block and line glyphs of the art itself,
  // whole cells without gaps, whatever the font.
  if (window.CanvasAddon) term.loadAddon(new window.CanvasAddon.CanvasAddon());
  term.focus();
  // For the browser tests, which read the screen from xterm.js's buffer.
  window.zyranTerm = term;
  const status = document.getElementById("status");

  // Keys: the game sleeps on a promise until one comes or its wait ends.
  const F1 = 257, F2 = 258, F3 = 259, UP = 260, BREAK = 261, CHUNK_END = 256;
  const whole = {
    "\x1bOP": F1, "\x1b[11~": F1, "\x1bOQ": F2, "\x1b[12~": F2, "\x1bOR": F3, "\x1b[13~": F3,
    "\x1b[A": UP, "\x1bOA": UP, "\x03": BREAK,
  };
  const inputs = [];
  let wake = null;
  const encoder = new TextEncoder();
  term.onData((data) => {
    wakeAudio();
    if (data in whole) {
      inputs.push(whole[data]);
    } else {
      for (const byte of encoder.encode(data)) inputs.push(byte);
      inputs.push(CHUNK_END);
    }
    if (wake) wake();
  });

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
  // notes keep their spacing exactly; taken anew after each rest.
  let offset = null;
  function contextTime(ctx, seconds) {
    if (offset === null) {
      // A sleeping context's stamp is stale; its clock goes on from where
      // it stopped once it wakes.
      const stamp = ctx.state === "running" && ctx.getOutputTimestamp ? ctx.getOutputTimestamp() : null;
      offset = stamp && stamp.performanceTime > 0 ? stamp.contextTime - stamp.performanceTime / 1000
                                                  : ctx.currentTime - performance.now() / 1000;
    }
    return seconds + offset;
  }

  // Storage: /save is IndexedDB, filled before the game starts.
  let syncing = false, again = false;
  function syncStorage() {
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) showFailure("zyran47: ZYRAN47.DAT: cannot be stored in the browser: " + error);
      if (again) { again = false; syncStorage(); }
    });
  }

  function showFailure(text) {
    status.textContent = text;
    status.className = "failure";
  }

  const artNames = [["ZYRANINT.ANS", "zyranint.ans"], ["zyranpc.dat", "ZYRANPC.DAT"], ["zyranla.dat", "ZYRANLA.DAT"]];

  window.Module = {
    preRun: [function () {
      const FS = Module.FS;
      FS.mkdir("/save");
      FS.mount(FS.filesystems.IDBFS, {}, "/save");
      FS.mkdir("/art");
      Module.addRunDependency("storage");
      FS.syncfs(true, (error) => {
        if (error) showFailure("zyran47: the browser's storage cannot be read: " + error);
        Module.removeRunDependency("storage");
      });
      // The optional art, served beside the page in either letter case.
      Module.addRunDependency("art");
      Promise.all(artNames.map(async (names) => {
        for (const name of names) {
          try {
            const reply = await fetch(name, { cache: "no-cache" });
            if (!reply.ok) continue;
            FS.writeFile("/art/" + name, new Uint8Array(await reply.arrayBuffer()));
            return;
          } catch (e) { /* not served: the game says so where it shows art */ }
        }
      })).finally(() => Module.removeRunDependency("art"));
    }],
    onRuntimeInitialized() { status.textContent = ""; },
    print(text) { console.log(text); },
    printErr(text) { console.warn(text); },

    zyranNextInput(timeoutMs) {
      if (inputs.length) return Promise.resolve(inputs.shift());
      return new Promise((resolve) => {
        let timer = null;
        wake = () => {
          wake = null;
          if (timer !== null) clearTimeout(timer);
          resolve(inputs.length ? inputs.shift() : -1);
        };
        if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
      });
    },
    zyranWrite(text) { term.write(text); },
    zyranSyncStorage: syncStorage,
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
    zyranFinished(report, brokenOff) {
      if (report) showFailure(report + "\nThe game has stopped. Reload the page to start again.");
      else status.textContent = (brokenOff ? "The game was broken off with Ctrl-C, without saving. "
                                           : "The game has ended. ") + "Reload the page to start again.";
      status.dataset.ended = "yes";
    },
  };
})();
