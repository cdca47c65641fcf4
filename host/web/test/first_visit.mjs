// What a first visit to the page costs: the bytes the page downloads to
// show its title (as Chromium counts them, headers included), the bytes
// the server has sent once the page's worker has kept every file for
// playing offline (the other program too), and the time from the start of
// the navigation to the title on the canvas, in headless Chromium (a fresh
// profile each run; the median of the runs). Prints the figures; asserts nothing (figures are no test).
//
//   node host/web/test/first_visit.mjs [FOLDER] [--program cga|ega] [--runs N] [--plain]
//
// FOLDER is the site (default build-web/site; an older build's folder
// with index.html works too). --plain serves every file as it is, as a
// server that knows nothing of the .br and .gz copies does. Each run is
// on the loopback as it is, then through Chromium's throttling at 10
// Mbit/s with 40 ms of round trip.
import path from "node:path";

import { folderHandler, listen } from "../serve.mjs";
import * as h from "./harness.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const [, value] = args.splice(i, 2);
  return value;
};
const program = option("--program", "ega");
const runs = Number(option("--runs", "5"));
const plain = args.includes("--plain") && args.splice(args.indexOf("--plain"), 1);
const folder = path.resolve(args[0] || h.siteDir);
const links = [
  { name: "loopback", conditions: null },
  { name: "10 Mbit/s, 40 ms", conditions: { offline: false, latency: 40, downloadThroughput: 10e6 / 8,
                                             uploadThroughput: 5e6 / 8 } },
];

let sent = 0;
const { server, url } = await listen(folderHandler(folder, { compress: !plain, onSent: (p, n) => (sent += n) }));
const browser = await h.launch();
const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The title is on the canvas: a picture that is not one colour.
const titleShown = () => {
  const kl = window.kestralunde;
  if (!kl || kl.shown === 0) return false;
  const c = document.getElementById("screen");
  const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
  for (let i = 4; i < d.length; i += 4)
    if (d[i] !== d[0] || d[i + 1] !== d[1] || d[i + 2] !== d[2]) return performance.now();
  return false;
};

// "kept" once the page's worker has its build's cache complete, "none" at
// once for a page without a worker.
const keptOffline = async () => {
  if (!window.kestralunde.build || !navigator.serviceWorker) return "none";
  const registration = await navigator.serviceWorker.getRegistration();
  if (!registration || !registration.active || registration.active.state !== "activated") return null;
  const cache = await caches.open("kestralunde-" + window.kestralunde.build);
  return (await cache.match(new URL(".complete", location.href).href)) ? "kept" : null;
};

console.log(`play_${program}, ${folder}${plain ? ", files as they are" : ""}, median of ${runs} first visits:`);
for (const link of links) {
  const title = [], before = [], all = [];
  let worker = false;
  for (let run = 0; run < runs; ++run) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    let downloaded = 0;
    cdp.on("Network.loadingFinished", e => (downloaded += e.encodedDataLength));
    await cdp.send("Network.enable");
    if (link.conditions) await cdp.send("Network.emulateNetworkConditions", link.conditions);
    sent = 0;
    await page.goto(url + "?program=" + program, { waitUntil: "commit" });
    const shown = await page.waitForFunction(titleShown, null, { polling: "raf", timeout: 60000 });
    title.push(await shown.jsonValue());
    before.push(downloaded);
    // (Asked every 100 ms: waitForFunction takes the promise an async
    // function returns for a true answer.)
    let kept = null;
    for (const start = Date.now(); !kept && Date.now() - start < 60000;)
      if (!(kept = await page.evaluate(keptOffline))) await new Promise(r => setTimeout(r, 100));
    if (kept === "kept") worker = true;
    else await new Promise(r => setTimeout(r, 2000));  // nothing more is coming
    all.push(sent);
    await context.close();
  }
  const kb = n => (n / 1024).toFixed(0) + " KB";
  console.log(`  ${link.name.padEnd(17)} title after ${median(title).toFixed(0)} ms; ${kb(median(before))} downloaded for it, ` +
              `${kb(median(all))} sent ${worker ? "once the worker has kept every file" : "in all (no worker)"}`);
}
await browser.close();
await new Promise(r => server.close(r));
