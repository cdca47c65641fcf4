// What the browser tests share: the page's site served from build-web/site
// on a port of the loopback, Debian's Chromium driven headless by playwright-core,
// the native headless host run on the same scripts, and pictures compared.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

import { readPng } from "../png.mjs";
import { folderHandler } from "../serve.mjs";

export { readPng };

export const webDir = process.env.KL_WEB_DIR || path.resolve(import.meta.dirname, "../../../build-web");
export const siteDir = path.join(webDir, "site");
export const buildDir = process.env.KL_BUILD_DIR || path.resolve(import.meta.dirname, "../../../build");
export const chromiumPath = process.env.KL_CHROMIUM || "/usr/bin/chromium";
// In CI the browser tests must run; elsewhere they are skipped, with a
// message, when there is no Chromium.
export const inCi = !!process.env.CI && process.env.CI !== "0" && process.env.CI !== "false";

export function skipReason() {
  if (fs.existsSync(chromiumPath)) return null;
  if (inCi) throw new Error(`no Chromium at ${chromiumPath}: CI runs the browser tests (scripts/install-deps.sh web)`);
  return `no Chromium at ${chromiumPath}: browser tests skipped (scripts/install-deps.sh web installs it)`;
}

// Serves the page's site (build-web/site) as scripts/web.sh does (its
// files precompressed, with their Content-Encoding), and the files of
// `extra` (name -> text) under /t/. The server's `root` may be set to
// another site; `down` makes it drop every connection (a network gone);
// `log` lists each request's path and query.
export function serve(extra = {}) {
  const state = { root: siteDir, down: false, log: [] };
  const site = folderHandler(() => state.root);
  const server = http.createServer((req, res) => {
    if (state.down) {
      req.socket.destroy();
      return;
    }
    const url = new URL(req.url, "http://localhost");
    state.log.push(url.pathname + url.search);
    if (url.pathname.startsWith("/t/")) {
      const name = decodeURIComponent(url.pathname.slice(3));
      if (!(name in extra)) {
        res.writeHead(404);
        res.end("not found");
        return;
      }
      res.writeHead(200, { "Content-Type": "text/plain", "Cache-Control": "no-store" });
      res.end(extra[name]);
      return;
    }
    site(req, res);
  });
  return new Promise(resolve => server.listen(0, "127.0.0.1", () => {
    resolve(Object.assign(state, {
      server, url: `http://127.0.0.1:${server.address().port}/`, extra,
      close: () => new Promise(r => {
        server.closeAllConnections();
        server.close(r);
      }),
    }));
  }));
}

export async function launch() {
  const { chromium } = await import("playwright-core");
  return chromium.launch({
    executablePath: chromiumPath,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
           "--disable-sync", "--autoplay-policy=user-gesture-required"],
  });
}

// A fresh page (its own storage) of `width` x `height` CSS pixels.
export async function openPage(browser, url, { width = 1000, height = 820 } = {}) {
  const context = await browser.newContext({ viewport: { width, height } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", e => errors.push(String(e)));
  await page.goto(url);
  return { context, page, errors };
}

// Waits until the page's kestralunde object says `predicate` (a function
// body over `kl`), checking every 50 ms, for at most `ms`.
// A program that ends first fails it at once. Either failure says what the
// page says: its state, the exit code and the lines below the picture.
export async function until(page, predicate, ms = 30000) {
  const check = `(() => { const kl = window.kestralunde; return !!kl && (${predicate}); })()`;
  try {
    await page.waitForFunction(`${check} || (!!window.kestralunde && window.kestralunde.state === 'ended')`,
                               null, { timeout: ms, polling: 50 });
  } catch (error) {
    if (error.name !== "TimeoutError") throw error;
    throw new Error(`the page never came to ${predicate} in ${ms} ms: ${await pageSays(page)}`, { cause: error });
  }
  if (!(await page.evaluate(check)))
    throw new Error(`the program ended before ${predicate}: ${await pageSays(page)}`);
}

// The page's state, exit code and lines, for a failure's message.
export async function pageSays(page) {
  try {
    const s = await page.evaluate(() => {
      const kl = window.kestralunde;
      return kl ? { state: kl.state, exitCode: kl.exitCode, shown: kl.shown, lines: kl.lines } : null;
    });
    if (!s) return "no program on the page";
    return `state ${s.state}, exit code ${s.exitCode}, ${s.shown} pictures shown, lines: ` +
           (s.lines.length ? s.lines.map(l => JSON.stringify(l)).join(" ") : "none");
  } catch (error) {
    return "the page cannot be asked (" + error.message + ")";
  }
}

// Waits until the canvas has stood still (no new picture) for `stillMs`.
export async function whenStill(page, stillMs = 1500, ms = 30000) {
  const start = Date.now();
  let last = -1, since = Date.now();
  for (;;) {
    const shown = await page.evaluate(() => window.kestralunde && window.kestralunde.shown);
    if (shown !== last) last = shown, since = Date.now();
    else if (shown > 0 && Date.now() - since >= stillMs) return;
    if (Date.now() - start > ms) throw new Error("the picture never stood still");
    await new Promise(r => setTimeout(r, 100));
  }
}

// --- the native headless host ------------------------------------------------

// Runs build/programs/PROGRAM --headless on `script` in a copy of the data
// folder; returns the shots (name -> 0xRRGGBB array) and the folder.
export function runNative(program, script, { data } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "kl-web-"));
  const dataCopy = path.join(dir, "data");
  fs.cpSync(data || path.join(buildDir, "data"), dataCopy, { recursive: true });
  fs.writeFileSync(path.join(dir, "script.txt"), script);
  execFileSync(path.join(buildDir, "programs", program), ["--headless", "script.txt", "--data", dataCopy],
               { cwd: dir, stdio: ["ignore", "ignore", "inherit"], timeout: 120000 });
  const shots = {};
  for (const f of fs.readdirSync(dir)) if (f.endsWith(".png")) shots[f] = readPng(path.join(dir, f));
  return { shots, data: dataCopy, dir };
}

// --- pictures -------------------------------------------------------------------

// A shot the page kept (0xRRGGBB words).
export async function pageShot(page, name) {
  const b64 = await page.evaluate(n => window.kestralunde.shotBase64(n), name);
  if (b64 === null) throw new Error("the page kept no shot " + name);
  const bytes = Buffer.from(b64, "base64");
  return new Uint32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
}

// The canvas's pixels (its rows as drawn, before the browser stretches its
// columns), as 0xRRGGBB words.
export async function canvasPixels(page) {
  const r = await page.evaluate(() => {
    const c = document.getElementById("screen");
    return { width: c.width, height: c.height, data: window.kestralunde.canvasBase64() };
  });
  const bytes = Buffer.from(r.data, "base64"), out = new Uint32Array(r.width * r.height);
  for (let i = 0; i < out.length; ++i) out[i] = bytes[4 * i] << 16 | bytes[4 * i + 1] << 8 | bytes[4 * i + 2];
  return { width: r.width, height: r.height, pixels: out };
}

// The 320 x 200 picture as the canvas should show it in `rows` rows: each
// picture row stands for `rows` thin rows and each shown row is the mean of
// the 200 thin rows under it, rounded (half up).
export function shownRows(picture, rows) {
  const out = new Uint32Array(320 * rows);
  for (let j = 0; j < rows; ++j)
    for (let x = 0; x < 320; ++x) {
      let r = 0, g = 0, b = 0;
      for (let k = j * 200; k < (j + 1) * 200; ++k) {
        const p = picture[Math.floor(k / rows) * 320 + x];
        r += p >> 16 & 0xFF, g += p >> 8 & 0xFF, b += p & 0xFF;
      }
      const avg = v => Math.floor((v + 100) / 200);
      out[j * 320 + x] = avg(r) << 16 | avg(g) << 8 | avg(b);
    }
  return out;
}

// How many pixels differ.
export function differing(a, b) {
  if (a.length !== b.length) return Math.max(a.length, b.length);
  let n = 0;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) ++n;
  return n;
}

// The canvas shows `picture` (320 x 200): its rows as the page scales them.
export async function canvasShows(page, picture) {
  const c = await canvasPixels(page);
  if (c.width !== 320) return { ok: false, why: "canvas width " + c.width };
  const n = differing(c.pixels, shownRows(picture, c.height));
  return { ok: n === 0, why: n + " of " + c.pixels.length + " pixels differ (" + c.height + " rows)" };
}
