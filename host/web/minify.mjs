// Makes a program's JavaScript smaller: the file emscripten wrote is
// wrapped in a function of its own, so that its names are local and
// terser (Debian's node-terser) may shorten them. Module, which index.html
// sets, comes in as the function's argument; what the page shows of the
// program (window.kestralunde) it sets itself.
//
//   node host/web/minify.mjs PROGRAM.js
import fs from "node:fs";
import { createRequire } from "node:module";

const [file] = process.argv.slice(2);
if (!file) {
  console.error("usage: node host/web/minify.mjs PROGRAM.js");
  process.exit(2);
}
const require = createRequire(import.meta.url);
let terser;
try {
  terser = require("terser");
} catch {
  // Debian's node modules, wherever node itself came from.
  terser = require(require.resolve("terser", { paths: ["/usr/share/nodejs"] }));
}
const source = fs.readFileSync(file, "utf8");
const wrapped = `(function (Module) {\n${source}\n})(window.Module);\n`;
const result = await terser.minify(wrapped, { ecma: 2020, compress: { passes: 2 }, mangle: true, format: { comments: false } });
if (!result.code) {
  console.error(`minify.mjs: ${file}: terser made nothing`);
  process.exit(1);
}
fs.writeFileSync(file, result.code);
console.log(`minify.mjs: ${file}: ${source.length} -> ${result.code.length} bytes`);
