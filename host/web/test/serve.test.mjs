// The page's server (host/web/serve.mjs, which scripts/web.sh runs): each
// file with its type, its precompressed copy for a browser that takes its
// encoding, 304 for a copy the browser has, and nothing from outside the
// folder. Needs no browser.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import zlib from "node:zlib";

import { folderHandler, listen } from "../serve.mjs";

const serveScript = path.join(import.meta.dirname, "..", "serve.mjs");
let dir, site, server, url, sent;

// The raw answer to a request (bodies as sent, not decoded).
function get(target, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const req = http.request(new URL(target, url), { method, headers }, res => {
      const chunks = [];
      res.on("data", c => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", reject);
    req.end();
  });
}

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "kl-serve-"));
  site = path.join(dir, "site");
  fs.mkdirSync(path.join(site, "icons"), { recursive: true });
  const wasm = Buffer.alloc(4000, "wasm wasm ");
  fs.writeFileSync(path.join(site, "index.html"), "<!doctype html><title>page</title>");
  fs.writeFileSync(path.join(site, "play.wasm"), wasm);
  fs.writeFileSync(path.join(site, "play.wasm.gz"), zlib.gzipSync(wasm));
  fs.writeFileSync(path.join(site, "play.wasm.br"), zlib.brotliCompressSync(wasm));
  fs.writeFileSync(path.join(site, "play.js"), "var x = 1;");
  fs.writeFileSync(path.join(site, "kestralunde.webmanifest"), "{}");
  fs.writeFileSync(path.join(site, "icons", "icon-2.png"), "png");
  fs.writeFileSync(path.join(site, ".hidden"), "hidden");
  fs.writeFileSync(path.join(dir, "secret.txt"), "outside the folder");
  sent = [];
  ({ server, url } = await listen(folderHandler(site, { onSent: (p, n, e) => sent.push([p, n, e]) })));
});
after(async () => {
  if (server) await new Promise(r => server.close(r));
  fs.rmSync(dir, { recursive: true, force: true });
});

describe("the page's server", () => {
  test("a file goes with its type, and compressed as the browser allows, the same bytes once decoded", async () => {
    const wasm = fs.readFileSync(path.join(site, "play.wasm"));
    const cases = [
      { accept: "gzip, deflate, br, zstd", encoding: "br" },
      { accept: "gzip", encoding: "gzip" },
      { accept: "br;q=0, gzip;q=0.5", encoding: "gzip" },
      { accept: "identity", encoding: undefined },
      { accept: undefined, encoding: undefined },
    ];
    for (const c of cases) {
      const r = await get("/play.wasm", c.accept === undefined ? {} : { "Accept-Encoding": c.accept });
      assert.equal(r.status, 200, c.accept);
      assert.equal(r.headers["content-type"], "application/wasm");
      assert.equal(r.headers["content-encoding"], c.encoding, c.accept);
      assert.equal(r.headers["vary"], "Accept-Encoding");
      assert.equal(+r.headers["content-length"], r.body.length);
      const decoded = c.encoding === "br" ? zlib.brotliDecompressSync(r.body)
                    : c.encoding === "gzip" ? zlib.gunzipSync(r.body) : r.body;
      assert.ok(decoded.equals(wasm), `${c.accept}: the bytes of play.wasm`);
    }
    // A file without copies is sent as it is, without Vary.
    const js = await get("/play.js", { "Accept-Encoding": "br, gzip" });
    assert.equal(js.headers["content-encoding"], undefined);
    assert.equal(js.headers["vary"], undefined);
    assert.equal(js.body.toString(), "var x = 1;");
  });

  test("types, the folder's index, HEAD, and 304 for a copy the browser has", async () => {
    const types = { "/": "text/html; charset=utf-8", "/play.js": "text/javascript; charset=utf-8",
                    "/kestralunde.webmanifest": "application/manifest+json", "/icons/icon-2.png": "image/png" };
    for (const [file, type] of Object.entries(types)) {
      const r = await get(file);
      assert.equal(r.status, 200, file);
      assert.equal(r.headers["content-type"], type, file);
      assert.equal(r.headers["cache-control"], "no-cache", file);
    }
    const head = await get("/play.wasm", { "Accept-Encoding": "br" }, "HEAD");
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal(+head.headers["content-length"], fs.statSync(path.join(site, "play.wasm.br")).size);

    // Each encoding has its own tag: a tag of the gzip copy is no 304 for br.
    const br = await get("/play.wasm", { "Accept-Encoding": "br" });
    assert.equal((await get("/play.wasm", { "Accept-Encoding": "br", "If-None-Match": br.headers.etag })).status, 304);
    assert.equal((await get("/play.wasm", { "Accept-Encoding": "gzip", "If-None-Match": br.headers.etag })).status, 200);
    assert.equal((await get("/play.wasm", { "If-None-Match": "\"other\"" })).status, 200);
    assert.equal((await get("/play.wasm", {}, "POST")).status, 405);
  });

  test("nothing outside the folder, hidden, or missing is served", async () => {
    for (const target of ["/../secret.txt", "/%2e%2e%2fsecret.txt", "/icons%2f..%2f..%2fsecret.txt", "/icons/%2e%2e/%2e%2e/secret.txt", "/.hidden",
                          "/%2ehidden", "/..%5csecret.txt", "/play.js%00", "/%zz", "/missing.js", "/icons/"]) {
      const r = await get(target);
      assert.equal(r.status, 404, target);
      assert.ok(!r.body.toString().includes("outside") && !r.body.toString().includes("hidden"), target);
    }
  });

  test("it counts what it sends, each body once", async () => {
    sent.length = 0;
    await get("/play.wasm", { "Accept-Encoding": "gzip" });
    await get("/play.js");
    await get("/missing.js");
    assert.deepEqual(sent, [["/play.wasm", fs.statSync(path.join(site, "play.wasm.gz")).size, "gzip"],
                            ["/play.js", 10, null]]);
  });

  test("run as scripts/web.sh runs it, it listens on the loopback and says where; a bad folder is refused", async () => {
    const child = spawn(process.execPath, [serveScript, site, "0"], { stdio: ["ignore", "pipe", "pipe"] });
    try {
      const line = await new Promise((resolve, reject) => {
        child.stdout.once("data", d => resolve(d.toString()));
        child.once("exit", code => reject(new Error("the server ended with " + code)));
      });
      const address = line.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      assert.ok(address, line);
      const r = await new Promise((resolve, reject) =>
        http.get(address[0] + "play.js", res => resolve(res.statusCode)).on("error", reject));
      assert.equal(r, 200);
    } finally {
      child.kill();
    }
    const bad = spawn(process.execPath, [serveScript, path.join(dir, "nothing")], { stdio: ["ignore", "pipe", "pipe"] });
    let says = "";
    bad.stderr.on("data", d => (says += d));
    assert.equal(await new Promise(r => bad.once("exit", r)), 2);
    assert.match(says, /usage: .*FOLDER holds index\.html/);
  });
});
