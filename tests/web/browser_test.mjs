// Plays the web build in headless Chromium: for each thread model it loads
// the page, taps to start, goes splash -> menu by touch -> song list by keys
// -> song 0 played by the touch autoplayer to its result, checks the page's
// report against the native headless run of the same match, and reloads to
// find the best score kept. With --screenshots DIR it also photographs the
// page at a phone's size (390x844) in portrait and landscape.
//
// Usage: node browser_test.mjs --site SITE --native GAME [--screenshots DIR]
// The browser: $ARROWCLASH_CHROMIUM, else chromium on PATH.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { serve } from "../../tools/web/serve.mjs";

const argv = process.argv.slice(2);
const opt = (name) => { const i = argv.indexOf(name); return i >= 0 ? argv[i + 1] : undefined; };
const site = opt("--site");
const native = opt("--native");
const shots = opt("--screenshots");
const only = opt("--model");  // st or mt: one model only

function which(name) {
  for (const dir of (process.env.PATH || "").split(":")) {
    const f = path.join(dir, name);
    try { fs.accessSync(f, fs.constants.X_OK); return f; } catch {}
  }
  return null;
}

let passed = 0, failed = 0;
let lastLogs = [];
function check(ok, what) {
  if (ok) { passed++; console.log("  ok   " + what); } else { failed++; console.log("  FAIL " + what); }
}

// The same match natively, headless: the figures the page must reproduce.
function nativeMatch() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "ac-native-"));
  const out = execFileSync(native, ["--headless", "--scene", "SongScene", "--song", "0", "--autoplay-touch",
                                    "--report", "--ads", "test", "--seconds", "110", "--data", data],
                           { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"], maxBuffer: 64 << 20 });
  fs.rmSync(data, { recursive: true, force: true });
  return JSON.parse(out.trim().split("\n").pop());
}

async function until(page, fn, arg, seconds, what) {
  if (process.env.ARROWCLASH_WEB_VERBOSE) console.log("  ... " + what);
  try {
    await page.waitForFunction(fn, arg, { timeout: seconds * 1000, polling: 100 });
  } catch (e) {
    throw new Error("waited " + seconds + " s for " + what + " (scene now " +
                    (await page.evaluate(() => window.arrowClash?.scene?.() ?? "?")) + ")");
  }
}
const scene = (page, name, seconds = 30) =>
  until(page, (n) => window.arrowClash.scene && window.arrowClash.scene() === n, name, seconds, "scene " + name);

// A finger on the UI object of that name, where the game draws it.
async function tapObject(page, name) {
  await until(page, (n) => window.arrowClash.locate(n) !== null, name, 20, name + " on screen");
  const at = await page.evaluate((n) => window.arrowClash.locate(n), name);
  const box = await page.locator("#canvas").boundingBox();
  await page.touchscreen.tap(box.x + at.x * box.width, box.y + at.y * box.height);
}

function reportOf(logs) {
  for (let i = logs.length - 1; i >= 0; i--) {
    const t = logs[i].trim();
    if (t.startsWith("{") && t.includes('"scenes"')) return JSON.parse(t);
  }
  return null;
}

async function open(browser, base, model, query) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  const logs = [];
  lastLogs = logs;
  page.on("console", (m) => logs.push(m.text()));
  page.on("pageerror", (e) => logs.push("pageerror: " + e));
  await page.goto(base + "/?" + query);
  await until(page, () => window.arrowClash && window.arrowClash.ready, null, 120, "the page to load");
  return { context, page, logs };
}

async function finish(page, logs) {
  await until(page, () => { window.arrowClash.quit(); return true; }, null, 10, "the quit");
  await until(page, () => window.arrowClash.exitCode !== null && window.arrowClash.storageIdle(), null, 30,
              "the game to end");
  await page.waitForTimeout(300);
  return reportOf(logs);
}

async function playModel(browser, base, model, want) {
  console.log(`${model === "mt" ? "threaded" : "single-threaded"} build:`);
  const { context, page, logs } = await open(browser, base, model, "autoplay-touch&report&ads=test&seed=1");
  check(await page.evaluate(() => window.arrowClash.model) === model, "the page picked the " + model + " build");
  await page.tap("#start");
  await scene(page, "Splash", 10);
  await scene(page, "HomeScene");
  await tapObject(page, "pressStart");
  await scene(page, "MainMenu");
  await tapObject(page, "pressFreePlay");
  await scene(page, "SongsList");
  await page.waitForTimeout(500);
  // The first arrow shows the focus (on the back button), the second moves
  // it down onto the first song's play button.
  for (const key of ["ArrowDown", "ArrowDown", "Enter"]) {
    await page.keyboard.press(key);
    await page.waitForTimeout(300);
  }
  await scene(page, "SongScene");
  await until(page, () => window.arrowClash.locate("goSongsScene") !== null, null, 150, "the match's result");
  const report = await finish(page, logs);
  check(report !== null, "the page printed its report");
  if (!report) {
    console.log(logs.slice(-30).join("\n"));
    await context.close();
    return;
  }
  const names = report.scenes.map((s) => s[0]);
  check(JSON.stringify(names) === JSON.stringify(["Splash", "HomeScene", "MainMenu", "TransitionScene", "SongsList",
                                                  "TransitionScene", "SongScene"]),
        "scenes " + names.join(" > "));
  check(report.store.play === 0, "song 0 was chosen by keys");
  check(report.match.isOver === true && report.match.winner === "player", "the match ended, won by the player");
  // The page's frames (the display's, 60 a second with jitter) are not the
  // headless run's 120, but holds score by the time held and the touch
  // autoplayer presses as each arrow arrives: the same match scores the same.
  check(report.right.Score === want.right.Score, `score ${report.right.Score} as the native run's ${want.right.Score}`);
  check(report.right.hits === want.right.hits, `hits ${report.right.hits} as the native run's ${want.right.hits}`);
  check(report.right.sync_ms_max < 7, `sync_ms_max ${report.right.sync_ms_max?.toFixed(2)} ms under 7 ms`);
  // Each press is judged at its arrow's arrival, also after a long frame: off
  // by the music's own timing only, far less than one of the page's frames.
  check(report.right.hit_ms_max < 17, `hit_ms_max ${report.right.hit_ms_max?.toFixed(2)} ms under 17 ms` +
        ` (native ${want.right.hit_ms_max?.toFixed(2)} ms)`);
  check(report.store.score0 === report.match.score, "the best score was stored");
  check(report.audio && report.audio.buffer_frames === 2048,
        `audio ${report.audio?.driver} with ${report.audio?.buffer_frames} frames, ${report.audio?.underruns} underrun(s)`);
  if (process.env.ARROWCLASH_WEB_REPORTS) {
    fs.writeFileSync(path.join(process.env.ARROWCLASH_WEB_REPORTS, model + ".json"), JSON.stringify(report));
  }
  console.log(`  (opponent ${report.left?.Score}, bar ${report.BarPosition})`);
  console.log(`  (sync_ms_median ${report.right.sync_ms_median?.toFixed(2)} ms, hit_ms_median` +
              ` ${report.right.hit_ms_median?.toFixed(2)} ms, frames ${report.frames}, ${report.seconds.toFixed(1)} s)`);

  // A new visit finds the best score in the browser's storage.
  await page.goto(base + "/?report&ads=test&seconds=3");
  logs.length = 0;
  await until(page, () => window.arrowClash && window.arrowClash.ready, null, 120, "the page to load again");
  await page.tap("#start");
  await until(page, () => window.arrowClash.exitCode !== null, null, 60, "the second run's end");
  await page.waitForTimeout(300);
  const again = reportOf(logs);
  check(again && again.store.score0 === report.match.score, "the reloaded page kept the best score " +
        (again && again.store.score0));
  await context.close();
}

async function screenshots(browser, base, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const portrait = { width: 390, height: 844 }, landscape = { width: 844, height: 390 };
  const context = await browser.newContext({ viewport: portrait, hasTouch: true, isMobile: true,
                                             deviceScaleFactor: 2 });
  const page = await context.newPage();
  const shot = async (name) => {
    await page.waitForTimeout(700);
    await page.screenshot({ path: path.join(dir, name + ".png") });
    console.log("  screenshot " + path.join(dir, name + ".png"));
  };
  await page.goto(base + "/?ads=test");
  await until(page, () => window.arrowClash && window.arrowClash.ready, null, 120, "the page");
  await page.tap("#start");
  await scene(page, "HomeScene");
  await tapObject(page, "pressStart");
  await scene(page, "MainMenu");
  await shot("menu-portrait");
  await page.setViewportSize(landscape);
  await shot("menu-landscape");
  await page.setViewportSize(portrait);
  await page.goto(base + "/?ads=test&scene=SongScene&song=0&autoplay-touch");
  await until(page, () => window.arrowClash && window.arrowClash.ready, null, 120, "the page");
  await page.tap("#start");
  await page.waitForTimeout(14000);
  await shot("match-portrait");
  await page.setViewportSize(landscape);
  await shot("match-landscape");
  await until(page, () => window.arrowClash.locate("goSongsScene") !== null, null, 150, "the result");
  await shot("result-landscape");
  await page.setViewportSize(portrait);
  await shot("result-portrait");
  await context.close();
}

const browserPath = process.env.ARROWCLASH_CHROMIUM || which("chromium") || which("chromium-browser");
if (!site || !native || !browserPath) {
  console.error("browser test: needs --site, --native and a chromium (on PATH or in ARROWCLASH_CHROMIUM)");
  process.exit(2);
}
const want = nativeMatch();
console.log(`native headless match of song 0: score ${want.right.Score}, hits ${want.right.hits},` +
            ` opponent ${want.left.Score}, bar ${want.BarPosition}`);
const isolated = await serve(site, { isolated: true });
const plain = await serve(site, { isolated: false });
const base = (s) => `http://127.0.0.1:${s.address().port}`;
const browser = await chromium.launch({ executablePath: browserPath, headless: true,
                                        args: ["--autoplay-policy=user-gesture-required", "--use-angle=swiftshader",
                                               "--enable-unsafe-swiftshader"] });
try {
  // The threaded build where the host isolates the page; the other where it does not.
  for (const [model, server] of [["mt", isolated], ["st", plain]]) {
    if (only && only !== model) continue;
    try {
      await playModel(browser, base(server), model, want);
    } catch (e) {
      failed++;
      console.log("  FAIL " + e.message);
      console.log(lastLogs.slice(-25).map((l) => "    | " + l).join("\n"));
    }
  }
  if (shots) await screenshots(browser, base(isolated), shots);
} catch (e) {
  failed++;
  console.log("  FAIL " + e.message);
} finally {
  await browser.close();
  isolated.close();
  plain.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
