// Checks a program of the page after asyncify, and finds the functions
// that asyncify must instrument in it.
//
//   node host/web/check_asyncify.mjs [--list OUT] PROGRAM.wasm PROGRAM.js TRUSTED
//
// A wait of the page is an import whose JavaScript waits (it hands its
// work to Asyncify.handleSleep or handleAsync). A function reaches a wait
// through its direct calls, its calls through invoke_* (the calls that may
// throw) to a constant target, and, unless TRUSTED (asyncify_trusted.txt)
// names it, through its other calls by the table to every function in the
// table of the same type: all the wasm can tell of where a function
// pointer or a virtual call goes. The check fails when a trusted function
// reaches a wait that way (a wait would unwind through its frame, which
// cannot be rewound) and when a function that reaches one is not
// instrumented. What it takes on trust is the list's own premise: the
// trusted functions' calls by the table never lead to a wait.
//
// --list writes the functions that reach a wait to OUT, one a line, as
// -sASYNCIFY_ONLY=@OUT takes them. The wasm must keep its function names
// (linked with --profiling-funcs), and must not have functions merged by
// binaryen (linked with -Os, not -Oz: a merged function takes its callees
// as arguments, which this cannot follow); wasm-dis reads it.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const args = process.argv.slice(2);
let listFile = null;
if (args[0] === "--list") {
  listFile = args[1];
  args.splice(0, 2);
}
const [wasmFile, jsFile, trustedFile] = args;
if (!wasmFile || !jsFile || !trustedFile || args.length !== 3) {
  console.error("usage: node host/web/check_asyncify.mjs [--list OUT] PROGRAM.wasm PROGRAM.js TRUSTED");
  process.exit(2);
}
const program = path.basename(wasmFile);
const fail = message => {
  console.error(`check_asyncify: ${program}: ${message}`);
  process.exit(1);
};

// The import fields whose JavaScript waits: asmLibraryArg maps each field
// to a JavaScript function.
function waitingFields(js) {
  const table = js.match(/var asmLibraryArg\s*=\s*\{([^}]*)\}/);
  if (!table) fail("no asmLibraryArg in " + jsFile);
  const fields = new Set();
  for (const [, field, fn] of table[1].matchAll(/"([^"]+)"\s*:\s*([\w$]+)/g)) {
    const at = js.indexOf(`function ${fn}(`);
    if (at < 0) continue;
    const next = js.indexOf("function ", at + 9);
    if (js.slice(at, next < 0 ? undefined : next).includes("Asyncify.handle")) fields.add(field);
  }
  if (!fields.size) fail(`no import of ${jsFile} waits: is it linked with -sASYNCIFY?`);
  return fields;
}

const unescape = n => n.slice(1).replace(/\\([0-9a-f]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16)));

// The trusted functions' patterns, as asyncify matches them (* for any text).
const patterns = fs.readFileSync(trustedFile, "utf8").split("\n").map(l => l.trim()).filter(l => l && !l.startsWith("#"))
  .map(p => new RegExp("^" + p.split("*").map(s => s.replace(/[.+?^${}()|[\]\\]/g, "\\$&")).join(".*") + "$"));
const isTrusted = f => patterns.some(p => p.test(unescape(f)));

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "kl-asyncify-"));
let text;
try {
  execFileSync("wasm-dis", [wasmFile, "-o", path.join(dir, "w.wat")], { stdio: ["ignore", "ignore", "inherit"] });
  text = fs.readFileSync(path.join(dir, "w.wat"), "utf8");
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}

const typeOf = (params, results) => params.join(" ") + " -> " + results.join(" ");
const listed = (s, word) => [...s.matchAll(new RegExp(`\\(${word} ([^()]*)\\)`, "g"))]
  .flatMap(m => m[1].trim().split(/\s+/).filter(t => t && !t.startsWith("$")));
// invoke_SIG(target, args...) calls a function of SIG (return, then args).
const letters = { i: "i32", j: "i64", f: "f32", d: "f64" };
function invokedType(callee) {
  const m = unescape(callee).match(/invoke_([vijfd])([ijfd]*)$/);
  if (!m) return null;
  return typeOf([...m[2]].slice(1).map(c => letters[c]), m[1] === "v" ? [] : [letters[m[1]]]);
}

const waiting = waitingFields(fs.readFileSync(jsFile, "utf8"));
const types = new Map(), waits = new Set(), functions = new Map(), table = [];
let current = null, invokeNext = null;
for (const line of text.split("\n")) {
  let m;
  if ((m = line.match(/^ \(type (\$\S+) \(func(.*)\)\)$/))) {
    types.set(m[1], typeOf(listed(m[2], "param"), listed(m[2], "result")));
    current = null;
  } else if ((m = line.match(/^ \(import "[^"]*" "([^"]*)" \(func (\$[^\s()]+)/))) {
    if (waiting.has(m[1])) waits.add(m[2]);
    current = null;
  } else if ((m = line.match(/^ \(func (\$[^\s()]+)(.*)$/))) {
    current = { type: typeOf(listed(m[2], "param"), listed(m[2], "result")), calls: new Set(), invokes: [],
          indirect: new Set(), globals: new Set() };
    functions.set(m[1], current);
  } else if ((m = line.match(/^ \(elem \(i32\.const (\d+)\) (.*)\)$/))) {
    m[2].split(" ").forEach((f, i) => (table[+m[1] + i] = f));
    current = null;
  } else if (/^ \(/.test(line)) {
    current = null;
  } else if (current) {
    if (invokeNext) {
      const target = line.match(/^\s*\(i32\.const (\d+)\)/);
      current.invokes.push({ type: invokedType(invokeNext), target: target ? +target[1] : null });
      invokeNext = null;
    }
    for (const [, callee] of line.matchAll(/\(call (\$[^\s()]+)/g)) {
      if (invokedType(callee) && line.trimEnd().endsWith(callee)) invokeNext = callee;
      else current.calls.add(callee);
    }
    for (const [, type] of line.matchAll(/\(call_indirect \(type (\$[^\s()]+)\)/g)) current.indirect.add(types.get(type));
    for (const [, global] of line.matchAll(/\(global\.get (\$[^\s()]+)\)/g)) current.globals.add(global);
  }
}
if (!waits.size) fail("none of the imports that wait is in the wasm");
const merged = [...functions.keys()].filter(f => f.startsWith("$byn$mgfn-shared$"));
if (merged.length) fail(`binaryen merged functions (${unescape(merged[0])}...): link with -Os, not -Oz`);
// Asyncify's data: the global asyncify_start_unwind sets to the buffer the
// frames are saved in. An instrumented function reads it to save and
// restore its own (reading the state alone is what asyncify's assertions
// add to the others).
const start = text.match(/\(func \$asyncify_start_unwind \(param \$0 i32\)\n(?:.*\n){0,6}?\s*\(global\.set (\$[^\s()]+)\n\s*\(local\.get \$0\)/);
if (!start) fail("no asyncify_start_unwind: is it linked with -sASYNCIFY and --profiling-funcs?");
const data = start[1];

const byType = new Map();
for (const f of table) if (f && functions.has(f)) {
  const t = functions.get(f).type;
  if (!byType.has(t)) byType.set(t, []);
  byType.get(t).push(f);
}
const callers = new Map();
const edge = (from, to) => {
  if (!callers.has(to)) callers.set(to, new Set());
  callers.get(to).add(from);
};
for (const [f, fn] of functions) {
  const trusted = isTrusted(f);
  for (const c of fn.calls) edge(f, c);
  const targets = type => byType.get(type) || [];
  for (const { type, target } of fn.invokes) {
    if (target !== null) table[target] && edge(f, table[target]);
    else if (!trusted) for (const t of targets(type)) edge(f, t);
  }
  if (!trusted) for (const type of fn.indirect) for (const t of targets(type)) edge(f, t);
}

// Every function that reaches a wait, with the next one on its way there.
const way = new Map([...waits].map(w => [w, null]));
const work = [...waits];
while (work.length) {
  const f = work.shift();
  for (const c of callers.get(f) || []) if (!way.has(c)) way.set(c, f), work.push(c);
}
const chain = f => {
  const out = [];
  for (let p = f; p && out.length < 12; p = way.get(p)) out.push(unescape(p));
  return out.join("\n      -> ");
};
const reaching = [...way.keys()].filter(f => functions.has(f));
const trustedReaching = reaching.filter(isTrusted);
if (trustedReaching.length)
  fail(`${trustedReaching.length} functions that asyncify_trusted.txt trusts reach a wait:\n    ` +
     trustedReaching.slice(0, 8).map(chain).join("\n    "));
const bare = reaching.filter(f => !functions.get(f).globals.has(data));
if (bare.length)
  fail(`${bare.length} functions reach a wait but are not instrumented:\n    ${bare.slice(0, 8).map(chain).join("\n    ")}`);
// emcc reads '.', '#' and '?' in the list as ' ', '&' and ','; '*' (any
// text) stands in for them.
if (listFile) fs.writeFileSync(listFile, reaching.map(f => unescape(f).replace(/[.#?]/g, "*")).sort().join("\n") + "\n");
console.log(`check_asyncify: ${program}: ${reaching.length} of ${functions.size} functions may reach a wait ` +
      `(${[...waits].map(unescape).join(", ")}), all instrumented; ` +
      `${[...functions.keys()].filter(isTrusted).length} library functions trusted`);
