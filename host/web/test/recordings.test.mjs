// Recordings in the page, in headless Chromium: a recording made by the
// headless host plays in the page, in real time, to the pictures and the
// end the headless replay gives (whatever the player presses meanwhile);
// a bad one is refused with the program's own line; a game recorded in
// the page replays headless to the page's pictures, and the recording of
// that replay is the page's; a closed tab keeps what was recorded.
//
// Run by scripts/web.sh test, as page.test.mjs is.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import * as h from "./harness.mjs";

const skip = h.skipReason() || false;
// A test that waits on a page that never answers fails after this.
const kTestMs = 180000;

// A run of build/programs/PROGRAM with `args` in a folder of its own that
// holds `files` (name -> text) and a copy of the data folder.
function native(program, files, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "kl-web-rec-"));
  const data = path.join(dir, "data");
  fs.cpSync(path.join(h.buildDir, "data"), data, { recursive: true });
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), text);
  const r = spawnSync(path.join(h.buildDir, "programs", program), [...args, "--data", data],
                      { cwd: dir, encoding: "utf8", timeout: 120000 });
  return { status: r.status, stderr: r.stderr, data,
           text: name => fs.readFileSync(path.join(dir, name), "utf8"),
           picture: name => h.readPng(path.join(dir, name)).pixels };
}

// The headless host's recording of `script`, with its shots.
function nativeRecording(program, script) {
  const r = native(program, { "script.txt": script }, ["--headless", "script.txt", "--record", "rec.txt"]);
  assert.equal(r.status, 0, r.stderr);
  return r.text("rec.txt");
}

// The last picture of a replay of `recording`: a shot at its end.
function finalPicture(program, recording) {
  const r = native(program, { "rec.txt": recording + "shot end.png\n" }, ["--headless", "rec.txt"]);
  assert.equal(r.status, 0, r.stderr);
  return r.picture("end.png");
}

const world1Script = "wait 1\nkey Space\nwait 9\nkey K\nwait 1\nkey Space\nwait 3\nshot world1.png\n" +
                     "key F2\nwait 1\nshot world1_map.png\nwait 0.5\n";

let server, browser, solveRecording, world1Recording;

before(async () => {
  if (skip) return;
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "kl-web-solve-")), "solve.txt");
  execFileSync(path.join(h.buildDir, "host", "web_solve_script"), [path.join(h.buildDir, "data"), file],
               { stdio: ["ignore", "ignore", "inherit"], timeout: 120000 });
  // The solved game, looked at along the way: the first view, the one
  // after the solve.
  const solve = fs.readFileSync(file, "utf8").replace("key Space\n", "key Space\nwait 3\nshot view.png\n") +
                "shot after.png\nwait 2\n";
  solveRecording = nativeRecording("play_cga", solve);
  world1Recording = nativeRecording("play_ega", world1Script);
  server = await h.serve({ "solve.txt": solveRecording, "world1.txt": world1Recording });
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

// The recording the page made, as the program wrote it.
const recordedInPage = page =>
  page.evaluate(() => new TextDecoder().decode(window.kestralunde.recordingBytes()));

const lastTime = recording => recording.trimEnd().split("\n").pop().replace(/^at /, "");

describe("watching a recording in the page", { skip }, () => {
  test("a headless recording plays in real time to the headless replay's pictures and end, the keys aside",
       { timeout: kTestMs }, async () => {
    // The page opens on EGA; the recording is of play_cga, which plays it.
    // record=1 records the replay as well: the recording of a replay is
    // the recording.
    const { context, page, errors } = await h.openPage(browser, server.url + "?replay=/t/solve.txt&record=1");
    try {
      await h.until(page, "kl.state === 'running' && kl.shown > 0 && kl.watch.now > 2");
      assert.equal(await page.title(), "Kestralunde (CGA)");
      // Real time: about a second of PC time a second at first.
      const t0 = await page.evaluate(() => window.kestralunde.watch.now);
      await new Promise(r => setTimeout(r, 1000));
      const t1 = await page.evaluate(() => window.kestralunde.watch.now);
      assert.ok(t1 - t0 > 0.5 && t1 - t0 < 1.6, `1 s of the wall clock played ${t1 - t0} s`);

      // Paused, the replay and its picture stand.
      await page.click("#replay-pause");
      await new Promise(r => setTimeout(r, 300));
      const paused = await page.evaluate(() => ({ now: window.kestralunde.watch.now,
                                                  shown: window.kestralunde.shown }));
      await new Promise(r => setTimeout(r, 700));
      assert.deepEqual(await page.evaluate(() => ({ now: window.kestralunde.watch.now,
                                                    shown: window.kestralunde.shown })), paused);
      assert.equal(await page.textContent("#replay-pause"), "go on");
      await page.click("#replay-pause");

      // How to play pauses it too (Space there is the panel's, not the
      // bar's); closed, the replay goes on.
      await page.keyboard.press("Control+F1");
      await new Promise(r => setTimeout(r, 300));
      const helped = await page.evaluate(() => window.kestralunde.watch.now);
      await page.keyboard.press("Space");
      await new Promise(r => setTimeout(r, 700));
      assert.equal(await page.evaluate(() => window.kestralunde.watch.now), helped, "the replay waits for How to play");
      await page.keyboard.press("Escape");
      await page.waitForFunction(n => window.kestralunde.watch.now > n && !window.kestralunde.watch.paused, helped,
                                 { timeout: 3000, polling: 50 });
      await page.click("#replay button[data-rate='8']");

      // What the player presses is not the game's (Escape would give up
      // the world, F2 show the map, Return and Enter fall into the pointer).
      for (const key of ["Escape", "F2", "Enter", "ArrowLeft", "KeyM"]) {
        await page.keyboard.press(key);
        await new Promise(r => setTimeout(r, 150));
      }
      await page.mouse.click(500, 500);
      const midway = await page.evaluate(() => window.kestralunde.watch);
      assert.ok(midway.now > t1 && midway.now < midway.end, "the replay goes on: " + JSON.stringify(midway));
      const bar = await page.evaluate(() => parseFloat(document.getElementById("replay-done").style.width));
      assert.ok(bar > 0 && bar < 100, "the bar shows how far it has come: " + bar + "%");

      await h.until(page, "kl.state === 'ended'", 60000);
      assert.equal(await page.evaluate(() => window.kestralunde.exitCode), 0, await h.pageSays(page));
      const watch = await page.evaluate(() => window.kestralunde.watch);
      assert.equal(watch.nowText, lastTime(solveRecording), "the replay ends at the recording's last moment");
      assert.match(await page.evaluate(() => window.kestralunde.lines.join("\n")), /played to its end/);
      assert.equal(await page.isVisible("#replay-play"), true, "the page offers to play");
      assert.equal(await page.getAttribute("#replay-play", "href"), "?program=cga");

      const replayed = native("play_cga", { "rec.txt": solveRecording }, ["--headless", "rec.txt"]);
      assert.equal(replayed.status, 0, replayed.stderr);
      for (const name of ["view.png", "after.png"])
        assert.equal(h.differing(await h.pageShot(page, name), replayed.picture(name)), 0,
                     name + " differs from the headless replay's");
      await assertCanvasShows(page, finalPicture("play_cga", solveRecording), "the last picture");
      assert.equal(await recordedInPage(page), solveRecording, "the page's recording of the replay");

      // The solve went to a scratch copy: the page's own progress is as it
      // was, and the next game starts from world 1.
      const hasSave = await page.evaluate(() => Module.FS.readdir("/save").filter(n => !n.startsWith(".")));
      assert.deepEqual(hasSave, [], "the page's saved folder is untouched");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test("a recording chosen as a file, or dropped, is watched", { timeout: kTestMs }, async () => {
    const { context, page, errors } = await h.openPage(browser, server.url + "?program=cga");
    try {
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      const file = { name: "world1.txt", mimeType: "text/plain", buffer: Buffer.from(world1Recording) };
      const watched = was => page.waitForURL(url => url.href !== was && /\?watch=\d+$/.test(url.href));
      await Promise.all([watched(page.url()), page.setInputFiles("#recording-file", file)]);
      await h.until(page, "kl.state === 'running' && !!kl.watch");
      assert.equal(await page.title(), "Kestralunde (EGA)");
      await page.click("#replay button[data-rate='8']");
      await h.until(page, "kl.state === 'ended'", 30000);
      assert.equal(await page.evaluate(() => window.kestralunde.exitCode), 0, await h.pageSays(page));
      await assertCanvasShows(page, finalPicture("play_ega", world1Recording), "the watched file's end");

      // Dropped on the page, the same.
      const drop = await page.evaluateHandle(text => {
        const d = new DataTransfer();
        d.items.add(new File([text], "dropped.txt", { type: "text/plain" }));
        return d;
      }, world1Recording);
      await Promise.all([watched(page.url()), page.dispatchEvent("body", "drop", { dataTransfer: drop })]);
      await h.until(page, "kl.state === 'running' && !!kl.watch");
      assert.equal(await page.textContent("#replay-name"), "dropped.txt");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test("a bad recording is refused with the line the program gives", { timeout: kTestMs }, async () => {
    const ofVga = world1Recording.replace("program play_ega", "program play_vga");
    const badLine = world1Recording.replace("down Space", "down Nokey");
    Object.assign(server.extra, { "vga.txt": ofVga, "bad.txt": badLine });
    const nativeLine = (name, text, extra = []) => {
      const r = native("play_ega", { [name]: text }, ["--headless", name, ...extra]);
      assert.equal(r.status, 2);
      return r.stderr.trim();
    };
    const cases = [
      { address: "?replay=/t/vga.txt", says: nativeLine("vga.txt", ofVga) },
      { address: "?replay=/t/bad.txt", says: nativeLine("bad.txt", badLine) },
      { address: "?replay=/t/world1.txt&speed=fast",
        says: nativeLine("world1.txt", world1Recording, ["--speed", "fast"]) },
      { address: "?replay=/t/missing.txt", says: /missing\.txt cannot be read: 404/ },
      { address: "?replay=http://localhost:1/world1.txt", says: /is not on this site/ },
      { address: "?watch=12345", says: /keeps no recording 12345/ },
      { address: "?watch=..%2Fx", says: /keeps no recording \.\.\/x/ },
    ];
    for (const c of cases) {
      const { context, page } = await h.openPage(browser, server.url + c.address);
      try {
        await h.until(page, "kl.state === 'ended'");
        assert.equal(await page.evaluate(() => window.kestralunde.exitCode), 2, c.address);
        const lines = await page.evaluate(() => window.kestralunde.lines);
        if (typeof c.says === "string")
          assert.ok(lines.includes(c.says), c.address + ": " + lines.join(" | "));
        else assert.match(lines.join("\n"), c.says, c.address);
        assert.match(lines.join("\n"), /could not be played/);
      } finally {
        await context.close();
      }
    }
  });
});

describe("recording in the page", { skip }, () => {
  test("a game recorded in the page replays headless to its pictures, and that replay records the same",
       { timeout: kTestMs }, async () => {
    const { context, page, errors } = await h.openPage(browser, server.url + "?program=ega&record=1");
    try {
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      await h.whenStill(page);
      for (const key of ["Space", "KeyK", "Space"]) {
        await page.keyboard.press(key);
        await h.whenStill(page, key === "Space" ? 2000 : 1500);
      }
      await page.keyboard.press("ArrowLeft", { delay: 400 });
      await page.keyboard.press("F2");
      await h.whenStill(page);
      assert.equal(await page.textContent("#record"), "stop recording");
      await page.click("#record");
      await h.until(page, "kl.recording.ended");
      const atTheEnd = await h.canvasPixels(page);

      const [download] = await Promise.all([page.waitForEvent("download"),
                                            page.click("#recording-download")]);
      assert.match(download.suggestedFilename(), /^kestralunde-play_ega-.*\.txt$/);
      const recording = fs.readFileSync(await download.path(), "utf8");
      assert.match(recording, /^# A recording of play_ega[^\n]*\nprogram play_ega\n/);
      assert.ok(recording.includes("\nspeed period\nmouse present\nbest 1\n"), "the header says the machine");
      for (const line of ["down Space", "down K", "down Left", "up Left", "down F2"])
        assert.ok(recording.includes("\n" + line + "\n"), line + " is in the recording");
      const id = await page.evaluate(() => window.kestralunde.recording.id);
      const kept = await page.evaluate(
          async id => new TextDecoder().decode(await window.klRecordings.bytes(id)), id);
      assert.equal(kept, recording, "the browser's storage keeps the recording whole");

      const again = native("play_ega", { "rec.txt": recording },
                           ["--headless", "rec.txt", "--record", "again.txt"]);
      assert.equal(again.status, 0, again.stderr);
      assert.equal(again.text("again.txt"), recording, "the headless replay's recording is the page's");
      // The map as it stood when the recording ended.
      const end = finalPicture("play_ega", recording);
      assert.equal(h.differing(atTheEnd.pixels, h.shownRows(end, atTheEnd.height)), 0,
                   "the headless replay ends on the map the page showed");

      // The game goes on, unrecorded.
      await page.keyboard.press("F2");
      await h.whenStill(page);
      assert.equal(await page.evaluate(() => window.kestralunde.state), "running");
      assert.ok(!(await h.canvasShows(page, end)).ok, "F2 left the map");
      assert.equal(await recordedInPage(page), recording, "nothing more is recorded");
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test("a storage that cannot keep the recording says so, and the download has it all", { timeout: kTestMs },
       async () => {
    const context = await browser.newContext({ viewport: { width: 1000, height: 820 } });
    await context.addInitScript(() => {
      IDBObjectStore.prototype.add = function () {
        throw new DOMException("the storage is full", "QuotaExceededError");
      };
    });
    try {
      const page = await context.newPage();
      await page.goto(server.url + "?program=cga&record=1");
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      await h.until(page, "kl.lines.some(l => /cannot keep the recording \\(QuotaExceededError\\)/.test(l))");
      await h.whenStill(page);
      await page.keyboard.press("Space");
      await h.whenStill(page);
      await page.click("#record");
      await h.until(page, "kl.recording.ended");
      const [download] = await Promise.all([page.waitForEvent("download"),
                                            page.click("#recording-download")]);
      const recording = fs.readFileSync(await download.path(), "utf8");
      assert.match(recording, /^# A recording of play_cga.*\n(.*\n)*down Space\n(.*\n)*up Space\nat [\d.]+\n$/);
    } finally {
      await context.close();
    }
  });

  test("a closed tab keeps what was recorded up to there", { timeout: kTestMs }, async () => {
    const context = await browser.newContext({ viewport: { width: 1000, height: 820 } });
    try {
      const page = await context.newPage();
      await page.goto(server.url + "?program=cga&record=1");
      await h.until(page, "kl.state === 'running' && kl.shown > 0 && kl.recording.id !== null");
      await h.whenStill(page);
      await page.keyboard.press("Space");
      await h.whenStill(page);
      // Closed at once after the game has taken a key, before the page's
      // next timed keeping: the page going away keeps it. (The key reaches
      // the recording when the game takes it, at its next wait.)
      await page.keyboard.press("KeyK");
      await page.waitForFunction(() => Module.FS.readFile("/recording.txt", { encoding: "utf8" }).endsWith("up K\n"),
                                 null, { timeout: 30000, polling: 10 });
      await page.close();

      const tab = await context.newPage();
      await tab.goto(server.url + "?program=cga");
      await h.until(tab, "kl.state === 'running'");
      const { list, text } = await tab.evaluate(async () => {
        const r = window.klRecordings, list = await r.list();
        return { list, text: new TextDecoder().decode(await r.bytes(list[0].id)) };
      });
      assert.equal(list.length, 1);
      assert.equal(list[0].ended, false, "it has no last line");
      assert.match(text,
                   /\nat [\d.]+\ndown Space\nat [\d.]+\nup Space\nat [\d.]+\ndown K\n(at [\d.]+\n)?up K\n$/);

      await tab.click("#show-recordings");
      await tab.waitForSelector("#recordings .kept");
      assert.match(await tab.textContent("#recordings .kept"), /cut short/);

      // It replays headless as far as it goes.
      const again = native("play_cga", { "rec.txt": text },
                           ["--headless", "rec.txt", "--record", "again.txt"]);
      assert.equal(again.status, 0, again.stderr);
      assert.ok(again.text("again.txt").startsWith(text), "the replay's recording begins with the kept one");
    } finally {
      await context.close();
    }
  });
});
