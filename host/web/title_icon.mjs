// The page's icons until the game's own icon is drawn for it: the sun
// setting over the sea, cut from the EGA title as the headless host shows
// it, each picture pixel a square block (192 and 512 pixels wide, the two
// sizes an installed page asks for).
//
//   node host/web/title_icon.mjs NATIVE_BUILD OUT_FOLDER
//
// NATIVE_BUILD is the native build (programs/play_ega, data/); OUT_FOLDER
// receives icon-192.png and icon-512.png, as the manifest wants them
// (site.mjs).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { encodePng, readPng } from "./png.mjs";

// The square of the title picture: the sun on the sea, below the name.
const kCut = { x: 136, y: 112, size: 64 };
const kSizes = [192, 512];

const [native, out] = process.argv.slice(2);
if (!native || !out) {
  console.error("usage: node host/web/title_icon.mjs NATIVE_BUILD OUT_FOLDER");
  process.exit(2);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), "kl-title-icon-"));
try {
  fs.writeFileSync(path.join(work, "title.txt"), "wait 12\nshot title.png\n");
  // Its own folders, so that nothing of the user's is read or written.
  const env = { ...process.env, HOME: work, XDG_DATA_HOME: work, XDG_CONFIG_HOME: work };
  execFileSync(path.join(native, "programs", "play_ega"),
         ["--headless", "title.txt", "--data", path.join(native, "data")],
         { cwd: work, env, stdio: ["ignore", "ignore", "inherit"], timeout: 60000 });
  const title = readPng(path.join(work, "title.png"));
  if (title.width < kCut.x + kCut.size || title.height < kCut.y + kCut.size)
    throw new Error(`the title is ${title.width} x ${title.height}: too small for the icon's square`);
  fs.mkdirSync(out, { recursive: true });
  for (const size of kSizes) {
    const pixels = new Uint32Array(size * size);
    for (let y = 0; y < size; ++y)
      for (let x = 0; x < size; ++x)
        pixels[y * size + x] = title.pixels[(kCut.y + Math.floor(y * kCut.size / size)) * title.width +
                          kCut.x + Math.floor(x * kCut.size / size)];
    fs.writeFileSync(path.join(out, `icon-${size}.png`), encodePng({ width: size, height: size, pixels }));
  }
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
