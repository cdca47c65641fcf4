// The page in headless Chromium: it loads, the title appears as the
// headless host shows it, M/K and Space reach the game, a scripted game
// enters a world and its views match the headless host's, progress
// survives a reload and a closed tab, a failing storage shows the game's
// disk-error screen, the page's icons are the game's, "How to play" opens
// and closes and holds the game and its keys meanwhile, and the line of
// keys names them all.
//
// Run by scripts/web.sh test (CI: .ci/run). Skipped with a message when
// there is no Chromium, except in CI.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import * as h from "./harness.mjs";

const skip = h.skipReason() || false;
if (skip) console.log("# " + skip);

// The README's example of the selection screen, and the first view of
// world 1 with its map.
const selectionScript = "wait 1\nkey Space\nwait 9\nkey K\nwait 1\nshot selection.png\n";
const world1Script = "wait 1\nkey Space\nwait 9\nkey K\nwait 1\nkey Space\nwait 3\nshot world1.png\n" +
                     "key F2\nwait 1\nshot world1_map.png\n";
// The title while it waits for a key (typed out by 8 s, the question at 24 s).
const titleScript = "wait 12\nshot title.png\n";
const questionScript = "wait 12\nkey Space\nwait 3\nshot question.png\n";
// On the selection screen: Return, 2, Return asks for world 2.
const askForTwo = "key Return\nwait 1\ntype 2\nwait 1\nkey Return\nwait 3\nshot asked.png\n";

let server, browser;
const solveScript = skip ? "" : makeSolveScript();

function makeSolveScript() {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "kl-web-solve-")), "solve.txt");
  execFileSync(path.join(h.buildDir, "host", "web_solve_script"), [path.join(h.buildDir, "data"), file],
               { stdio: ["ignore", "ignore", "inherit"], timeout: 120000 });
  return fs.readFileSync(file, "utf8") + "shot after.png\n";
}

before(async () => {
  if (skip) return;
  server = await h.serve({ "world1.txt": world1Script, "solve.txt": solveScript });
  browser = await h.launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

async function assertCanvasShows(page, picture, what) {
  const r = await h.canvasShows(page, picture);
  assert.ok(r.ok, what + ": the canvas is not the headless host's picture: " + r.why);
}

for (const program of ["cga", "ega"]) {
  describe(`play_${program} in the page`, { skip }, () => {
    test("the title appears as the headless host shows it; M/K and Space reach the game; sound starts with the first key", async () => {
      const native = {
        title: h.runNative(`play_${program}`, titleScript).shots["title.png"],
        question: h.runNative(`play_${program}`, questionScript).shots["question.png"],
        selection: h.runNative(`play_${program}`, selectionScript).shots["selection.png"],
        world1: h.runNative(`play_${program}`, world1Script).shots["world1.png"],
      };
      const { context, page, errors } = await h.openPage(browser, server.url + `?program=${program}`);
      try {
        await h.until(page, "kl.state === 'running' && kl.shown > 0");
        assert.equal(await page.evaluate(() => window.kestralunde.audio), null, "no sound before a key");
        await h.whenStill(page);
        await assertCanvasShows(page, native.title.pixels, "the title");

        await page.keyboard.press("Space");
        await h.whenStill(page);
        await assertCanvasShows(page, native.question.pixels, "the question after Space");
        assert.equal(await page.evaluate(() => window.kestralunde.audio.ctx.state), "running");

        await page.keyboard.press("KeyK");
        await h.whenStill(page);
        await assertCanvasShows(page, native.selection.pixels, "the selection screen after K");

        // Space plays world 1: its first view, which stands still while
        // nothing is touched.
        await page.keyboard.press("Space");
        await h.whenStill(page, 2000);
        await assertCanvasShows(page, native.world1.pixels, "world 1 after Space");
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });

    test("a scripted game enters world 1 and its views match the headless host's", async () => {
      const native = h.runNative(`play_${program}`, world1Script).shots;
      const { context, page, errors } =
          await h.openPage(browser, server.url + `?program=${program}&script=/t/world1.txt`);
      try {
        await h.until(page, "kl.state === 'ended'", 60000);
        assert.equal(await page.evaluate(() => window.kestralunde.exitCode), 0);
        for (const name of ["world1.png", "world1_map.png"]) {
          const shot = await h.pageShot(page, name);
          assert.equal(h.differing(shot, native[name].pixels), 0, name + " differs from the headless host's");
        }
        await assertCanvasShows(page, native["world1_map.png"].pixels, "the last picture");
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  });
}

describe("the mouse in the page", { skip }, () => {
  // With the mouse chosen, a click on the picture gives the game the
  // pointer (and is not the game's: a click there would travel); a motion
  // then moves the game's pointer as the same mickeys do in the headless
  // host.
  test("a click locks the pointer to the game and its motion moves the game's pointer", async () => {
    const start = "wait 1\nkey Space\nwait 9\nkey M\nwait 1\nkey Space\nwait 4\n";
    const native = h.runNative("play_cga", start + "shot view.png\nmouse move -20 -8\nwait 1\nshot moved.png\n").shots;
    assert.ok(h.differing(native["view.png"].pixels, native["moved.png"].pixels) > 0, "the pointer moved");
    const { context, page, errors } = await h.openPage(browser, server.url + "?program=cga");
    try {
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      for (const key of ["Space", "KeyM", "Space"]) {
        await page.keyboard.press(key);
        await h.whenStill(page, key === "Space" ? 2000 : 1500);
      }
      await assertCanvasShows(page, native["view.png"].pixels, "world 1 before the click");
      await page.mouse.click(500, 500);
      await h.until(page, "!!document.pointerLockElement", 5000);
      await h.whenStill(page);
      await assertCanvasShows(page, native["view.png"].pixels, "world 1 after the click that took the pointer");
      await page.mouse.move(480, 492);
      await h.whenStill(page);
      await assertCanvasShows(page, native["moved.png"].pixels, "world 1 after the motion");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe("a gamepad in the page", { skip }, () => {
  // The test's own gamepad in the standard layout, in place of the
  // browser's (navigator.getGamepads, before the page loads): A skips the
  // title and starts world 1, B switches to look mode, the stick turns the
  // view there, Start gives up; each picture that does not hang on how
  // long the stick leaned is the headless host's for the same keys.
  test("its buttons are the game's keys and its stick the mouse, through the game's mapping", async () => {
    const start = "wait 12\nkey Space\nwait 3\nshot question.png\n" +
                  "key M\nwait 1\nkey Space\nwait 4\nshot view.png\n";
    const native = h.runNative("play_cga", start + "key Return\nwait 1\nshot look.png\n" +
                                           "key Escape\nwait 2\nshot selection.png\n").shots;
    const context = await browser.newContext({ viewport: { width: 1000, height: 820 } });
    await context.addInitScript(() => {
      const pad = { id: "test gamepad", index: 0, connected: true, mapping: "standard", timestamp: 0,
                    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
                    axes: [0, 0, 0, 0] };
      let plugged = false;
      window.testPad = {
        plug() {
          plugged = true;
          window.dispatchEvent(new Event("gamepadconnected"));
        },
        button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; },
        stick(x, y) { pad.axes[0] = x; pad.axes[1] = y; },
      };
      Object.defineProperty(Navigator.prototype, "getGamepads",
                            { configurable: true, value: () => [plugged ? pad : null, null, null, null] });
    });
    const press = async (page, i) => {
      await page.evaluate(i => window.testPad.button(i, true), i);
      await new Promise(r => setTimeout(r, 150));
      await page.evaluate(i => window.testPad.button(i, false), i);
    };
    const [A, B, START] = [0, 1, 9];
    try {
      const page = await context.newPage();
      const errors = [];
      page.on("pageerror", e => errors.push(String(e)));
      await page.goto(server.url + "?program=cga");
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      await h.whenStill(page);
      await page.evaluate(() => window.testPad.plug());
      await press(page, A);
      await h.whenStill(page);
      await assertCanvasShows(page, native["question.png"].pixels, "the question after A");
      await page.keyboard.press("KeyM");  // the keyboard answers the question
      await h.whenStill(page);
      await press(page, A);
      await h.whenStill(page, 2000);
      await assertCanvasShows(page, native["view.png"].pixels, "world 1 after A");
      await press(page, B);
      await h.whenStill(page);
      await assertCanvasShows(page, native["look.png"].pixels, "look mode after B");
      // The stick to the right for a moment: the view turns.
      await page.evaluate(() => window.testPad.stick(0.8, 0));
      await new Promise(r => setTimeout(r, 400));
      await page.evaluate(() => window.testPad.stick(0, 0));
      await h.whenStill(page);
      const turned = await h.canvasShows(page, native["look.png"].pixels);
      assert.ok(!turned.ok, "the stick turned the view");
      await press(page, START);
      await h.whenStill(page);
      await assertCanvasShows(page, native["selection.png"].pixels, "the selection after Start");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe("bad input in the page", { skip }, () => {
  test("a script that cannot be had or has a bad line ends the program with code 2, said on the page", async () => {
    server.extra["bad.txt"] = "wait 1\nkey Nokey\n";
    const cases = [
      { script: "/t/missing.txt", says: /missing\.txt cannot be read: 404/ },
      { script: "/t/bad.txt", says: /script\.txt:2: .*Nokey/ },
    ];
    for (const c of cases) {
      const { context, page } = await h.openPage(browser, server.url + "?program=cga&script=" + c.script);
      try {
        await h.until(page, "kl.state === 'ended'");
        assert.equal(await page.evaluate(() => window.kestralunde.exitCode), 2, c.script);
        assert.match(await page.evaluate(() => window.kestralunde.lines.join("\n")), c.says);
      } finally {
        await context.close();
      }
    }
  });
});

describe("sound in the page", { skip }, () => {
  // What the page's audio renders is tapped after its gain: the speaker's
  // first tone after Space on the sea (refused) must sound within 40 ms of
  // the moment the game turned it on.
  test("a tone of the speaker sounds within 40 ms", async () => {
    const { context, page, errors } = await h.openPage(browser, server.url + "?program=cga");
    try {
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      for (const key of ["Space", "KeyK", "Space"]) {
        await page.keyboard.press(key);
        await h.whenStill(page);
      }
      await page.evaluate(() => {
        const a = window.kestralunde.audio;
        const tap = a.ctx.createScriptProcessor(256, 1, 1);
        window.tapped = [];
        window.tapFrom = a.ctx.currentTime;
        tap.onaudioprocess = e => {
          const d = e.inputBuffer.getChannelData(0);
          for (let i = 0; i < d.length; ++i)
            if (Math.abs(d[i]) > 0.01) {
              window.tapped.push(e.playbackTime + i / a.ctx.sampleRate);
              break;
            }
          e.outputBuffer.getChannelData(0).fill(0);
        };
        a.gain.connect(tap);
        tap.connect(a.ctx.destination);
        window.keepTap = tap;
      });
      // Up a step at a time until Space finds the sea.
      for (let i = 0; i < 6; ++i) {
        await page.keyboard.press("ArrowUp", { delay: 50 });
        await new Promise(r => setTimeout(r, 500));
        await page.keyboard.press("Space", { delay: 50 });
        await new Promise(r => setTimeout(r, 1000));
        if (await page.evaluate(() => window.kestralunde.soundLog.some(e => e.on && e.ctxNow > window.tapFrom)))
          break;
      }
      const r = await page.evaluate(() => ({ log: window.kestralunde.soundLog, tapped: window.tapped,
                                             from: window.tapFrom }));
      // The first tone after the tap was put in, on the audio's clock.
      const tone = r.log.find(e => e.on && e.ctxNow > r.from);
      assert.ok(tone, "the game sounded a tone: " + JSON.stringify(r.log.slice(-4)) + " from " + r.from);
      const made = tone.ctxNow - (tone.postedMs - tone.atMs) / 1000;
      const heard = r.tapped.find(t => t > made - 0.05);
      assert.ok(heard !== undefined, "the tone was rendered");
      const lag = heard - made;
      console.log(`# the speaker's tone rendered ${(lag * 1000).toFixed(1)} ms after the game made it`);
      assert.ok(lag > -0.006 && lag < 0.040, `lag ${(lag * 1000).toFixed(1)} ms`);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe("progress in the browser's storage", { skip }, () => {
  test("the best world a scripted game saved is there after a reload and in a new tab", async () => {
    const solved = h.runNative("play_cga", solveScript);
    const fresh = h.runNative("play_cga", selectionScript.replace(/shot .*\n/, "") + askForTwo).shots["asked.png"];
    const two = h.runNative("play_cga", selectionScript.replace(/shot .*\n/, "") + askForTwo, { data: solved.data })
                    .shots["asked.png"];
    assert.ok(h.differing(fresh.pixels, two.pixels) > 0, "world 2 can be asked for only once world 1 is solved");

    const context = await browser.newContext({ viewport: { width: 1000, height: 820 } });
    try {
      const page = await context.newPage();
      await page.goto(server.url + "?program=cga&script=/t/solve.txt");
      await h.until(page, "kl.state === 'ended'", 120000);
      assert.equal(h.differing(await h.pageShot(page, "after.png"), solved.shots["after.png"].pixels), 0,
                   "the solved game ends as in the headless host");

      // Played by hand after a reload, and again in a tab of its own. The
      // reload is of the game's own address: one that names a script runs
      // the script again, and ends showing the screen asked for here.
      await page.goto(server.url + "?program=cga");
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      for (const how of ["reload", "new tab"]) {
        let tab = page;
        if (how === "reload") await page.reload();
        else {
          await page.close();
          tab = await context.newPage();
          await tab.goto(server.url + "?program=cga");
        }
        await h.until(tab, "kl.state === 'running' && kl.shown > 0 && !kl.script");
        await h.whenStill(tab);
        await tab.keyboard.press("Space");
        await h.whenStill(tab);
        await tab.keyboard.press("KeyK");
        await h.whenStill(tab);
        await tab.keyboard.press("Enter");
        await h.whenStill(tab, 800);
        await tab.keyboard.press("Digit2");
        await h.whenStill(tab, 800);
        await tab.keyboard.press("Enter");
        await h.whenStill(tab);
        await assertCanvasShows(tab, two.pixels, `world 2 asked for after a ${how}`);
        assert.equal(await tab.evaluate(() => window.kestralunde.state), "running",
                     `the game is played by hand after a ${how}: ${await h.pageSays(tab)}`);
      }
    } finally {
      await context.close();
    }
  });

  test("a storage that refuses the save shows the game's disk-error screen", async () => {
    const failing = h.runNative("play_cga", "fail G.BIN write\n" + solveScript).shots["after.png"];
    const context = await browser.newContext({ viewport: { width: 1000, height: 820 } });
    // The storage is full: every record put into it fails.
    await context.addInitScript(() => {
      IDBObjectStore.prototype.put = function () {
        throw new DOMException("the storage is full", "QuotaExceededError");
      };
    });
    try {
      const page = await context.newPage();
      await page.goto(server.url + "?program=cga&script=/t/solve.txt");
      await h.until(page, "kl.state === 'ended'", 120000);
      assert.equal(h.differing(await h.pageShot(page, "after.png"), failing.pixels), 0,
                   "the disk-error screen, as the headless host shows it for a failed write");
      const lines = await page.evaluate(() => window.kestralunde.lines.join("\n"));
      assert.match(lines, /cannot write.*No space left on device/, "the page says what failed");
    } finally {
      await context.close();
    }
  });
});

describe("the page's icons", { skip }, () => {
  test("are the game's icons as the native build draws them, each of the size it says", async () => {
    const { context, page, errors } = await h.openPage(browser, server.url);
    try {
      const icons = await page.evaluate(() => Promise.all([...document.querySelectorAll("link[rel=icon]")].map(
        async link => {
          const r = await fetch(link.href);
          return { sizes: link.sizes.value, bytes: r.ok ? Array.from(new Uint8Array(await r.arrayBuffer())) : null };
        })));
      const sizes = icons.map(i => i.sizes);
      assert.ok(sizes.includes("32x32") && sizes.includes("any"), "the page names " + sizes.join(" "));
      const theme = path.join(h.buildDir, "icons", "hicolor");
      for (const icon of icons) {
        const drawn = icon.sizes === "any" ? path.join(theme, "scalable", "apps", "kestralunde.svg")
                                           : path.join(theme, icon.sizes, "apps", "kestralunde.png");
        assert.ok(icon.bytes && Buffer.from(icon.bytes).equals(fs.readFileSync(drawn)), icon.sizes + " is not " + drawn);
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe("How to play in the page", { skip }, () => {
  // What the page itself asks for (not its worker, which keeps every file).
  const asks = page => {
    const asked = [];
    page.on("request", r => {
      if (!r.serviceWorker()) asked.push(new URL(r.url()).pathname + new URL(r.url()).search);
    });
    return asked;
  };
  const shown = page => page.evaluate(() => document.getElementById("help").open);

  test("opens with its button and Ctrl+F1, closes with its button, Esc and Ctrl+F1; loads when it first opens; fits a narrow window", async () => {
    const { context, page, errors } = await h.openPage(browser, server.url + "?program=cga", { width: 360, height: 640 });
    try {
      const asked = asks(page);
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      const build = await page.evaluate(() => window.kestralunde.build);
      const ofHelp = () => asked.filter(a => /^\/(help\.html|guide\/)/.test(a));
      assert.deepEqual(ofHelp(), [], "nothing of the panel is loaded before it opens");

      await page.click("#help-open");
      assert.ok(await shown(page), "the button opens it");
      await page.waitForFunction(() => {
        const pictures = [...document.querySelectorAll("#help-body img")];
        return pictures.length > 0 && pictures.every(i => i.complete);
      }, null, { timeout: 10000, polling: 100 });
      const look = await page.evaluate(() => {
        const body = document.getElementById("help-body"), r = document.getElementById("help").getBoundingClientRect();
        return {
          focus: document.getElementById("help").contains(document.activeElement),
          pictures: [...body.querySelectorAll("img")].map(i => ({ src: new URL(i.src).pathname + new URL(i.src).search,
                                                                 width: i.naturalWidth, shownWidth: i.clientWidth })),
          left: r.left, right: r.right, bottom: r.bottom, sideways: body.scrollWidth - body.clientWidth,
          bodyWidth: body.clientWidth, sections: [...body.querySelectorAll("h2")].map(h => h.textContent),
        };
      });
      assert.ok(look.focus, "the focus is in the panel");
      assert.ok(look.sections.length >= 8, "its sections: " + look.sections.join(", "));
      assert.ok(look.pictures.length >= 4);
      for (const p of look.pictures) {
        assert.equal(p.width, 640, p.src + " loaded");
        assert.ok(p.shownWidth > 0 && p.shownWidth <= look.bodyWidth, p.src + " fits the panel");
      }
      assert.deepEqual(ofHelp().sort(), ["/help.html?build=" + build, ...look.pictures.map(p => p.src)].sort(),
                       "the panel and its pictures, each of the page's build");
      assert.ok(look.left >= 0 && look.right <= 360 && look.bottom <= 640, "the panel is inside the window: " +
                JSON.stringify(look));
      assert.equal(look.sideways, 0, "no line is wider than the panel");

      // By the keyboard: it scrolls, Shift+Tab reaches its button above,
      // Return presses it.
      await page.keyboard.press("PageDown");
      await page.waitForFunction(() => document.getElementById("help-body").scrollTop > 0, null,
                                 { timeout: 2000, polling: 50 });  // PageDown scrolls it
      await page.keyboard.press("Shift+Tab");
      assert.equal(await page.evaluate(() => document.activeElement.id), "help-close");

      const ways = [
        ["Return on its button", () => page.keyboard.press("Enter")],
        ["Esc", () => page.keyboard.press("Escape")],
        ["Ctrl+F1", () => page.keyboard.press("Control+F1")],
        ["a click on its button", () => page.click("#help-close")],
      ];
      for (const [how, close] of ways) {
        if (!(await shown(page))) await page.keyboard.press("Control+F1");
        assert.ok(await shown(page), "open");
        await close();
        assert.ok(!(await shown(page)), how + " closes it");
      }
      assert.equal(ofHelp().filter(a => a.startsWith("/help.html")).length, 1, "loaded once");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test("keys typed while it is open do not reach the game, which waits for it and goes on where it was", async () => {
    const native = h.runNative("play_cga", titleScript).shots["title.png"];
    const turned = h.runNative("play_cga", world1Script.replace(/key F2[\s\S]*/, "key F3\nwait 2\nshot turned.png\n"))
                       .shots["turned.png"];
    const world1 = h.runNative("play_cga", world1Script).shots["world1.png"];
    const { context, page, errors } = await h.openPage(browser, server.url + "?program=cga");
    try {
      // Opened while the title types itself out: it stands still, and types
      // on once the panel is closed.
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      await page.keyboard.press("Control+F1");
      const before = await h.canvasPixels(page);
      await new Promise(r => setTimeout(r, 2000));
      assert.equal(h.differing((await h.canvasPixels(page)).pixels, before.pixels), 0, "the title waits");
      await page.keyboard.press("Escape");
      await page.waitForFunction(n => window.kestralunde.shown > n, await page.evaluate(() => window.kestralunde.shown),
                                 { timeout: 3000, polling: 50 });
      await h.whenStill(page);
      await assertCanvasShows(page, native.pixels, "the title, typed out after the panel");

      for (const key of ["Space", "KeyK", "Space"]) {
        await page.keyboard.press(key);
        await h.whenStill(page, key === "Space" ? 2000 : 1500);
      }
      await assertCanvasShows(page, world1.pixels, "world 1");
      // Each of these would change the view: move the pointer, travel,
      // reshape, look, the map, turn about (the game keeps the last key
      // pressed: F3), give up; X is let go after the panel has closed.
      await page.click("#help-open");
      await page.keyboard.down("KeyX");
      for (const key of ["ArrowUp", "ArrowLeft", "KeyZ", "Numpad8", "Space", "F1", "Enter", "F2", "F10", "F3"])
        await page.keyboard.press(key);
      await page.keyboard.press("Escape");  // closes the panel, and gives up no world
      await page.keyboard.up("KeyX");
      assert.ok(!(await shown(page)));
      await h.whenStill(page, 2000);
      await assertCanvasShows(page, world1.pixels, "world 1 after the keys typed in the panel");
      await page.keyboard.press("F3");
      await h.whenStill(page, 2000);
      await assertCanvasShows(page, turned.pixels, "world 1 turned about by F3 once the panel is closed");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe("the line of keys", { skip }, () => {
  // The keys every player needs, and what each control of a game
  // controller gives.
  const keys = ["arrow keys", "Z", "X", "'", "/", "keypad 4 6 8 2", "Space", "Return", "F1", "F2", "F3", "F5", "F6",
                "F7", "F10", "Esc", "M", "K"];
  const controls = [["left stick", /pointer/], ["d-pad", /arrow keys/], ["A", /^Space$/], ["B", /^Return$/],
                    ["X", /^F1$/], ["Y", /^F2$/], ["left shoulder", /turn/], ["right shoulder", /turn/],
                    ["Back", /^F10$/], ["Start", /^Esc$/], ["left stick pressed", /^M\b.*question/],
                    ["right stick pressed", /^K\b.*question/]];

  test("names every key and control of the game, as the table it is made from lists them", async () => {
    const table = JSON.parse(fs.readFileSync(path.join(h.webDir, "keys.json"), "utf8"));
    const { context, page, errors } = await h.openPage(browser, server.url + "?program=cga");
    try {
      const line = await page.evaluate(() => Object.fromEntries(["board", "pad"].map(part => [part,
        [...document.querySelectorAll(`#keys-${part} > span:not(.lead)`)].map(s => ({
          name: s.querySelector("b").textContent, what: s.textContent.slice(s.querySelector("b").textContent.length + 1),
          seen: s.getBoundingClientRect().width > 0,
        }))])));
      // In the table's order, each with its words.
      assert.deepEqual(line.board.map(k => k.name), table.keys.map(k => k.keys));
      table.keys.forEach((k, i) => {
        assert.ok(line.board[i].what.endsWith(k.brief) && line.board[i].what.includes(k.mouse), k.keys);
        assert.ok(line.board[i].seen, k.keys + " is shown");
      });
      assert.deepEqual(line.pad.map(c => c.name), table.controller.map(c => c.control));
      table.controller.forEach((c, i) => assert.equal(line.pad[i].what, c.brief, c.control));

      const named = line.board.map(k => " " + k.name.replaceAll(",", " ") + " ");
      for (const key of keys) assert.ok(named.some(n => n.includes(" " + key + " ")), key + " is in the line");
      assert.match(line.board.find(k => k.name === "F5").what, /CGA/);
      for (const [control, gives] of controls) {
        const item = line.pad.find(c => c.name === control);
        assert.ok(item, control + " is in the line");
        assert.match(item.what, gives, control);
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});
