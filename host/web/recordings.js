// The recordings the page keeps, and the one it is asked to play. Loaded
// by index.html before the program: a recording to watch names the program
// that plays it, so it is had first.
//
// Kept recordings live in the browser's storage (IndexedDB, database
// "kestralunde-recordings"): one record each in "recordings" (its name,
// program, kind, size, and whether it has its last line) and its bytes in
// "chunks", in order, so that a recording made in the page is kept as it
// goes by adding what came since the last time. A file dropped on the page
// or chosen with "watch a recording" is kept too (only the last one), so
// that the page can start again on it.
//
// What to watch comes from the page's address: replay=URL (an address of
// this site only) or watch=ID (a kept recording). window.klRecordings
// holds the storage and, once prepare() is done, `watching` ({name, bytes}
// or {name, error}) and the program chosen.
(function () {
  "use strict";
  const kDatabase = "kestralunde-recordings";
  // A script holds at most this much; the program refuses what is longer
  // (reading one byte more lets it say so).
  const kMaxBytes = 64 * 1024 * 1024;

  const api = { watching: null, program: null, storageError: null };
  window.klRecordings = api;

  // --- the storage ---------------------------------------------------------
  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }
  function done(t) {
    return new Promise((resolve, reject) => {
      t.oncomplete = () => resolve();
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error || new DOMException("the storage gave up", "AbortError"));
    });
  }
  api.ready = new Promise((resolve, reject) => {
    try {
      const r = indexedDB.open(kDatabase, 1);
      r.onupgradeneeded = () => {
        r.result.createObjectStore("recordings", { keyPath: "id", autoIncrement: true });
        r.result.createObjectStore("chunks", { keyPath: ["id", "seq"] });
      };
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
      r.onblocked = () => reject(new DOMException("another tab holds the storage", "InvalidStateError"));
    } catch (error) {
      reject(error);
    }
  });
  api.ready.catch(error => { api.storageError = error; });
  // The database once open, or null (for writes that must start at once,
  // in the handler of a page that is going away).
  api.db = null;
  api.ready.then(db => { api.db = db; }, () => {});

  const chunkRange = id => IDBKeyRange.bound([id, 0], [id, Infinity]);

  // A new recording; resolves to its id.
  api.begin = async function (meta) {
    const db = await api.ready;
    const t = db.transaction("recordings", "readwrite");
    const id = await request(t.objectStore("recordings").add(
        Object.assign({ started: Date.now(), bytes: 0, ended: false, chunks: 0 }, meta)));
    await done(t);
    return id;
  };
  // Adds `bytes` to recording `id` (and `ended`: it has its last line).
  // The write is begun before this returns, with api.db open.
  api.append = function (id, bytes, ended) {
    const t = api.db.transaction(["recordings", "chunks"], "readwrite");
    const records = t.objectStore("recordings");
    const r = records.get(id);
    r.onsuccess = () => {
      const meta = r.result;
      if (!meta) return;
      if (bytes.length) {
        t.objectStore("chunks").put({ id, seq: meta.chunks, bytes });
        meta.chunks++;
        meta.bytes += bytes.length;
      }
      if (ended) meta.ended = true;
      records.put(meta);
    };
    return done(t);
  };
  api.list = async function () {
    const db = await api.ready;
    const all = await request(db.transaction("recordings").objectStore("recordings").getAll());
    return all.sort((a, b) => b.started - a.started);
  };
  api.get = async function (id) {
    const db = await api.ready;
    return request(db.transaction("recordings").objectStore("recordings").get(id));
  };
  // The whole recording, as one array of bytes.
  api.bytes = async function (id) {
    const db = await api.ready;
    const chunks = await request(db.transaction("chunks").objectStore("chunks").getAll(chunkRange(id)));
    const out = new Uint8Array(chunks.reduce((n, c) => n + c.bytes.length, 0));
    let at = 0;
    for (const c of chunks) out.set(c.bytes, at), at += c.bytes.length;
    return out;
  };
  api.remove = async function (id) {
    const db = await api.ready;
    const t = db.transaction(["recordings", "chunks"], "readwrite");
    t.objectStore("recordings").delete(id);
    t.objectStore("chunks").delete(chunkRange(id));
    await done(t);
  };
  // Keeps a file the player opened, in place of the one opened before.
  api.keepOpened = async function (name, bytes) {
    for (const r of await api.list()) if (r.kind === "opened") await api.remove(r.id);
    const id = await api.begin({ name, kind: "opened", program: programOf(bytes) || "" });
    await api.append(id, bytes, true);
    return id;
  };

  api.download = function (name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  };

  // --- the recording to watch -------------------------------------------------
  // A name for the recording's file in the program's folder: the last
  // part of a path, without what a file name cannot hold.
  function fileName(name) {
    const base = String(name || "").split(/[\/\\]/).pop().replace(/[\u0000-\u001f\u007f]/g, "").trim();
    return base && base !== "." && base !== ".." ? base : "recording.txt";
  }
  api.fileName = fileName;

  // The program a recording's header names ("play_cga"), read as the
  // program reads it: header lines before the first command, comments and
  // blanks aside. The program itself checks the rest.
  function programOf(bytes) {
    const text = new TextDecoder("latin1").decode(bytes.subarray(0, 65536));
    for (const raw of text.split("\n")) {
      const line = raw.replace(/\r$/, "").replace(/(^|[ \t])#.*$/, "").trim();
      if (!line) continue;
      const words = line.split(/[ \t]+/);
      const command = words[0].toLowerCase();
      if (command === "program") return words.length === 2 ? words[1] : null;
      const header = command === "speed" || command === "best" ||
                     (command === "mouse" && /^(present|absent)$/i.test(words[1] || ""));
      if (!header) return null;
    }
    return null;
  }
  api.programOf = programOf;

  // Up to kMaxBytes + 1 bytes of a response.
  async function readCapped(response) {
    const parts = [];
    let size = 0;
    const reader = response.body.getReader();
    for (;;) {
      const { done: end, value } = await reader.read();
      if (end) break;
      parts.push(value);
      size += value.length;
      if (size > kMaxBytes) {
        reader.cancel();
        break;
      }
    }
    const out = new Uint8Array(Math.min(size, kMaxBytes + 1));
    let at = 0;
    for (const p of parts) {
      const n = Math.min(p.length, out.length - at);
      out.set(p.subarray(0, n), at);
      at += n;
    }
    return out;
  }

  // An address of this site only: the page fetches nothing from elsewhere
  // on the word of a link.
  async function fetchRecording(address) {
    let url;
    try {
      url = new URL(address, location.href);
    } catch (error) {
      return { name: fileName(address), error: "The recording's address " + address + " is not an address." };
    }
    let name;
    try {
      name = fileName(decodeURIComponent(url.pathname));
    } catch (error) {
      name = fileName(url.pathname);
    }
    if (url.origin !== location.origin)
      return { name, error: "The recording " + address + " is not on this site (" + location.origin +
                            "): only recordings from here are played." };
    try {
      const response = await fetch(url, { mode: "same-origin", credentials: "same-origin" });
      if (!response.ok) throw new Error(response.status + " " + response.statusText);
      return { name, bytes: await readCapped(response) };
    } catch (error) {
      return { name, error: "The recording " + address + " cannot be read: " + error.message };
    }
  }

  async function keptRecording(id) {
    try {
      const meta = /^\d+$/.test(id) ? await api.get(Number(id)) : null;
      if (!meta) return { name: "recording.txt", error: "This browser keeps no recording " + id + "." };
      return { name: fileName(meta.name), bytes: await api.bytes(meta.id) };
    } catch (error) {
      return { name: "recording.txt",
               error: "The kept recordings cannot be read (" + (error.name || error) + ")." };
    }
  }

  // Resolves to the program the page runs ("cga" or "ega"): `asked`, or
  // the one the recording to watch names.
  api.prepare = async function (asked) {
    const query = new URLSearchParams(location.search);
    let w = null;
    if (query.has("replay")) w = await fetchRecording(query.get("replay"));
    else if (query.has("watch")) w = await keptRecording(query.get("watch"));
    let program = asked;
    if (w) {
      const named = w.bytes ? programOf(w.bytes) : null;
      if (named === "play_cga" || named === "play_ega") program = named.slice(5);
      api.watching = w;
    }
    api.program = program;
    return program;
  };

  // --- the page's controls --------------------------------------------------------
  // A file dropped on the page or chosen is kept, and the page starts
  // again to watch it.
  async function openFile(file) {
    if (!file) return;
    try {
      const bytes = new Uint8Array(await file.slice(0, kMaxBytes + 1).arrayBuffer());
      const id = await api.keepOpened(fileName(file.name), bytes);
      location.href = "?watch=" + id;
    } catch (error) {
      say("The file " + file.name + " cannot be kept to watch (" + (error.name || error) + ").");
    }
  }
  function say(line) {
    if (window.kestralunde && window.kestralunde.say) window.kestralunde.say(line);
    else console.error(line);
  }

  function size(bytes) {
    return bytes < 10240 ? bytes + " bytes" : Math.round(bytes / 1024) + " KB";
  }

  // The list of kept recordings, each to download, watch or remove.
  async function showList(panel) {
    panel.textContent = "";
    let all;
    try {
      all = await api.list();
    } catch (error) {
      panel.textContent = "This browser's storage cannot be read (" + (error.name || error) + ").";
      return;
    }
    if (!all.length)
      panel.textContent = "No recordings kept in this browser: \"record\" starts a game that is.";
    const current = window.kestralunde && window.kestralunde.recording && window.kestralunde.recording.id;
    for (const r of all) {
      const row = document.createElement("div");
      row.className = "kept";
      const what = r.kind === "opened" ? "opened" : r.id === current && !r.ended ? "being recorded"
                 : r.ended ? "" : "cut short";
      const label = document.createElement("span");
      label.textContent = r.name + " (" + [r.program, size(r.bytes), what].filter(Boolean).join(", ") + ")";
      row.appendChild(label);
      const action = (text, f) => {
        const b = document.createElement("button");
        b.textContent = text;
        b.addEventListener("click", f);
        row.appendChild(b);
      };
      action("download", async () => api.download(r.name, await api.bytes(r.id)));
      action("watch", () => { location.href = "?watch=" + r.id; });
      if (r.id !== current) action("remove", async () => { await api.remove(r.id); showList(panel); });
      panel.appendChild(row);
    }
  }
  api.showList = showList;

  function bind() {
    const chooser = document.getElementById("recording-file");
    const open = document.getElementById("open-recording");
    if (open && chooser) {
      open.addEventListener("click", () => chooser.click());
      chooser.addEventListener("change", () => openFile(chooser.files[0]));
    }
    const panel = document.getElementById("recordings");
    const list = document.getElementById("show-recordings");
    if (list && panel)
      list.addEventListener("click", () => {
        panel.hidden = !panel.hidden;
        if (!panel.hidden) showList(panel);
      });
    window.addEventListener("dragover", e => {
      if (e.dataTransfer && [...e.dataTransfer.types].includes("Files")) e.preventDefault();
    });
    window.addEventListener("drop", e => {
      if (!e.dataTransfer || !e.dataTransfer.files.length) return;
      e.preventDefault();
      openFile(e.dataTransfer.files[0]);
    });
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", bind);
  else bind();
})();
