// The page's "How to play" (host/web/help.html) says what the player's
// guide (docs/guide.md) says: each figure it gives is the guide's, with the
// word after it, and each picture it shows is a labelled picture the guide
// shows. Needs no browser.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";

const root = path.join(import.meta.dirname, "..", "..", "..");
const helpSource = fs.readFileSync(path.join(root, "host", "web", "help.html"), "utf8");
const guideSource = fs.readFileSync(path.join(root, "docs", "guide.md"), "utf8");

// The words a reader sees, one space between them.
function helpText(html) {
  const entities = { "&amp;": "&", "&lt;": "<", "&gt;": ">", "&quot;": '"' };
  return html.replace(/<!--[\s\S]*?-->|<style>[\s\S]*?<\/style>/g, " ").replace(/<[^>]*>/g, " ")
      .replace(/&\w+;/g, e => entities[e] || e).replace(/\s+/g, " ").trim();
}
function guideText(markdown) {
  return markdown.replace(/!\[[^\]]*\]\([^)]*\)/g, " ").replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
      .replace(/[*`|]/g, " ").replace(/\s+/g, " ").trim();
}

// Each number of `text` with what follows it: the next word, or the mark
// right after the number ("256)", "102,").
function figures(text) {
  const words = text.split(" "), out = [];
  for (let i = 0; i < words.length; ++i) {
    const m = words[i].match(/^\(?(\d+(?:\.\d+)?)([,.;:)]*)$/);
    if (!m) continue;
    if (m[2]) out.push(m[1] + m[2][0]);
    else if (i + 1 < words.length) out.push(m[1] + " " + words[i + 1].replace(/[,.;:)]+$/, ""));
  }
  return out;
}

// Whether the guide gives `figure`, a word or a mark on either side.
const guide = " " + guideText(guideSource) + " ";
const inGuide = figure => new RegExp("[ (]" + figure.replace(/[.()]/g, "\\$&") + "[ ,.;:)]").test(guide);

describe("the page's How to play", () => {
  test("gives the guide's figures, each with the word after it", () => {
    const given = figures(helpText(helpSource));
    assert.ok(given.length >= 20, "the help gives figures: " + given.join(" | "));
    assert.deepEqual(given.filter(f => !inGuide(f)), [], "figures the guide does not give");
    // (and the check sees a figure changed)
    for (const changed of ["about 83 seconds", "about 2.7 cells", "every 31 seconds", "full at 255)", "82 minutes"])
      assert.ok(!figures(changed).every(inGuide), changed);
  });

  test("shows labelled pictures of the guide that the guide shows too", () => {
    const pictures = [...helpSource.matchAll(/<img\b[^>]*>/g)].map(m => m[0]);
    assert.ok(pictures.length >= 4, "the help shows pictures");
    for (const img of pictures) {
      const name = (img.match(/data-src="guide\/([\w-]+_labelled\.png)"/) || [])[1];
      assert.ok(name, "a labelled picture of the guide, loaded when the panel opens: " + img);
      assert.ok(guideSource.includes(`(guide/${name})`), name + " is in the guide");
      assert.match(img, /\balt="[^"]{10,}"/, name + " has words for who cannot see it");
      assert.match(img, /width="640" height="400"/, name + " keeps its place while it loads");
    }
  });
});
