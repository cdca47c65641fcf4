// The page's folder over HTTP, as a static web host serves it: each file
// with its type, and its precompressed copy (NAME.br, NAME.gz, made beside
// it by site.mjs) when the browser takes that encoding. It listens on the
// loopback only; scripts/web.sh runs it, and the browser tests serve
// through the same handler.
//
//   node host/web/serve.mjs FOLDER [PORT]
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { pathToFileURL } from "node:url";

export const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".txt": "text/plain; charset=utf-8",
};

// The encodings a server keeps beside a file, in the order it prefers them.
export const encodings = [
  { name: "br", suffix: ".br" },
  { name: "gzip", suffix: ".gz" },
];

// The encodings an Accept-Encoding header allows (a q of 0 refuses one).
export function accepted(header) {
  const out = new Set();
  for (const part of String(header || "").split(",")) {
    const [token, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map(p => p.trim()).find(p => p.startsWith("q="));
    if (token && !(q && Number(q.slice(2)) === 0)) out.add(token);
  }
  return out;
}

// The file under `root` that `pathname` (as sent, still escaped) names, or
// null when it names nothing there: no escaping out of the folder, no
// hidden files, no NUL. A folder means its index.html.
export function fileFor(root, pathname) {
  let name;
  try {
    name = decodeURIComponent(pathname);
  } catch {
    return null;
  }
  if (!name.startsWith("/") || name.includes("\0") || name.includes("\\")) return null;
  const parts = name.split("/").filter(p => p !== "");
  if (parts.some(p => p === ".." || p.startsWith("."))) return null;
  let file = path.join(root, ...parts);
  if (name.endsWith("/")) file = path.join(file, "index.html");
  const relative = path.relative(root, file);
  if (relative.startsWith("..") || path.isAbsolute(relative)) return null;
  return file;
}

function isFile(file) {
  try {
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

// A request handler for the folder `root` (or a function giving it, asked
// at each request). `compress` false serves every file as it is (as a host
// that knows nothing of the copies would); `onSent(pathname, bytes,
// encoding)` hears of every body sent.
export function folderHandler(root, { compress = true, onSent = null } = {}) {
  const rootOf = typeof root === "function" ? root : () => root;
  return (req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD", "Content-Type": types[".txt"] });
      res.end("only GET and HEAD\n");
      return;
    }
    const url = new URL(req.url, "http://localhost");
    const file = fileFor(rootOf(), url.pathname);
    if (!file || !isFile(file)) {
      res.writeHead(404, { "Content-Type": types[".txt"] });
      res.end("not found\n");
      return;
    }
    const headers = {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      // Asked again each time (an unchanged file costs a 304); the
      // page's worker keeps the copies that play offline.
      "Cache-Control": "no-cache",
      "X-Content-Type-Options": "nosniff",
    };
    let body = file, encoding = null;
    const copies = compress ? encodings.filter(e => isFile(file + e.suffix)) : [];
    if (copies.length) {
      headers["Vary"] = "Accept-Encoding";
      const allowed = accepted(req.headers["accept-encoding"]);
      const chosen = copies.find(e => allowed.has(e.name));
      if (chosen) {
        body = file + chosen.suffix;
        encoding = chosen.name;
        headers["Content-Encoding"] = encoding;
      }
    }
    const stat = fs.statSync(body);
    // One tag for each encoding of each version of the file.
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}"`;
    headers["ETag"] = tag;
    headers["Last-Modified"] = stat.mtime.toUTCString();
    const wanted = req.headers["if-none-match"];
    if (wanted && wanted.split(",").map(t => t.trim().replace(/^W\//, "")).includes(tag)) {
      delete headers["Content-Type"];
      res.writeHead(304, headers);
      res.end();
      return;
    }
    headers["Content-Length"] = stat.size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") {
      res.end();
      return;
    }
    if (onSent) onSent(url.pathname, stat.size, encoding);
    fs.createReadStream(body).pipe(res);
  };
}

// Serves `handler` on 127.0.0.1:`port` (0: any free port); resolves to the
// server and its address.
export function listen(handler, port = 0) {
  const server = http.createServer(handler);
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      server.off("error", reject);
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] || "").href) {
  const [folder, port = "8000"] = process.argv.slice(2);
  if (!folder || !/^\d+$/.test(port) || !isFile(path.join(folder, "index.html"))) {
    console.error("usage: node host/web/serve.mjs FOLDER [PORT]  (FOLDER holds index.html: scripts/web.sh build)");
    process.exit(2);
  }
  const root = path.resolve(folder);
  try {
    const { url } = await listen(folderHandler(root), Number(port));
    console.log(`Serving ${root} on ${url} (loopback only; Ctrl+C stops it)`);
  } catch (error) {
    console.error(`serve.mjs: cannot listen on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  }
  process.on("SIGINT", () => process.exit(0));
  process.on("SIGTERM", () => process.exit(0));
}
