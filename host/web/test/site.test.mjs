// The page's site as site.mjs makes it from a build: every file the worker
// lists is there with its SHA-256, the compressed copies are the files,
// one data package kept for programs that share it, the build named after
// all of it, the manifest's icons checked. Needs no browser: the programs
// here are small stand-ins.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import zlib from "node:zlib";

import { encodePng } from "../png.mjs";

const siteScript = path.join(import.meta.dirname, "..", "site.mjs");
const sha256 = b => crypto.createHash("sha256").update(b).digest("hex");
let dir;

function icon(folder, size) {
  fs.writeFileSync(path.join(folder, `icon-${size}.png`),
                   encodePng({ width: size, height: size, pixels: new Uint32Array(size * size).fill(0x0000AA) }));
}

// A build folder with two programs (the same data package) and icons.
function makeBuild(name, { js = "var game = 1;\n", icons = [192, 512] } = {}) {
  const from = path.join(dir, name, "from"), iconDir = path.join(dir, name, "icons");
  fs.mkdirSync(from, { recursive: true });
  fs.mkdirSync(iconDir, { recursive: true });
  for (const p of ["play_ega", "play_cga"]) {
    fs.writeFileSync(path.join(from, p + ".js"), js + `// ${p}\n`.repeat(200));
    fs.writeFileSync(path.join(from, p + ".wasm"), Buffer.alloc(5000, p));
    fs.writeFileSync(path.join(from, p + ".data"), Buffer.alloc(3000, "data"));
  }
  for (const size of icons) icon(iconDir, size);
  return { from, icons: iconDir, out: path.join(dir, name, "site") };
}

function runSite(b) {
  return spawnSync(process.execPath, [siteScript, "--from", b.from, "--icons", b.icons, "--out", b.out,
                                      "play_ega", "play_cga"], { encoding: "utf8" });
}

function workerOf(site) {
  const text = fs.readFileSync(path.join(site, "sw.js"), "utf8");
  return { build: JSON.parse(text.match(/const build = ("\w+");/)[1]), files: JSON.parse(text.match(/const files = (\{.*?\});/)[1]) };
}

before(() => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "kl-site-"));
});
after(() => fs.rmSync(dir, { recursive: true, force: true }));

describe("the page's site", () => {
  test("the worker lists every file with its hash; copies decompress to the files; the page names the build", () => {
    const b = makeBuild("a");
    const r = runSite(b);
    assert.equal(r.status, 0, r.stderr);
    const { build, files } = workerOf(b.out);
    assert.match(build, /^[0-9a-f]{16}$/);
    assert.deepEqual(Object.keys(files).sort(),
                     ["icons/icon-192.png", "icons/icon-512.png", "index.html", "kestralunde.webmanifest",
                      "play_cga.js", "play_cga.wasm", "play_ega.data", "play_ega.js", "play_ega.wasm"]);
    for (const [name, hash] of Object.entries(files)) {
      const bytes = fs.readFileSync(path.join(b.out, name));
      assert.equal(sha256(bytes), hash, name);
      for (const [suffix, decode] of [[".gz", zlib.gunzipSync], [".br", zlib.brotliDecompressSync]]) {
        const copy = path.join(b.out, name + suffix);
        if (name.endsWith(".png")) assert.ok(!fs.existsSync(copy), name + suffix + ": a PNG is compressed already");
        else assert.ok(decode(fs.readFileSync(copy)).equals(bytes), name + suffix);
      }
    }
    // The data package both programs share is kept once, under the first
    // program's name, and the page maps the other's name to it.
    assert.ok(!fs.existsSync(path.join(b.out, "play_cga.data")));
    const index = fs.readFileSync(path.join(b.out, "index.html"), "utf8");
    assert.ok(index.includes(`<meta name="kestralunde-build" content="${build}">`));
    assert.ok(index.includes('const aliases = {"play_cga.data":"play_ega.data"};'));
    assert.ok(!index.includes("@"), "every mark of the template is filled in");
    assert.ok(index.includes('<link rel="icon" href="icons/icon-192.png" sizes="192x192" type="image/png">'));
    const manifest = JSON.parse(fs.readFileSync(path.join(b.out, "kestralunde.webmanifest")));
    assert.equal(manifest.name, "Kestralunde");
    assert.deepEqual(manifest.icons, [{ src: "icons/icon-192.png", sizes: "192x192", type: "image/png" },
                                      { src: "icons/icon-512.png", sizes: "512x512", type: "image/png" }]);
  });

  test("the build's name follows every file, and nothing else; a new site replaces the old whole", () => {
    const b = makeBuild("b");
    assert.equal(runSite(b).status, 0);
    const first = workerOf(b.out).build;
    fs.writeFileSync(path.join(b.out, "stale.txt"), "from an earlier build");
    assert.equal(runSite(b).status, 0);
    assert.equal(workerOf(b.out).build, first, "the same files make the same build");
    assert.ok(!fs.existsSync(path.join(b.out, "stale.txt")), "the old folder is gone");
    const changes = [
      ["a program's wasm", () => fs.appendFileSync(path.join(b.from, "play_cga.wasm"), "x")],
      ["the data package", () => ["play_ega", "play_cga"].forEach(p => fs.appendFileSync(path.join(b.from, p + ".data"), "x"))],
      ["an icon", () => icon(b.icons, 256)],
    ];
    const seen = new Set([first]);
    for (const [what, change] of changes) {
      change();
      assert.equal(runSite(b).status, 0, what);
      const { build } = workerOf(b.out);
      assert.ok(!seen.has(build), what + " makes another build");
      seen.add(build);
    }
  });

  test("icons that do not make an installable page, and missing programs, are refused with the reason", () => {
    const cases = [
      { what: "no icon of 144 pixels or more", icons: [96], says: /no icon-N\.png of 144 pixels or more/ },
      { what: "an icon not of its size", icons: [192], bad: "icon-512.png", says: /icon-512\.png is 192 x 192/ },
      { what: "a program missing", icons: [192], remove: "play_cga.wasm", says: /cannot read .*play_cga\.wasm/ },
    ];
    for (const [i, c] of cases.entries()) {
      const b = makeBuild("bad" + i, { icons: c.icons });
      if (c.bad) fs.copyFileSync(path.join(b.icons, "icon-192.png"), path.join(b.icons, c.bad));
      if (c.remove) fs.rmSync(path.join(b.from, c.remove));
      const r = runSite(b);
      assert.equal(r.status, 1, c.what);
      assert.match(r.stderr, c.says, c.what);
      assert.ok(!fs.existsSync(b.out) && !fs.existsSync(b.out + ".new"), c.what + ": no site is left");
    }
  });
});
