// Recordings in the program's page (after page.js, in the program's own
// JavaScript; host/web/recordings.js keeps them): a recording watched in
// real time with its bar (pause, 1x to 8x, how far it has come), and a
// game recorded in the page, kept in the browser's storage as it goes.
//
// The address takes record=1: the game is recorded from its start, as the
// window's --record records it. The program writes the recording to
// kRecordFile, a line whole at a time; what came since the last time goes
// to the storage every half second, and when the page is hidden or goes
// away, so that a closed tab keeps what was recorded up to there.
(function () {
  "use strict";
  const kl = Module.kl;
  const store = window.klRecordings || null;
  const query = new URLSearchParams(location.search);
  const letter = (store && store.program) || (query.get("program") === "cga" ? "cga" : "ega");
  const program = "play_" + letter;
  const kRecordFile = "/recording.txt";
  const kFlushMs = 500;
  const $ = id => document.getElementById(id);

  // The page's address for a game of this program, with its options
  // (speed, mouse), and `more`.
  function gameAddress(more) {
    const q = new URLSearchParams({ program: letter });
    for (const k of ["speed", "mouse"]) if (query.has(k)) q.set(k, query.get(k));
    for (const k in more || {}) q.set(k, more[k]);
    return "?" + q.toString();
  }

  kl.whenEnded = kl.whenEnded || [];

  // --- watching a recording -----------------------------------------------------
  const watching = store && store.watching;
  if (watching) {
    const w = kl.watch = { name: watching.name, paused: false, rate: 1, now: 0, end: 0, nowText: "0",
                           ended: false };
    if (watching.error) kl.say(watching.error);
    // The program reads the recording in a folder of its own, by its name,
    // as --headless reads it in the current folder (a recording that
    // could not be had is missing there, which the program reports).
    Module.preRun.push(function () {
      FS.mkdir("/watch");
      if (watching.bytes) FS.writeFile("/watch/" + watching.name, watching.bytes);
      FS.chdir("/watch");
      Module.arguments.push("--headless", watching.name);
    });

    const bar = $("replay");
    if (bar) bar.hidden = false;
    const rateButtons = bar ? [...bar.querySelectorAll("button[data-rate]")] : [];
    const clock = s => {
      s = Math.floor(s);
      return Math.floor(s / 60) + ":" + String(s % 60).padStart(2, "0");
    };
    const show = () => {
      if (!bar) return;
      $("replay-pause").textContent = w.paused ? "go on" : "pause";
      $("replay-pause").disabled = w.ended;
      for (const b of rateButtons) b.className = +b.dataset.rate === w.rate ? "current" : "";
      $("replay-done").style.width = (w.end > 0 ? Math.min(1, w.now / w.end) * 100 : 0) + "%";
      $("replay-time").textContent = clock(w.now) + " / " + clock(w.end);
    };
    // The player's controls, from the next moment the replay looks.
    kl.setReplay = function (paused, rate) {
      // A button of the bar keeps no focus: Space and Return are the bar's
      // keys, never a second press of the last button.
      if (bar && bar.contains(document.activeElement)) document.activeElement.blur();
      if (w.ended) return;
      w.paused = paused;
      w.rate = rate;
      kl.startSound();
      if (kl.wake) kl.wake();
      show();
    };
    kl.replayProgress = function (now, end, nowText, ended) {
      w.now = now;
      w.end = end;
      w.nowText = nowText;
      w.ended = ended;
      show();
    };
    if (bar) {
      $("replay-pause").addEventListener("click", () => kl.setReplay(!w.paused, w.rate));
      for (const b of rateButtons) b.addEventListener("click", () => kl.setReplay(w.paused, +b.dataset.rate));
      $("replay-name").textContent = w.name;
    }
    // Space pauses and goes on, 1, 2, 4 and 8 set the rate: the keys play
    // no game while one is watched (nor the replay while "How to play" is
    // open).
    window.addEventListener("keydown", e => {
      if (e.repeat || e.ctrlKey || e.altKey || e.metaKey || kl.helpShown()) return;
      if (e.code === "Space") kl.setReplay(!w.paused, w.rate);
      const rate = { Digit1: 1, Digit2: 2, Digit4: 4, Digit8: 8 }[e.code];
      if (rate) kl.setReplay(w.paused, rate);
    });
    // At its end the page offers the game.
    kl.whenEnded.push(() => {
      w.ended = true;
      show();
      const play = $("replay-play");
      if (play) {
        play.href = gameAddress();
        play.hidden = false;
      }
    });
    show();
  }

  // --- recording a game ------------------------------------------------------------
  const recordButton = $("record");
  const downloadButton = $("recording-download");
  function stamp(d) {
    const two = n => String(n).padStart(2, "0");
    return d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" + two(d.getDate()) + "-" +
           two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds());
  }
  const recording = query.get("record") === "1";
  const r = recording ? kl.recording = { name: "kestralunde-" + program + "-" + stamp(new Date()) + ".txt",
                                         id: null, flushed: 0, ended: false, error: null } : null;

  function storageFailed(error) {
    if (r.error) return;
    r.error = error;
    kl.say("This browser's storage cannot keep the recording (" + (error && (error.name || error)) +
           "): download it before you leave the page.");
  }
  // What the program wrote since the last time, its whole lines, to the
  // storage; `ended`: it has its last line.
  function flush(ended) {
    if (!r || r.id === null || r.error || !store.db) return;
    let bytes = new Uint8Array(0);
    try {
      const size = FS.stat(kRecordFile).size;
      if (size > r.flushed) {
        const stream = FS.open(kRecordFile, "r");
        const all = new Uint8Array(size - r.flushed);
        FS.read(stream, all, 0, all.length, r.flushed);
        FS.close(stream);
        bytes = all.subarray(0, all.lastIndexOf(10) + 1);
      }
    } catch (error) {
      return;  // nothing written yet
    }
    if (!bytes.length && !ended) return;
    try {
      store.append(r.id, bytes.slice(), ended).catch(storageFailed);
      r.flushed += bytes.length;
    } catch (error) {
      storageFailed(error);
    }
  }
  function showRecording() {
    if (!recordButton) return;
    recordButton.hidden = !!kl.watch;
    recordButton.textContent = r && !r.ended ? "stop recording" : r ? "record again" : "record";
    recordButton.className = r && !r.ended ? "recording" : "";
    recordButton.title = r && !r.ended ? "ends the recording; the game goes on"
                                       : "starts the game again from its title, recording every input";
    if (downloadButton) downloadButton.hidden = !r;
  }
  if (recordButton)
    recordButton.addEventListener("click", () => {
      if (r && !r.ended) {
        kl.stopRecording = true;
        if (kl.wake) kl.wake();
      } else {
        location.href = gameAddress({ record: 1 });
      }
    });
  // The recording as the program wrote it (whole while the page lives).
  kl.recordingBytes = () => FS.readFile(kRecordFile);
  if (downloadButton)
    downloadButton.addEventListener("click", () => {
      try {
        store.download(r.name, kl.recordingBytes());
      } catch (error) {
        kl.say("No recording to download yet.");
      }
    });

  if (r) {
    Module.arguments.push("--record", kRecordFile);
    if (!store) storageFailed(new Error("no storage for recordings on this page"));
    else store.begin({ name: r.name, program, kind: "recorded" }).then(id => {
      r.id = id;
      flush(r.ended);
    }, storageFailed);
    setInterval(flush, kFlushMs);
    window.addEventListener("pagehide", () => flush(false));
    document.addEventListener("visibilitychange", () => {
      if (document.hidden) flush(false);
    });
    // The program ended the recording (the player's stop, the game's end).
    kl.recordingEnded = function () {
      if (r.ended) return;
      r.ended = true;
      flush(true);
      showRecording();
      kl.say("The recording is kept in this browser (\"recordings\"); \"download\" saves it as " +
             r.name + ".");
    };
    kl.whenEnded.push(() => kl.recordingEnded());
  } else {
    kl.recordingEnded = () => {};
  }
  showRecording();
})();
