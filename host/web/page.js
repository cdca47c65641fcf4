// The page's half of the web host (host/web/page.h is the other): the
// canvas, the queue of input events, the speaker through Web Audio, the
// saved folder in the browser's storage, the panel "How to play", and the
// program's options from the page's address. Its state is Module.kl, also
// window.kestralunde for the tests and the curious.
//
// The address takes: ?program=cga|ega (index.html), speed=fast,
// mouse=no, and script=URL (an input script, run in simulated time as
// --headless runs it; its shots are kept in kestralunde.shots); replay.js
// adds replay=URL, watch=ID and record=1.

(function () {
  "use strict";
  const place = document.getElementById("place");
  const canvas = document.getElementById("screen");
  const hint = document.getElementById("hint");
  const messages = document.getElementById("messages");
  const query = new URLSearchParams(location.search);

  // The speaker: a square wave whose changes sound this long after the
  // moment the game made them, which leaves room for them to come in (the
  // host takes them at least every 4 ms while the game computes).
  const kSoundDelay = 0.010;  // seconds
  const kSoundLevel = 0.2;
  const kSoundRamp = 0.001;  // time constant of the gain, against clicks
  const kSoundLog = 512;

  const kl = {
    events: [],
    wake: null,
    state: "loading",
    exitCode: null,
    storageLoaded: false,
    shots: {},
    shown: 0,  // pictures put on the canvas
    sleeps: 0,  // turns given to the browser
    awakeMs: 0,  // time the program ran between them
    wokeAt: 0,
    mouseWanted: false,
    audio: null,
    tone: { at: 0, on: false, hz: 0 },
    soundLog: [],
    lines: [],
    build: Module.build || null,  // the page's build (index.html)
    heldMs: 0,  // how long the panel "How to play" has held the game, before now
    heldSince: null,  // when it opened (performance.now), while it is open
  };
  Module.kl = kl;
  window.kestralunde = kl;

  function push(e) {
    const last = kl.events[kl.events.length - 1];
    if (e.kind === 3 && last && last.kind === 3) {
      last.dx += e.dx;
      last.dy += e.dy;
    } else if (e.kind === 8 && last && last.kind === 8 && last.button === e.button && last.code === e.code) {
      last.dx = e.dx;  // the stick as it is now
      last.dy = e.dy;
    } else if (!(e.kind === 7 && last && last.kind === 7)) {
      kl.events.push(e);
    }
    if (kl.wake) kl.wake();
  }

  // --- lines for the player ----------------------------------------------
  kl.say = function (line) {
    kl.lines.push(line);
    const p = document.createElement("div");
    p.textContent = line;
    messages.appendChild(p);
    while (messages.childNodes.length > 6) messages.removeChild(messages.firstChild);
  };
  Module.print = line => console.log(line);
  Module.printErr = line => {
    console.error(line);
    kl.say(line);
  };
  kl.ended = function (code) {
    kl.state = "ended";
    kl.exitCode = code;
    hint.textContent = "";
    if (kl.watch) kl.say(code === 0 ? "The recording has been played to its end."
                                    : "The recording could not be played (exit code " + code + ").");
    else if (kl.script) kl.say("The script has run (exit code " + code + ").");
    else if (code === 0) kl.say("The game has ended. Reload the page to play again.");
    else kl.say("The game stopped (exit code " + code + ").");
    for (const f of kl.whenEnded || []) f(code);
  };

  // --- the picture ---------------------------------------------------------
  const context = canvas.getContext("2d", { alpha: false });
  let image = null;
  kl.viewSize = function () {
    const r = place.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    return { width: Math.round(r.width * dpr), height: Math.round(r.height * dpr) };
  };
  kl.show = function (pixels, rows, x, y, w, h) {
    if (canvas.width !== 320 || canvas.height !== rows) {
      canvas.width = 320;
      canvas.height = rows;
    }
    if (!image || image.height !== rows) image = context.createImageData(320, rows);
    image.data.set(pixels);
    context.putImageData(image, 0, 0);
    const dpr = window.devicePixelRatio || 1;
    const s = canvas.style;
    s.left = x / dpr + "px";
    s.top = y / dpr + "px";
    s.width = w / dpr + "px";
    s.height = h / dpr + "px";
    kl.shown++;
  };
  window.addEventListener("resize", () => push({ kind: 7 }));
  document.addEventListener("fullscreenchange", () => push({ kind: 7 }));

  kl.keepShot = function (name, pixels) {
    kl.shots[name] = pixels;
  };
  // A kept shot or the canvas, as base64 bytes (0xRRGGBB words, or RGBA).
  function base64(bytes) {
    let s = "";
    for (let i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }
  kl.shotBase64 = name => (kl.shots[name] ? base64(new Uint8Array(kl.shots[name].buffer)) : null);
  kl.canvasBase64 = () => base64(new Uint8Array(context.getImageData(0, 0, canvas.width, canvas.height).data.buffer));

  // --- full screen -----------------------------------------------------------
  kl.toggleFullscreen = function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (place.requestFullscreen) place.requestFullscreen().catch(() => {});
  };
  const fullButton = document.getElementById("full");
  if (fullButton) fullButton.addEventListener("click", () => { startSound(); kl.toggleFullscreen(); });

  // --- sound -----------------------------------------------------------------
  // Browsers allow sound only after the player's first key or click.
  function startSound() {
    if (kl.audio) {
      if (kl.audio.ctx.state === "suspended") kl.audio.ctx.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      const ctx = new Context({ latencyHint: "interactive" });
      const osc = ctx.createOscillator();
      osc.type = "square";
      const gain = ctx.createGain();
      gain.gain.value = 0;
      osc.connect(gain);
      gain.connect(ctx.destination);
      osc.start();
      kl.audio = { ctx, osc, gain, last: 0 };
      if (ctx.state === "suspended") ctx.resume();
      // What sounds now sounds from here on.
      if (kl.tone.on) kl.sound(performance.now(), kl.tone.on, kl.tone.hz);
    } catch (e) {
      kl.say("No sound: " + e);
    }
  }
  kl.startSound = startSound;
  kl.sound = function (atMs, on, hz) {
    kl.tone = { at: atMs, on, hz };
    const a = kl.audio;
    if (!a || kl.heldSince !== null) return;  // held: the tone sounds again when the game goes on
    const now = performance.now();
    const ctxNow = a.ctx.currentTime;
    // Tones near or above half the sample rate are not heard, and would alias.
    const audible = on && hz < a.ctx.sampleRate * 0.45;
    const t = Math.max(ctxNow + (atMs - now) / 1000 + kSoundDelay, ctxNow, a.last);
    a.last = t;
    if (audible) a.osc.frequency.setValueAtTime(hz, t);
    a.gain.gain.setTargetAtTime(audible ? kSoundLevel : 0, t, kSoundRamp);
    kl.soundLog.push({ atMs, postedMs: now, ctxNow, t, on: audible, hz });
    if (kl.soundLog.length > kSoundLog) kl.soundLog.splice(0, kl.soundLog.length - kSoundLog);
  };

  // --- keys --------------------------------------------------------------------
  // Keys go by their position (KeyboardEvent.code); the browser's own keys
  // with the system key (Meta), F11 (full screen) and F12 (its tools) stay
  // the browser's. Alt+Enter, Ctrl+F10 and Ctrl+F1 are the page's own.
  // While "How to play" is open every key is the panel's (Tab, Esc,
  // scrolling), and so is its release; the function keys do nothing there
  // (F5 would load the page again).
  const swallowed = new Set();
  function browsers(e) {
    return e.metaKey || e.code === "F11" || e.code === "F12";
  }
  window.addEventListener("keydown", e => {
    startSound();
    if (browsers(e)) return;
    if (e.ctrlKey && e.code === "F1") {
      e.preventDefault();
      swallowed.add(e.code);
      if (!e.repeat) kl.toggleHelp();
      return;
    }
    if (kl.helpShown()) {
      if (/^F\d+$/.test(e.code)) e.preventDefault();
      swallowed.add(e.code);
      return;
    }
    e.preventDefault();
    if (e.repeat) return;
    if (e.altKey && (e.code === "Enter" || e.code === "NumpadEnter")) {
      swallowed.add(e.code);
      kl.toggleFullscreen();
      return;
    }
    if (e.ctrlKey && e.code === "F10") {
      swallowed.add(e.code);
      if (document.pointerLockElement) document.exitPointerLock();
      return;
    }
    push({ kind: 1, code: e.code });
  });
  window.addEventListener("keyup", e => {
    if (swallowed.delete(e.code)) {
      e.preventDefault();
      return;
    }
    if (browsers(e) || kl.helpShown()) return;
    e.preventDefault();
    push({ kind: 2, code: e.code });
  });
  // Keys and buttons held when the page loses the keyboard come up unseen
  // (the gamepads' are given again as they are when it is back).
  function letGo() {
    push({ kind: 6, code: "all" });
    padLast = null;
  }
  window.addEventListener("blur", letGo);
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) letGo();
  });

  // --- the mouse -----------------------------------------------------------------
  // While the game uses the mouse, a click on the picture gives it the
  // pointer (that click is not the game's); Ctrl+F10 or Esc lets it go.
  const locked = () => document.pointerLockElement === canvas || document.pointerLockElement === place;
  function updateHint() {
    if (kl.state === "ended") return;
    hint.textContent = kl.mouseWanted && !locked()
      ? "Click the picture to give the game the mouse (Ctrl+F10 or Esc lets it go)."
      : "";
  }
  kl.wantMouse = function (on) {
    kl.mouseWanted = on;
    if (!on && locked()) document.exitPointerLock();
    updateHint();
  };
  place.addEventListener("mousedown", e => {
    startSound();
    e.preventDefault();
    if (locked()) {
      const button = e.button === 0 ? 0 : e.button === 2 ? 1 : -1;
      if (button >= 0) push({ kind: 4, button });
    } else if (kl.mouseWanted && place.requestPointerLock) {
      const p = place.requestPointerLock();
      if (p && p.catch) p.catch(() => {});
    }
  });
  document.addEventListener("mouseup", e => {
    if (!locked()) return;
    const button = e.button === 0 ? 0 : e.button === 2 ? 1 : -1;
    if (button >= 0) push({ kind: 5, button });
  });
  document.addEventListener("mousemove", e => {
    if (locked() && (e.movementX || e.movementY)) push({ kind: 3, dx: e.movementX, dy: e.movementY });
  });
  place.addEventListener("contextmenu", e => e.preventDefault());
  document.addEventListener("pointerlockchange", () => {
    if (!locked()) push({ kind: 6, code: "buttons" });
    updateHint();
  });

  // --- gamepads ------------------------------------------------------------------
  // The browser's gamepads are read, not heard: while one is connected, the
  // page's frame loop (requestAnimationFrame) reads the buttons and left
  // stick of those in the standard layout and queues what changed; the
  // game's own mapping (host/controller) makes keys and mouse motion of
  // them, as in the window. No loop runs while none is there.
  let padFrame = 0, padLast = null;
  function readPads() {
    let any = false, buttons = 0, x = 0, y = 0;
    for (const p of (navigator.getGamepads && navigator.getGamepads()) || []) {
      if (!p || p.connected === false || p.mapping !== "standard") continue;
      any = true;
      p.buttons.forEach((b, i) => {
        if (i < 32 && b && b.pressed) buttons |= 1 << i;
      });
      const px = p.axes[0] || 0, py = p.axes[1] || 0;
      if (px * px + py * py > x * x + y * y) x = px, y = py;  // the stick that leans most
    }
    const axis = v => Math.round(Math.max(-1, Math.min(1, v)) * 32767);
    return any ? { buttons: buttons >>> 0, x: axis(x), y: axis(y) } : null;
  }
  function pollPads() {
    padFrame = 0;
    const s = readPads();
    if (s && kl.helpShown()) {
      // The panel's: its buttons are given as they are once it closes.
      padLast = null;
      padFrame = requestAnimationFrame(pollPads);
      return;
    }
    if (!s) {
      if (padLast) push({ kind: 8, code: "gone" });
      padLast = null;
      return;
    }
    if (!padLast || s.buttons !== padLast.buttons || s.x !== padLast.x || s.y !== padLast.y) {
      if (s.buttons & ~(padLast ? padLast.buttons : 0)) startSound();  // a press, as a key starts it
      push({ kind: 8, button: s.buttons | 0, dx: s.x, dy: s.y });
      padLast = s;
    }
    padFrame = requestAnimationFrame(pollPads);
  }
  function watchPads() {
    if (!padFrame) padFrame = requestAnimationFrame(pollPads);
  }
  window.addEventListener("gamepadconnected", watchPads);
  watchPads();  // one there already

  // --- how to play -----------------------------------------------------------------
  // The panel (index.html's dialog) is filled the first time it opens, from
  // the build's help.html, and its pictures load then. While it is open the
  // keys, the mouse and the controllers are the panel's and the game is
  // held: the web host's clock stands (page::held_ms), so the game, its
  // timers and its sound go on from where they were when it closes. A
  // recording watched pauses as its own "pause" pauses it; a script (in
  // simulated time) runs on.
  const help = document.getElementById("help");
  const helpBody = document.getElementById("help-body");
  const byBuild = name => name + (kl.build ? "?build=" + kl.build : "");
  let helpLoading = null, helpPausedReplay = false;
  kl.helpShown = () => !!help && help.open;
  kl.held = () => kl.heldMs + (kl.heldSince === null ? 0 : performance.now() - kl.heldSince);
  function loadHelp() {
    helpLoading = helpLoading || fetch(byBuild("help.html"))
      .then(r => {
        if (!r.ok) throw new Error(r.status + " " + r.statusText);
        return r.text();
      })
      .then(text => {
        helpBody.innerHTML = text;  // the build's own file
        for (const img of helpBody.querySelectorAll("img[data-src]")) img.src = byBuild(img.dataset.src);
      })
      .catch(error => {
        helpLoading = null;  // tried again at the next opening
        helpBody.textContent = "How to play cannot be loaded (" + error.message + "); the guide is docs/guide.md " +
                               "in the game's sources.";
      });
  }
  kl.openHelp = function () {
    if (!help || help.open) return;
    letGo();
    if (locked()) document.exitPointerLock();
    kl.heldSince = performance.now();
    const a = kl.audio;
    if (a) a.gain.gain.setTargetAtTime(0, Math.max(a.ctx.currentTime, a.last), kSoundRamp);
    helpPausedReplay = !!(kl.watch && !kl.watch.paused && !kl.watch.ended && kl.setReplay);
    if (helpPausedReplay) kl.setReplay(true, kl.watch.rate);
    help.showModal();
    helpBody.focus();
    loadHelp();
  };
  kl.closeHelp = function () {
    if (help && help.open) help.close();
  };
  kl.toggleHelp = () => (kl.helpShown() ? kl.closeHelp() : kl.openHelp());
  if (help) {
    document.getElementById("help-open").addEventListener("click", kl.openHelp);
    document.getElementById("help-close").addEventListener("click", kl.closeHelp);
    help.addEventListener("click", e => {
      if (e.target === help) kl.closeHelp();  // the backdrop
    });
    // Closed by its button, Esc or Ctrl+F1: the game goes on, and no
    // button keeps the focus (the keys are the game's).
    help.addEventListener("close", () => {
      if (kl.heldSince !== null) kl.heldMs += performance.now() - kl.heldSince;
      kl.heldSince = null;
      if (document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
      if (kl.tone.on) kl.sound(performance.now(), true, kl.tone.hz);
      if (helpPausedReplay && kl.watch.paused) kl.setReplay(false, kl.watch.rate);
      helpPausedReplay = false;
      if (kl.wake) kl.wake();
    });
  }

  // --- the saved folder in the browser's storage -------------------------------
  // 0 done, 1 the storage is full, 2 it failed.
  function storageCode(error) {
    const name = error && (error.name || (error.target && error.target.error && error.target.error.name));
    return name === "QuotaExceededError" ? 1 : 2;
  }
  kl.persist = function () {
    return new Promise(resolve => {
      try {
        FS.syncfs(false, error => {
          if (error) console.error("kestralunde: the browser's storage refused the saved files:", error);
          resolve(error ? storageCode(error) : 0);
        });
      } catch (error) {
        console.error("kestralunde: no browser storage for the saved files:", error);
        resolve(storageCode(error));
      }
    });
  };

  // --- the program's start -------------------------------------------------------
  Module.arguments = Module.arguments || [];
  if (query.get("speed") === "fast") Module.arguments.push("--speed", "fast");
  if (query.get("mouse") === "no") Module.arguments.push("--no-mouse");
  // A recording to watch (replay.js) is the page's script.
  kl.script = window.klRecordings && window.klRecordings.watching ? null : query.get("script");

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir("/save");
    addRunDependency("kl-storage");
    const done = error => {
      kl.storageLoaded = !error;
      if (error)
        kl.say("This browser's storage cannot be read (" + (error.name || error) +
               "): the game starts from world 1 and cannot keep its progress.");
      removeRunDependency("kl-storage");
    };
    try {
      FS.mount(IDBFS, {}, "/save");
      FS.syncfs(true, done);
    } catch (error) {
      done(error);
    }
  });
  if (kl.script) {
    Module.preRun.push(function () {
      addRunDependency("kl-script");
      // A script that cannot be had is the program's error to report.
      Module.arguments.push("--headless", "/script.txt");
      fetch(kl.script)
        .then(r => {
          if (!r.ok) throw new Error(r.status + " " + r.statusText);
          return r.text();
        })
        .then(text => FS.writeFile("/script.txt", text))
        .catch(error => kl.say("The script " + kl.script + " cannot be read: " + error.message))
        .finally(() => removeRunDependency("kl-script"));
    });
  }
  Module.onRuntimeInitialized = function () {
    kl.state = "running";
    kl.wokeAt = performance.now();
    window.dispatchEvent(new Event("kestralunde-running"));
  };
  Module.onAbort = function (what) {
    kl.state = "ended";
    kl.say("The game stopped: " + what);
  };
})();
