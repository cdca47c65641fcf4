// The page's site as site.mjs makes it from a build: every file the worker
// lists is there with its SHA-256, the compressed copies are the files,
// one data package kept for programs that share it, the build named after
// all of it, the game's icons taken from the native build's layout and
// checked, the keys written into the page's line and its help's tables,
// the help's pictures taken from the guide's. Needs no browser: the
// programs and the keys here are small stand-ins.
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
const guideDir = path.join(import.meta.dirname, "..", "..", "..", "docs", "guide");
const sha256 = b => crypto.createHash("sha256").update(b).digest("hex");
let dir;

// The game's icon of `size` pixels (the picture of `pixels` pixels), laid
// out as the native build's build/icons.
function icon(folder, size, pixels = size) {
  const dir = path.join(folder, "hicolor", `${size}x${size}`, "apps");
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, "kestralunde.png"),
                   encodePng({ width: pixels, height: pixels, pixels: new Uint32Array(pixels * pixels).fill(0x0000AA) }));
}

// Keys as page_keys lists them, with marks a page must show as text.
const standInKeys = {
  keys: [{ keys: "Space", mouse: "left button", does: "act on <the> ground", brief: "act & go" },
         { keys: "F5", mouse: "", does: "the other colours (`play_cga`)", brief: "colours" }],
  controller: [{ control: "A", gives: "Space", brief: "Space" }],
};

// A build folder with two programs (the same data package), a page
// script, icons, the keys, and the guide's labelled pictures.
function makeBuild(name, { icons = [16, 256] } = {}) {
  const from = path.join(dir, name, "from"), iconDir = path.join(dir, name, "icons");
  const guide = path.join(dir, name, "guide"), keys = path.join(dir, name, "keys.json");
  fs.mkdirSync(from, { recursive: true });
  fs.mkdirSync(guide);
  for (const f of fs.readdirSync(guideDir).filter(f => f.endsWith("_labelled.png")))
    fs.copyFileSync(path.join(guideDir, f), path.join(guide, f));
  fs.writeFileSync(keys, JSON.stringify(standInKeys));
  for (const p of ["play_ega", "play_cga"]) {
    fs.writeFileSync(path.join(from, p + ".js"), `// ${p}\n`.repeat(200));
    fs.writeFileSync(path.join(from, p + ".wasm"), Buffer.alloc(5000, p));
    fs.writeFileSync(path.join(from, p + ".data"), Buffer.alloc(3000, "data"));
  }
  fs.writeFileSync(path.join(from, "recordings.js"), "// the page's recordings\n".repeat(100));
  for (const size of icons) icon(iconDir, size);
  const scalable = path.join(iconDir, "hicolor", "scalable", "apps");
  fs.mkdirSync(scalable, { recursive: true });
  fs.writeFileSync(path.join(scalable, "kestralunde.svg"), "<svg xmlns='http://www.w3.org/2000/svg'/>\n".repeat(20));
  return { from, icons: iconDir, keys, guide, out: path.join(dir, name, "site") };
}

function runSite(b) {
  return spawnSync(process.execPath, [siteScript, "--from", b.from, "--icons", b.icons, "--keys", b.keys,
                                      "--guide", b.guide, "--out", b.out,
                                      "--with", path.join(b.from, "recordings.js"), "play_ega", "play_cga"],
                   { encoding: "utf8" });
}

// The pictures a help shows.
const picturesOf = help => [...help.matchAll(/data-src="(guide\/[^"]+)"/g)].map(m => m[1]).sort();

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
    const help = fs.readFileSync(path.join(b.out, "help.html"), "utf8");
    const pictures = picturesOf(help);
    assert.ok(pictures.length >= 4, "the help shows pictures: " + pictures.join(" "));
    assert.deepEqual(Object.keys(files).sort(),
                     ["help.html", "icons/icon-16.png", "icons/icon-256.png", "icons/icon.svg", "index.html",
                      "kestralunde.webmanifest", "play_cga.js", "play_cga.wasm", "play_ega.data", "play_ega.js",
                      "play_ega.wasm", "recordings.js", ...pictures].sort());
    for (const picture of pictures)
      assert.ok(fs.readFileSync(path.join(b.out, picture)).equals(fs.readFileSync(path.join(b.guide, path.basename(picture)))),
                picture + " is the guide's");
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
    assert.ok(!help.includes("@"), "every mark of the help is filled in");
    // The keys, their marks as text, in the page's line and the help's
    // tables.
    assert.ok(index.includes('<span><b>Space</b> (left button) act &amp; go</span> · <span><b>F5</b> colours</span>'),
              "the line of keys");
    assert.ok(index.includes('<div id="keys-pad"><span class="lead">Controller:</span> <span><b>A</b> Space</span></div>'),
              "the controller's line");
    assert.ok(help.includes("<tr><td><b>Space</b> or the left button</td><td>act on &lt;the&gt; ground</td></tr>"));
    assert.ok(help.includes("<tr><td><b>F5</b></td><td>the other colours (<code>play_cga</code>)</td></tr>"));
    assert.ok(help.includes("<tr><td><b>A</b></td><td>Space</td></tr>"));
    assert.ok(index.includes('<link rel="icon" href="icons/icon-16.png" sizes="16x16" type="image/png">'));
    assert.ok(index.includes(`<script src="recordings.js?build=${build}"></script>`));
    const manifest = JSON.parse(fs.readFileSync(path.join(b.out, "kestralunde.webmanifest")));
    assert.equal(manifest.name, "Kestralunde");
    assert.deepEqual(manifest.icons, [{ src: "icons/icon-16.png", sizes: "16x16", type: "image/png" },
                                      { src: "icons/icon-256.png", sizes: "256x256", type: "image/png" },
                                      { src: "icons/icon.svg", sizes: "any", type: "image/svg+xml" }]);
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
      ["an icon", () => icon(b.icons, 48)],
      ["a key's words", () => fs.writeFileSync(b.keys, JSON.stringify(standInKeys).replace("act & go", "act"))],
      ["a picture of the help", () => fs.appendFileSync(path.join(b.guide, "screen_labelled.png"), "x")],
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

  test("icons that do not make an installable page, missing programs, keys and pictures are refused with the reason", () => {
    const cases = [
      { what: "no icon of 144 pixels or more", icons: [128], says: /no icon of 144 pixels or more/ },
      { what: "an icon not of its size", icons: [256], bad: 64, says: /64x64.*kestralunde\.png is 32 x 32, not 64x64/ },
      { what: "no icons at all", icons: [], noTheme: true, says: /no icons in .*hicolor/ },
      { what: "a program missing", icons: [256], remove: "play_cga.wasm", says: /cannot read .*play_cga\.wasm/ },
      { what: "no keys", icons: [256], keys: "{}", says: /keys\.json: "keys" is not a list/ },
      { what: "keys not JSON", icons: [256], keys: "keys", says: /keys\.json: .*JSON/ },
      { what: "a picture of the help missing", icons: [256], remove: "../guide/map_labelled.png",
        says: /cannot read .*guide\/map_labelled\.png/ },
      { what: "a picture of the help not a picture", icons: [256], picture: "map_labelled.png",
        says: /map_labelled\.png: not a PNG picture/ },
    ];
    for (const [i, c] of cases.entries()) {
      const b = makeBuild("bad" + i, { icons: c.icons });
      if (c.bad) icon(b.icons, c.bad, 32);
      if (c.noTheme) fs.rmSync(path.join(b.icons, "hicolor"), { recursive: true });
      if (c.remove) fs.rmSync(path.join(b.from, c.remove));
      if (c.keys) fs.writeFileSync(b.keys, c.keys);
      if (c.picture) fs.writeFileSync(path.join(b.guide, c.picture), "not a picture");
      const r = runSite(b);
      assert.equal(r.status, 1, c.what);
      assert.match(r.stderr, c.says, c.what);
      assert.ok(!fs.existsSync(b.out) && !fs.existsSync(b.out + ".new"), c.what + ": no site is left");
    }
  });
});
