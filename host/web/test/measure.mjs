// What the page costs: the CPU time of headless Chromium (all its
// processes) while the title waits for a key, and the passes a second
// while world 1's view turns all the time (the pointer held at the end of
// its range). Prints the figures; asserts nothing (figures are no test).
//
//   node host/web/test/measure.mjs [cga|ega]
import fs from "node:fs";
import * as h from "./harness.mjs";

const program = process.argv[2] || "ega";
const ticks = 100;  // clock ticks a second (USER_HZ)

// utime + stime of `pid` and its descendants, in seconds.
function cpuSeconds(pid) {
  let total = 0;
  const children = new Map();
  for (const d of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const ppid = +f[1];
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push({ pid: +d, cpu: (+f[11] + +f[12]) / ticks });
    } catch {}
  }
  const walk = p => {
    for (const c of children.get(p) || []) total += c.cpu, walk(c.pid);
  };
  walk(pid);
  return total;
}

const server = await h.serve();
const browser = await h.launch();
const { page } = await h.openPage(browser, server.url + `?program=${program}`);
const browserPid = (() => {
  // Playwright's Chromium is a child of this process.
  for (const d of fs.readdirSync("/proc"))
    if (/^\d+$/.test(d))
      try {
        const stat = fs.readFileSync(`/proc/${d}/stat`, "utf8");
        const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        if (+f[1] === process.pid && fs.readFileSync(`/proc/${d}/cmdline`, "utf8").includes("chromium")) return +d;
      } catch {}
  throw new Error("no Chromium process");
})();

await h.until(page, "kl.state === 'running' && kl.shown > 0");
await h.whenStill(page);
const seconds = 20;
const turns = () => page.evaluate(() => ({ sleeps: window.kestralunde.sleeps, awake: window.kestralunde.awakeMs }));
const c0 = cpuSeconds(browserPid), t0 = Date.now(), p0 = await turns();
await new Promise(r => setTimeout(r, seconds * 1000));
const wall0 = (Date.now() - t0) / 1000, p1 = await turns();
const idle = (cpuSeconds(browserPid) - c0) / wall0;
console.log(`play_${program}: the title waiting for a key: ${(idle * 100).toFixed(1)} % of a core (Chromium, all processes, ${seconds} s); ` +
            `${((p1.sleeps - p0.sleeps) / wall0).toFixed(0)} turns a second, the game awake ${((p1.awake - p0.awake) / wall0 / 10).toFixed(2)} % of the time`);

// World 1's view with the keyboard, turning: the pointer held at the right.
await page.keyboard.press("Space");
await h.whenStill(page);
await page.keyboard.press("KeyK");
await h.whenStill(page);
await page.keyboard.press("Space");
await h.whenStill(page, 2000);
await page.keyboard.down("ArrowRight");
await new Promise(r => setTimeout(r, 3000));
const s0 = await page.evaluate(() => window.kestralunde.shown), c1 = cpuSeconds(browserPid), t1 = Date.now();
const q0 = await turns();
await new Promise(r => setTimeout(r, 10000));
const s1 = await page.evaluate(() => window.kestralunde.shown), wall = (Date.now() - t1) / 1000;
const q1 = await turns();
await page.keyboard.up("ArrowRight");
// The game is awake while it draws (and while the turn's picture goes to
// the canvas): what is left of the period's drawing time is the margin.
console.log(`play_${program}: world 1 turning: ${((s1 - s0) / wall).toFixed(1)} pictures a second, ` +
            `${((cpuSeconds(browserPid) - c1) / wall * 100).toFixed(1)} % of a core; ` +
            `the game awake ${((q1.awake - q0.awake) / wall / 10).toFixed(1)} % of the time, ` +
            `${((q1.sleeps - q0.sleeps) / wall).toFixed(0)} turns a second`);
await page.screenshot({ path: `/tmp/kl_turning_${program}.png` });
await browser.close();
await server.close();
