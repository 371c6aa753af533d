"use strict";
// The page around the game: picks the build this browser can run, loads the
// shared assets with progress, keeps the data folder in IndexedDB, waits for
// a tap (browsers start sound only after a gesture), starts the game, and
// then fetches the songs' audio in the background.
(() => {
  const query = new URLSearchParams(location.search);
  // Threads need shared memory, which only a cross-origin isolated page has
  // (the server's headers, or the service worker's from the second visit on).
  const threads = self.crossOriginIsolated === true && typeof SharedArrayBuffer === "function" &&
                  query.get("_threads") !== "0";
  const model = threads ? "mt" : "st";
  const touch = navigator.maxTouchPoints > 0 || "ontouchstart" in window;
  const $ = (id) => document.getElementById(id);
  const cover = $("cover"), bar = $("bar").firstElementChild, status = $("status"), start = $("start");
  const songBar = $("songs").firstElementChild;
  const page = { model, touch, ready: false, started: false, exitCode: null, songsLoaded: [], loadedBytes: 0 };
  window.arrowClash = page;

  if ("serviceWorker" in navigator && !query.has("_nosw")) {
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("service worker: " + e));
  }

  // Every query parameter is an option of the game (?song=3&report gives
  // --song 3 --report); names starting with "_" are the page's own.
  function gameArguments() {
    const args = [];
    for (const [key, value] of query) {
      if (key.startsWith("_")) continue;
      args.push("--" + key);
      if (value !== "") args.push(value);
    }
    if (!query.has("data")) args.push("--data", "/save");
    return args;
  }

  function show(fraction, text) {
    bar.style.width = (100 * Math.max(0, Math.min(1, fraction))).toFixed(1) + "%";
    if (text) status.textContent = text;
  }

  async function fetchBytes(url, onBytes) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ": " + response.status);
    const reader = response.body.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      length += value.length;
      onBytes(value.length);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const c of chunks) { bytes.set(c, at); at += c.length; }
    return bytes;
  }

  // Up to `width` fetches at once.
  async function eachLimited(items, width, work) {
    let next = 0;
    const lanes = Array.from({ length: Math.min(width, items.length) }, async () => {
      while (next < items.length) await work(items[next++]);
    });
    await Promise.all(lanes);
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement("script");
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error("cannot load " + src));
      document.body.appendChild(s);
    });
  }

  function writeFile(FS, path, bytes) {
    const dir = path.substring(0, path.lastIndexOf("/"));
    FS.mkdirTree(dir);
    FS.writeFile(path, bytes);
  }

  async function main() {
    const list = await (await fetch("assets.json", { cache: "no-cache" })).json();
    const wasmSize = list.wasm[model];
    const total = wasmSize + list.shared.reduce((n, f) => n + f.size, 0);
    let got = 0;
    const counted = (n) => { got += n; page.loadedBytes = got; show(got / total); };
    show(0, "Loading…");
    const [wasmBinary] = await Promise.all([fetchBytes(model + "/arrowclash.wasm", counted),
                                           loadScript(model + "/arrowclash.js")]);
    const module = await ArrowClash({
      canvas: $("canvas"),
      wasmBinary,
      locateFile: (name) => model + "/" + name,
      mainScriptUrlOrBlob: new URL(model + "/arrowclash.js", location.href).href,
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
    });
    page.module = module;
    const FS = module.FS;
    await eachLimited(list.shared, 6, async (f) => {
      writeFile(FS, "/assets/" + f.path, await fetchBytes("assets/" + f.path, counted));
    });
    FS.mkdir("/save");
    FS.mount(module.IDBFS, {}, "/save");
    await new Promise((resolve) => FS.syncfs(true, (e) => { if (e) console.warn("storage: " + e); resolve(); }));
    // The store calls this after every save: the data folder goes to
    // IndexedDB at once (one copy at a time, the last change always follows).
    let syncing = false, again = false;
    module.syncData = () => {
      if (syncing) { again = true; return; }
      syncing = true;
      FS.syncfs(false, (e) => {
        syncing = false;
        if (e) console.warn("storage: " + e);
        page.saves = (page.saves || 0) + 1;
        if (again) { again = false; module.syncData(); }
      });
    };
    module.setFullScreen = (on) => {
      if (on && !document.fullscreenElement) document.documentElement.requestFullscreen?.().catch(() => {});
      if (!on && document.fullscreenElement) document.exitFullscreen?.().catch(() => {});
    };
    module.onGameExit = (code) => {
      page.exitCode = code;
      console.log("arrowclash: exit " + code);
      // Leaving the game leaves the page where there is somewhere to go back to.
      if (document.referrer && history.length > 1 && !query.has("report")) { history.back(); return; }
      cover.classList.remove("hidden");
      $("bar").style.display = "none";
      status.textContent = "Thanks for playing.";
      start.textContent = "Play again";
      start.onclick = () => location.reload();
      start.style.display = "block";
    };
    page.scene = () => module.ccall("ac_web_scene", "string", [], []);
    page.locate = (name) => {
      const x = module.ccall("ac_web_locate_x", "number", ["string"], [name]);
      const y = module.ccall("ac_web_locate_y", "number", ["string"], [name]);
      return x < 0 || y < 0 ? null : { x, y };
    };
    page.quit = () => module.ccall("ac_web_quit", null, [], []);
    queueSongs(list, FS);
    // A match started from the address (?song=N&scene=SongScene) skips the
    // transition that would wait for its audio: it is fetched before the start.
    const asked = list.songs.find((s) => s.index === Number(query.get("song")));
    if (asked && query.get("scene") === "SongScene") {
      status.textContent = "Loading the song…";
      fetchAssets(asked.folder);
      await new Promise((resolve) => {
        const poll = () => (fetchAssets(asked.folder) >= 1 ? resolve() : setTimeout(poll, 50));
        poll();
      });
    }
    module.fetchAssets = fetchAssets;
    page.storageIdle = () => !syncing && !again;

    show(1, "");
    status.textContent = touch ? "" : "Click or press a key";
    start.style.display = "block";
    page.ready = true;
    const go = (event) => {
      if (page.started) return;
      if (event.type === "keydown" && event.key !== "Enter" && event.key !== " ") return;
      event.preventDefault();
      page.started = true;
      // Inside the gesture: sound may start now, and a phone goes full screen.
      if (touch && !query.has("_window")) module.setFullScreen(true);
      cover.classList.add("hidden");
      $("canvas").focus();
      module.callMain(gameArguments());
      runSongs();
    };
    start.addEventListener("click", go);
    window.addEventListener("keydown", go);
  }

  // Each song's audio, in the song list's order, once the game runs; a song
  // the game asks for (fetchAssets, while its match waits) goes first.
  const songs = { queue: [], state: new Map(), running: false };
  function queueSongs(list, FS) {
    songs.FS = FS;
    for (const song of list.songs) {
      const size = song.files.reduce((n, f) => n + f.size, 0);
      songs.state.set(song.folder, { song, size, got: 0, done: false });
      songs.queue.push(song.folder);
    }
    songs.total = [...songs.state.values()].reduce((n, s) => n + s.size, 0);
    songs.got = 0;
  }
  async function runSongs() {
    if (songs.running) return;
    songs.running = true;
    while (songs.queue.length) {
      const s = songs.state.get(songs.queue.shift());
      if (s.done) continue;
      for (const f of s.song.files) {
        try {
          writeFile(songs.FS, "/assets/" + f.path, await fetchBytes("assets/" + f.path, (n) => {
            s.got += n;
            songs.got += n;
            songBar.style.width = (100 * songs.got / songs.total).toFixed(1) + "%";
          }));
        } catch (e) {
          console.warn("song audio: " + e);
        }
      }
      s.got = s.size;
      s.done = true;
      page.songsLoaded.push(s.song.folder);
    }
    songs.running = false;
    $("songs").style.display = "none";
  }
  // How much of a song folder is there (0 to 1); a folder the page does not
  // fetch (not a song's) is there from the start.
  function fetchAssets(folder) {
    const s = songs.state.get(folder);
    if (!s || s.done) return 1;
    const at = songs.queue.indexOf(folder);
    if (at > 0) { songs.queue.splice(at, 1); songs.queue.unshift(folder); }
    runSongs();
    return s.size ? Math.min(0.999, s.got / s.size) : 0;
  }

  main().catch((e) => {
    console.error("arrowclash: " + (e && e.stack || e));
    status.textContent = "The game could not start: " + e;
  });
})();
