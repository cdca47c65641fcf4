// Makes the page's site: the folder a static web host serves as it is
// (README: "Play in a browser").
//
//   node host/web/site.mjs --from DIR --icons DIR --keys FILE --guide DIR --out DIR
//                          [--with FILE]... PROGRAM...
//
// --from holds each PROGRAM's .js, .wasm and .data (the emscripten
// build); --icons the game's icons as the native build draws them
// (build/icons: hicolor/NxN/apps/kestralunde.png, one of 144 pixels or
// more for an installed page, and hicolor/scalable/apps/kestralunde.svg);
// --keys the game's keys and controls (keys.json, as page_keys writes
// it), for the page's line of keys and the tables of its help; --guide the
// guide's pictures (docs/guide), of which the site gets those the help
// shows; --with names a file of the page to put beside index.html. The
// site gets:
//
//   index.html, help.html (the panel "How to play"), guide/ (its
//   pictures), sw.js (the worker), kestralunde.webmanifest, icons/
//   (icon-N.png, icon.svg), the --with files, PROGRAM.js, PROGRAM.wasm,
//   PROGRAM.data (a data package the same as an earlier program's is kept
//   once, and index.html maps the name)
//
// and beside each file that compresses, NAME.br and NAME.gz. The build's
// name is a hash of every file and of the page's own sources: index.html
// asks for every file with ?build=NAME, and sw.js lists each file with its
// SHA-256. The folder is made beside --out and put in its place at the end.
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

import { pngSize } from "./png.mjs";

const here = import.meta.dirname;
const kCompressed = new Set([".html", ".js", ".wasm", ".data", ".webmanifest", ".svg"]);
const kSmallestInstalledIcon = 144;
const kIconName = "kestralunde";

let unfinished = null;  // the folder being made, removed when it fails

function fail(message) {
  console.error("site.mjs: " + message);
  if (unfinished) fs.rmSync(unfinished, { recursive: true, force: true });
  process.exit(1);
}

function parse(argv) {
  const o = { programs: [], with: [] };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (["--from", "--icons", "--keys", "--guide", "--out", "--with"].includes(a)) {
      if (i + 1 >= argv.length) fail(a + " needs a " + (a === "--with" || a === "--keys" ? "file" : "folder"));
      if (a === "--with") o.with.push(argv[++i]);
      else o[a.slice(2)] = argv[++i];
    } else if (a.startsWith("-")) fail("unknown option " + a);
    else o.programs.push(a);
  }
  if (!o.from || !o.icons || !o.keys || !o.guide || !o.out || !o.programs.length)
    fail("usage: node host/web/site.mjs --from DIR --icons DIR --keys FILE --guide DIR --out DIR " +
         "[--with FILE]... PROGRAM...");
  return o;
}

const sha256 = bytes => crypto.createHash("sha256").update(bytes).digest("hex");

function read(file) {
  try {
    return fs.readFileSync(file);
  } catch (error) {
    fail(`cannot read ${file}: ${error.message}`);
  }
}

// The game's icons in --icons, laid out as an icon theme
// (hicolor/NxN/apps/kestralunde.png, hicolor/scalable/apps/kestralunde.svg,
// as the native build draws them), checked, the smallest first:
// [{ name in the site, bytes, size ("NxN" or "any"), type }].
function icons(folder) {
  const theme = path.join(folder, "hicolor");
  let sizes;
  try {
    sizes = fs.readdirSync(theme);
  } catch (error) {
    fail(`no icons in ${theme}: ${error.message} (the native build draws them: scripts/build.sh)`);
  }
  const out = [];
  for (const dir of sizes) {
    const png = dir.match(/^(\d+)x\1$/), file = path.join(theme, dir, "apps", kIconName + (png ? ".png" : ".svg"));
    if ((!png && dir !== "scalable") || !fs.existsSync(file)) continue;
    const bytes = read(file);
    if (png) {
      const { width, height } = pngSize(bytes);
      if (width !== +png[1] || height !== +png[1]) fail(`${file} is ${width} x ${height}, not ${dir}`);
      out.push({ name: `icon-${width}.png`, bytes, size: dir, pixels: width, type: "image/png" });
    } else out.push({ name: "icon.svg", bytes, size: "any", pixels: Infinity, type: "image/svg+xml" });
  }
  if (!out.some(i => i.type === "image/png" && i.pixels >= kSmallestInstalledIcon))
    fail(`no icon of ${kSmallestInstalledIcon} pixels or more in ${theme}: an installed page needs one`);
  return out.sort((a, b) => a.pixels - b.pixels);
}

// --- the keys and the help ----------------------------------------------------

const escaped = text => String(text).replace(/[&<>"]/g, c => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);
// The tables' text, where `play_cga` names a program.
const withCode = text => escaped(text).replace(/`([^`]+)`/g, "<code>$1</code>");

// keys.json (page_keys): { keys: [{ keys, mouse, does, brief }], controller:
// [{ control, gives, brief }] }, checked.
function readKeys(file) {
  let keys;
  try {
    keys = JSON.parse(read(file));
  } catch (error) {
    fail(`${file}: ${error.message}`);
  }
  const fields = { keys: ["keys", "mouse", "does", "brief"], controller: ["control", "gives", "brief"] };
  for (const [list, names] of Object.entries(fields))
    if (!Array.isArray(keys[list]) || !keys[list].length ||
        !keys[list].every(k => names.every(n => typeof k[n] === "string")))
      fail(`${file}: "${list}" is not a list of { ${names.join(", ")} }`);
  return keys;
}

// The page's line of keys: each key with what it does in a word or two,
// then the controller's.
function keyLine(keys) {
  const item = (name, what) => `<span><b>${escaped(name)}</b> ${escaped(what)}</span>`;
  const board = keys.keys.map(k => item(k.keys, (k.mouse ? `(${k.mouse}) ` : "") + k.brief));
  const pad = keys.controller.map(c => item(c.control, c.brief));
  return `<div id="keys-board"><span class="lead">Keys:</span> ${board.join(" · ")}</div>\n` +
         `<div id="keys-pad"><span class="lead">Controller:</span> ${pad.join(" · ")}</div>`;
}

// The help's tables of keys (with the mouse) and of the controller.
function keyTables(keys) {
  const row = cells => "<tr>" + cells.map(c => `<td>${c}</td>`).join("") + "</tr>";
  const mouse = m => (m ? " " + escaped(m.startsWith("or ") ? m : "or the " + m) : "");
  return '<table class="keys">\n<tr><th>key</th><th>what it does</th></tr>\n' +
         keys.keys.map(k => row([`<b>${escaped(k.keys)}</b>${mouse(k.mouse)}`, withCode(k.does)])).join("\n") +
         '\n</table>\n<table class="keys">\n<tr><th>controller</th><th>gives the game</th></tr>\n' +
         keys.controller.map(c => row([`<b>${escaped(c.control)}</b>`, withCode(c.gives)])).join("\n") +
         "\n</table>";
}

// The pictures the help shows (data-src="guide/NAME.png"), from --guide.
function helpPictures(help, folder) {
  const names = [...new Set([...help.matchAll(/data-src="guide\/([\w-]+\.png)"/g)].map(m => m[1]))];
  if (!names.length) fail("help.html shows no pictures of the guide");
  return names.map(name => {
    const file = path.join(folder, name), bytes = read(file);
    try {
      pngSize(bytes);
    } catch (error) {
      fail(`${file}: ${error.message}`);
    }
    return ["guide/" + name, bytes];
  });
}

function writeCompressed(file, bytes) {
  const sizes = { raw: bytes.length };
  if (!kCompressed.has(path.extname(file))) return sizes;
  const copies = {
    gz: zlib.gzipSync(bytes, { level: 9 }),
    br: zlib.brotliCompressSync(bytes, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }),
  };
  for (const [suffix, copy] of Object.entries(copies))
    if (copy.length < bytes.length * 0.95) {
      fs.writeFileSync(`${file}.${suffix}`, copy);
      sizes[suffix] = copy.length;
    }
  return sizes;
}

const o = parse(process.argv.slice(2));
const out = path.resolve(o.out), work = out + ".new", old = out + ".old";
fs.rmSync(work, { recursive: true, force: true });
unfinished = work;
fs.mkdirSync(path.join(work, "icons"), { recursive: true });
fs.mkdirSync(path.join(work, "guide"), { recursive: true });

const files = new Map();  // name in the site -> bytes
const aliases = {};  // a program's data package -> the same one kept under another name
for (const program of o.programs) {
  for (const ext of [".js", ".wasm", ".data"]) {
    const name = program + ext, bytes = read(path.join(o.from, name));
    const same = ext === ".data" && [...files].find(([n, b]) => n.endsWith(".data") && b.equals(bytes));
    if (same) aliases[name] = same[0];
    else files.set(name, bytes);
  }
}
for (const file of o.with) files.set(path.basename(file), read(file));
const iconList = icons(o.icons);
for (const icon of iconList) files.set("icons/" + icon.name, icon.bytes);

let manifest;
try {
  manifest = JSON.parse(read(path.join(here, "kestralunde.webmanifest")));
} catch (error) {
  fail("kestralunde.webmanifest: " + error.message);
}
manifest.icons = iconList.map(i => ({ src: "icons/" + i.name, sizes: i.size, type: i.type }));
files.set("kestralunde.webmanifest", Buffer.from(JSON.stringify(manifest, null, 2) + "\n"));

const keys = readKeys(o.keys);
const helpTemplate = read(path.join(here, "help.html")).toString();
const help = helpTemplate.replace("<!-- @KEY_TABLES@ -->", keyTables(keys));
if (help === helpTemplate) fail("help.html has no @KEY_TABLES@ to fill in");
files.set("help.html", Buffer.from(help));
for (const [name, bytes] of helpPictures(help, o.guide)) files.set(name, bytes);

const indexSource = read(path.join(here, "index.html")).toString();
const indexTemplate = indexSource.replace("<!-- @KEYS@ -->", keyLine(keys));
if (indexTemplate === indexSource) fail("index.html has no @KEYS@ to fill in");
const workerTemplate = read(path.join(here, "sw.js")).toString();
const build = sha256([...[...files].sort(([a], [b]) => (a < b ? -1 : 1)).map(([n, b]) => `${n}\0${sha256(b)}\n`),
            indexTemplate, workerTemplate].join("")).slice(0, 16);

const iconLinks = iconList.map(i => `<link rel="icon" href="icons/${i.name}" sizes="${i.size}" type="${i.type}">`);
const index = indexTemplate.replaceAll("@BUILD@", build)
          .replace('"@ALIASES@"', JSON.stringify(aliases))
          .replace("<!-- @ICONS@ -->", iconLinks.join("\n"));
if (index === indexTemplate) fail("index.html has no @BUILD@ to fill in");
files.set("index.html", Buffer.from(index));

const hashes = Object.fromEntries([...files].map(([n, b]) => [n, sha256(b)]));
const worker = workerTemplate.replace('"@BUILD@"', JSON.stringify(build)).replace('"@FILES@"', JSON.stringify(hashes));
if (worker === workerTemplate) fail("sw.js has no @BUILD@ and @FILES@ to fill in");
files.set("sw.js", Buffer.from(worker));

const table = [];
for (const [name, bytes] of files) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  table.push([name, writeCompressed(file, bytes)]);
}

fs.rmSync(old, { recursive: true, force: true });
if (fs.existsSync(out)) fs.renameSync(out, old);
fs.renameSync(work, out);
fs.rmSync(old, { recursive: true, force: true });

const kb = n => (n === undefined ? "-" : (n / 1024).toFixed(1));
console.log(`The page's site, build ${build}, in ${out} (KB: as it is, .gz, .br):`);
for (const [name, s] of table.sort(([a], [b]) => (a < b ? -1 : 1)))
  console.log(`  ${name.padEnd(32)} ${kb(s.raw).padStart(7)} ${kb(s.gz).padStart(7)} ${kb(s.br).padStart(7)}`);
for (const [name, kept] of Object.entries(aliases)) console.log(`  ${name} is ${kept}`);
