// The page as an installed, offline game: its manifest and icons make it
// installable, a page opened once plays after a reload without a network
// (and its "How to play" opens with its pictures),
// and a new build of the site replaces the old one whole (its worker's
// cache), never the page of one build with the files of another, even
// while the server is half way through an update.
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
const titleScript = "wait 12\nshot title.png\n";
const selectionScript = "wait 1\nkey Space\nwait 9\nkey K\nwait 1\nshot selection.png\n";

let server, browser;
before(async () => {
  if (skip) return;
  server = await h.serve();
  browser = await h.launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// The page's build, once its worker is active with that build's cache
// complete. (Asked every 100 ms: waitForFunction takes the promise an
// async function returns for a true answer.)
async function keptOffline(page) {
  for (const start = Date.now(); ; await new Promise(r => setTimeout(r, 100))) {
    const kept = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      if (!registration || !registration.active || registration.active.state !== "activated") return false;
      const cache = await caches.open("kestralunde-" + window.kestralunde.build);
      return !!(await cache.match(new URL(".complete", location.href).href));
    });
    if (kept) return page.evaluate(() => window.kestralunde.build);
    if (Date.now() - start > 30000) throw new Error("the page's worker never kept its build");
  }
}

const cacheNames = page => page.evaluate(() => caches.keys());

// Records what answered each request of the page: { path: [status, from
// the worker, the build the worker's copy is of] }.
function answers(page) {
  const seen = {};
  page.on("response", r => {
    seen[new URL(r.url()).pathname] = [r.status(), r.fromServiceWorker(), r.headers()["x-kestralunde-build"] || null];
  });
  return seen;
}

async function assertShows(page, picture, what) {
  await h.whenStill(page);
  const r = await h.canvasShows(page, picture);
  assert.ok(r.ok, what + ": the canvas is not the headless host's picture: " + r.why);
}

describe("the page installed and offline", { skip }, () => {
  test("the manifest names the game with its icons, and nothing keeps it from being installed", async () => {
    // Installing needs a profile of its own (not a private window).
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kl-web-profile-"));
    const { chromium } = await import("playwright-core");
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: h.chromiumPath, args: ["--disable-gpu", "--no-first-run"],
    });
    try {
      const page = await context.newPage();
      await page.goto(server.url + "?program=cga");
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      await keptOffline(page);
      const cdp = await context.newCDPSession(page);
      const manifest = await cdp.send("Page.getAppManifest");
      assert.deepEqual(manifest.errors, []);
      const data = JSON.parse(manifest.data);
      assert.equal(data.name, "Kestralunde");
      assert.equal(data.display, "standalone");
      assert.ok(data.icons.some(i => i.type === "image/png" && parseInt(i.sizes) >= 144), JSON.stringify(data.icons));
      for (const icon of data.icons) {
        const r = await page.evaluate(src => fetch(src).then(async r => [r.status, r.headers.get("content-type"),
                                                                          (await r.arrayBuffer()).byteLength]), icon.src);
        assert.equal(r[0], 200, icon.src);
        assert.equal(r[1], icon.type, icon.src);
      }
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  test("a page opened once plays after a reload with the network gone: the title, the selection, How to play, the other program", async () => {
    const title = h.runNative("play_cga", titleScript).shots["title.png"];
    const selection = h.runNative("play_cga", selectionScript).shots["selection.png"];
    const context = await browser.newContext({ viewport: { width: 1000, height: 820 } });
    try {
      const page = await context.newPage();
      await page.goto(server.url + "?program=cga");
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      const build = await keptOffline(page);

      await context.setOffline(true);
      server.down = true;
      const seen = answers(page);
      await page.reload();
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      for (const file of ["/", "/play_cga.js", "/play_cga.wasm"])
        assert.deepEqual(seen[file], [200, true, build], file + " from the worker's copy");
      await assertShows(page, title.pixels, "the title offline");
      await page.keyboard.press("Space");
      await h.whenStill(page);
      await page.keyboard.press("KeyK");
      await assertShows(page, selection.pixels, "the selection screen offline");

      // How to play, never opened online: its text and pictures were kept.
      await page.click("#help-open");
      await page.waitForFunction(() => {
        const pictures = [...document.querySelectorAll("#help-body img")];
        return pictures.length > 0 && pictures.every(i => i.complete);
      }, null, { timeout: 10000, polling: 100 });
      const pictures = await page.evaluate(() => [...document.querySelectorAll("#help-body img")].map(
        i => ({ path: new URL(i.src).pathname, width: i.naturalWidth })));
      for (const p of pictures) {
        assert.equal(p.width, 640, p.path + " is shown");
        assert.deepEqual(seen[p.path], [200, true, build], p.path + " from the worker's copy");
      }
      assert.deepEqual(seen["/help.html"], [200, true, build], "/help.html from the worker's copy");
      await page.keyboard.press("Escape");

      // The other program was kept too.
      await page.goto(server.url + "?program=ega");
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      for (const file of ["/play_ega.js", "/play_ega.wasm", "/play_ega.data"])
        assert.deepEqual(seen[file], [200, true, build], file + " from the worker's copy");
    } finally {
      server.down = false;
      await context.close();
    }
  });

  test("a new build replaces the old cache whole; a server half way through an update leaves the old build", async () => {
    const title = h.runNative("play_cga", titleScript).shots["title.png"];
    // Build B: the same site with one program's JavaScript changed.
    const work = fs.mkdtempSync(path.join(os.tmpdir(), "kl-web-builds-"));
    const from = path.join(work, "from"), siteB = path.join(work, "b"), mixed = path.join(work, "mixed");
    fs.mkdirSync(from);
    for (const p of ["play_cga", "play_ega"]) {
      for (const ext of [".js", ".wasm"]) fs.copyFileSync(path.join(h.siteDir, p + ext), path.join(from, p + ext));
      fs.copyFileSync(path.join(h.siteDir, "play_ega.data"), path.join(from, p + ".data"));
    }
    fs.appendFileSync(path.join(from, "play_cga.js"), "\n// build B\n");
    execFileSync(process.execPath, [path.join(import.meta.dirname, "..", "site.mjs"), "--from", from,
                                    "--icons", path.join(h.buildDir, "icons"), "--keys", path.join(h.webDir, "keys.json"),
                                    "--guide", path.join(import.meta.dirname, "..", "..", "..", "docs", "guide"),
                                    "--out", siteB,
                                    "--with", path.join(h.siteDir, "recordings.js"), "play_ega", "play_cga"],
                 { stdio: ["ignore", "ignore", "inherit"] });
    // Half way: B's page and worker, A's play_cga.js.
    fs.cpSync(siteB, mixed, { recursive: true });
    for (const suffix of ["", ".gz", ".br"])
      fs.copyFileSync(path.join(h.siteDir, "play_cga.js" + suffix), path.join(mixed, "play_cga.js" + suffix));
    const buildB = fs.readFileSync(path.join(siteB, "index.html"), "utf8").match(/kestralunde-build" content="(\w+)"/)[1];

    const context = await browser.newContext({ viewport: { width: 1000, height: 820 } });
    try {
      const page = await context.newPage();
      await page.goto(server.url + "?program=cga");
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      const buildA = await keptOffline(page);
      assert.notEqual(buildA, buildB);

      server.root = mixed;
      let seen = answers(page);
      await page.reload();
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      assert.equal(await page.evaluate(() => window.kestralunde.build), buildA, "the page of build A plays on");
      for (const file of ["/", "/play_cga.js", "/play_cga.wasm"])
        assert.deepEqual(seen[file], [200, true, buildA], file + " from A's cache");
      assert.deepEqual(await cacheNames(page), ["kestralunde-" + buildA], "B's failed install left nothing");

      server.root = siteB;
      seen = answers(page);
      await page.reload();
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      assert.equal(await page.evaluate(() => window.kestralunde.build), buildB, "one reload gives build B");
      for (const file of ["/", "/play_cga.js", "/play_cga.wasm", "/play_ega.data"])
        assert.deepEqual(seen[file], [200, true, buildB], file + " from B's cache");
      await assertShows(page, title.pixels, "the title of build B");
      await page.waitForFunction(b => caches.keys().then(k => k.length === 1 && k[0] === "kestralunde-" + b), buildB,
                                 { timeout: 10000, polling: 100 });

      // A page still asking for A's files is told they are gone, and is
      // loaded again, into B.
      const gone = page.waitForResponse(r => r.url().includes("build=" + buildA));
      await page.evaluate(a => { fetch("play_cga.wasm?build=" + a); }, buildA);
      assert.equal((await gone).status(), 410);
      await page.waitForEvent("load");
      await h.until(page, "kl.state === 'running' && kl.shown > 0");
      assert.equal(await page.evaluate(() => window.kestralunde.build), buildB);

      // A file that is not the site's is the network's, whatever it names.
      server.extra["note.txt"] = "a note";
      assert.equal(await page.evaluate(a => fetch("/t/note.txt?build=" + a).then(r => r.text()), buildA), "a note");
    } finally {
      server.root = h.siteDir;
      await context.close();
      fs.rmSync(work, { recursive: true, force: true });
    }
  });
});
