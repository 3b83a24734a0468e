// The phone build in a phone-sized headless Chromium set to German, played by touch:
//   node tests/web/e2e.mjs [SITE]      (SITE defaults to build/web/site)
// The page runs in its test mode (fixed 1/60 s frames, one per animation
// frame, and the window.dashcut hook). Prints the compressed size of what a
// phone downloads and the time to the first frame; the screenshot goes to
// SITE/../e2e/level.png. DASHCUT_E2E_PIXEL_RATIO=1 runs it on fewer pixels.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants as zlib, gzipSync } from 'node:zlib';

import { chromium } from '../../web/node_modules/playwright-core/index.mjs';
import { serve } from '../../web/serve.mjs';

const REPO = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = resolve(process.argv[2] ?? join(REPO, 'build/web/site'));
const SHOT = join(SITE, '..', 'e2e', 'level.png');
const SOLUTION = JSON.parse(readFileSync(join(REPO, 'assets/solutions/1.json'), 'utf8'));
// What a phone fetches to play: the page, its scripts, the wasm, the data.
const DOWNLOAD = ['index.html', 'page.mjs', 'nav.js', 'dashcut.js', 'dashcut.wasm',
  'dashcut.data', 'manifest.webmanifest', 'sw.js'];
const WIN_TIMEOUT_MS = 240_000;
// A phone's 3 by default; 1 draws a ninth of the pixels for a quicker run.
const PIXEL_RATIO = Number(process.env.DASHCUT_E2E_PIXEL_RATIO ?? 3);

function step(text) {
  console.log(`e2e: ${text}`);
}

function reportSizes() {
  let raw = 0, gzip = 0, brotli = 0;
  for (const name of DOWNLOAD) {
    const bytes = readFileSync(join(SITE, name));
    raw += bytes.length;
    gzip += gzipSync(bytes, { level: 9 }).length;
    brotli += brotliCompressSync(bytes, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
  step(`download: ${mb(raw)} raw, ${mb(gzip)} gzip, ${mb(brotli)} brotli`);
  // What a phone fetches over a slow link before the first frame, as a server
  // that compresses sends it.
  assert.ok(gzip < MOST_DOWNLOAD_GZIP, `the download is ${mb(gzip)} gzipped, over ${mb(MOST_DOWNLOAD_GZIP)}`);
}
const MOST_DOWNLOAD_GZIP = 1.5e6;

// --- the trace, read through the hook
async function trace(page) {
  return (await page.evaluate(() => globalThis.dashcut.trace())).map((l) => JSON.parse(l));
}

async function waitForTrace(page, what, test, timeout = 30_000) {
  const started = Date.now();
  for (;;) {
    const found = (await trace(page)).find(test);
    if (found) return found;
    if (Date.now() - started > timeout) throw new Error(`no ${what} in the trace`);
    await page.waitForTimeout(50);
  }
}

const textLine = (object, text) => (l) =>
  l.kind === 'text' && l.object === object && (text === undefined || l.text === text);

async function openPage(context, url) {
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(url);
  await page.waitForFunction(() => globalThis.dashcut?.firstFrameMs, null, { timeout: 60_000 });
  return page;
}

// Runs the game until `frames` frames have run and holds it there.
async function holdAfter(page, frames) {
  await page.evaluate((f) => globalThis.dashcut.holdAfter(f), frames);
  await page.waitForFunction((f) => globalThis.dashcut.frame() >= f, frames, { timeout: 60_000 });
  assert.equal(await page.evaluate(() => globalThis.dashcut.frame()), frames);
}

function touch(cdp, type, point) {
  return cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: type === 'touchEnd' ? [] : [{ x: point.x, y: point.y, id: 1 }],
  });
}

// A finger down for exactly the frame `frame`, as the input script taps.
async function tapWorldAt(page, cdp, frame, world) {
  await holdAfter(page, frame - 1);
  const point = await page.evaluate(([x, y, z]) => globalThis.dashcut.worldToScreen(x, y, z), world);
  assert.ok(point, `world point ${world} has no screen point`);
  await touch(cdp, 'touchStart', point);
  await holdAfter(page, frame);
  await touch(cdp, 'touchEnd', point);
}

// The picture is the level, not a cleared screen: many colours, none of them
// covering almost everything.
async function checkNotBlank(page, png) {
  const stats = await page.evaluate(async (base64) => {
    const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
    const image = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4 * 7) {
      const key = (data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | data[i + 2] >> 3;
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    const samples = Math.ceil(data.length / 28);
    return { colours: counts.size, largest: Math.max(...counts.values()) / samples };
  }, png.toString('base64'));
  step(`screenshot: ${stats.colours} colours, the commonest on ${(stats.largest * 100).toFixed(0)}%`);
  assert.ok(stats.colours > 200 && stats.largest < 0.6, 'the screenshot is blank');
}

// The loader's first frame, then frame by frame until the level starts;
// returns the page held at the level's first frame and that frame.
async function openStoredLevel(context, url) {
  const page = await openPage(context, `${url}?test=1&hold=1`);
  const firstFrame = await page.evaluate(() => globalThis.dashcut.firstFrameMs);
  step(`first frame after ${firstFrame.toFixed(0)} ms`);
  let frame = 1;
  while (!(await trace(page)).some((l) => l.kind === 'scene' && l.index === 1)) {
    assert.ok(frame < 30, 'the loader did not open level 1');
    await holdAfter(page, ++frame);
  }
  await waitForTrace(page, '"LEVEL: 1"', textLine('HUD/MainPanel/LevelText', 'LEVEL: 1'));
  await waitForTrace(page, 'the moves counter', textLine('HUD/MainPanel/Moves', '0/5'));
  await waitForTrace(page, 'the enemy counter', textLine('HUD/MainPanel/Enemies', '0/3'));
  step(`the stored level opened at frame ${frame}: LEVEL: 1, moves 0/5, enemies 0/3`);
  return { page, levelStart: frame };
}

// The solution's frames count from the level's first frame.
async function winByTouch(context, page, levelStart) {
  const cdp = await context.newCDPSession(page);
  const started = Date.now();
  for (const [i, tap] of SOLUTION.entries()) {
    assert.ok(tap.frame >= 2 && tap.tapWorld, 'a solution tap is a world tap after frame 1');
    await tapWorldAt(page, cdp, levelStart + tap.frame - 1, tap.tapWorld);
    await holdAfter(page, levelStart + tap.frame + 1);
    await waitForTrace(page, `move ${i + 1}`, textLine('HUD/MainPanel/Moves', `${i + 1}/5`));
  }
  step(`${SOLUTION.length} touch taps on the ground: ${SOLUTION.length} dashes`);
  await page.evaluate(() => globalThis.dashcut.run());
  await waitForTrace(page, 'the win',
    (l) => l.kind === 'analytics' && l.status === 'complete', WIN_TIMEOUT_MS);
  const navFailure = (await trace(page)).find((l) => l.kind === 'log' && l.text.startsWith('navmesh:'));
  assert.equal(navFailure, undefined, 'the shipped navmesh did not load');
  const frames = (await page.evaluate(() => globalThis.dashcut.frame())) - levelStart;
  const perSecond = frames / ((Date.now() - started) / 1000);
  step(`level 1 won by touch (${perSecond.toFixed(0)} frames/s in the browser)`);
}

// Before the module loads, on every page: each Web Audio source started is
// counted, and each vibration asked for kept.
async function countSounds(context) {
  await context.addInitScript(() => {
    // The audio context's states, as the game reports them on the console: the
    // test's own calls count as gestures, so it never asks for the state itself.
    const heard = { started: 0, vibrations: [], audio: [] };
    globalThis.dashcutHeard = heard;
    const log = console.log.bind(console);
    console.log = (...args) => {
      const match = /^dashcut audio: (\w+)/.exec(String(args[0]));
      if (match) heard.audio.push(match[1]);
      log(...args);
    };
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      heard.started += 1;
      return start.apply(this, args);
    };
    if (typeof navigator.vibrate === 'function') {
      const vibrate = navigator.vibrate.bind(navigator);
      navigator.vibrate = (pattern) => {
        heard.vibrations.push(pattern);
        return vibrate(pattern);
      };
    }
  });
}

const heard = (page) => page.evaluate(() => globalThis.dashcutHeard);

// Until the audio context's last reported state is `state`.
async function audioReaches(page, state) {
  const started = Date.now();
  for (;;) {
    const { audio } = await heard(page);
    if (audio.at(-1) === state) return;
    if (Date.now() - started > 10_000) throw new Error(`the audio never became ${state}: ${audio}`);
    await page.waitForTimeout(20);
  }
}

// A fresh page that nothing has touched or called into (a test's calls into
// the page count as gestures): its sound starts suspended, and the first
// touch on the canvas is what starts it.
async function firstTouchStartsTheSound(context, url) {
  const page = await context.newPage();
  const states = [];
  page.on('console', (m) => {
    const match = /^dashcut audio: (\w+)/.exec(m.text());
    if (match) states.push(match[1]);
  });
  const reach = async (state) => {
    const started = Date.now();
    while (states.at(-1) !== state) {
      assert.ok(Date.now() - started < 60_000, `the sound never became ${state}: ${states}`);
      await page.waitForTimeout(50);
    }
  };
  await page.goto(`${url}?test=1`);
  await reach('suspended');
  const cdp = await context.newCDPSession(page);
  const { width, height } = page.viewportSize();
  const point = { x: width / 2, y: height * 0.7 };
  await touch(cdp, 'touchStart', point);
  await touch(cdp, 'touchEnd', point);
  await reach('running');
  assert.deepEqual(states, ['suspended', 'running']);
  await page.close();
  step('the sound starts suspended and runs from the first touch');
}

// The win by touch, heard: the context runs, the game's sounds start as
// sources, the cuts and the win ask for vibrations,
// and a hidden tab suspends the sound until it shows again.
async function winByTouchHeard(context, page, levelStart) {
  await winByTouch(context, page, levelStart);
  await audioReaches(page, 'running');
  const { started, vibrations } = await heard(page);
  const sounds = (await trace(page)).filter((l) => l.kind === 'sound');
  assert.deepEqual([...new Set(sounds.map((l) => l.name))],
    ['music', 'tap', 'whoosh', 'cut', 'coin_land', 'coin_pickup', 'door', 'win']);
  assert.ok(sounds.every((l) => !l.muted));
  assert.ok(started >= 10, `only ${started} sources started`);
  const haptics = (await trace(page)).filter((l) => l.kind === 'haptic').map((l) => l.pattern);
  assert.deepEqual(haptics, [[15], [15], [15], [30, 60, 30]]);
  assert.deepEqual(vibrations, haptics, 'navigator.vibrate was not asked');
  step(`level 1 heard: ${sounds.length} sounds, ${started} sources ` +
    `started; vibrations ${JSON.stringify(vibrations)}`);

  for (const [visibility, state] of [['hidden', 'suspended'], ['visible', 'running']]) {
    await page.evaluate((v) => {
      Object.defineProperty(document, 'visibilityState', { value: v, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, visibility);
    await audioReaches(page, state);
  }
  step('a hidden tab suspends the sound, and showing it resumes');
}

// "Sound" 0, stored as the game stores it, holds after a reload: the sounds
// are traced muted and no source starts.
async function soundOffSurvivesReload(context, url, page) {
  await page.evaluate(() => {
    globalThis.dashcut.setSetting('Sound', 0);
    return globalThis.dashcut.stored();
  });
  const reopened = await openPage(context, `${url}?test=1`);
  assert.equal((await reopened.evaluate(() => globalThis.dashcut.settings())).Sound, 0);
  await waitForTrace(reopened, '"LEVEL: 2"', textLine('HUD/MainPanel/LevelText', 'LEVEL: 2'));
  const groundTop = SOLUTION[0].tapWorld[1];
  const point = await reopened.evaluate((y) => globalThis.dashcut.worldToScreen(0, y, 5), groundTop);
  await reopened.mouse.click(point.x, point.y);
  const tap = await waitForTrace(reopened, 'the muted tap', (l) => l.kind === 'sound' && l.name === 'tap');
  assert.equal(tap.muted, true);
  await reopened.waitForTimeout(300);
  assert.equal((await heard(reopened)).started, 0, 'a source started with "Sound" 0');
  step('"Sound" 0 kept across a reload: the tap is traced muted, no source starts');
  return reopened;
}

// A rotation is a resize: the drawing buffer follows at the pixel ratio.
async function rotate(page) {
  for (const [width, height] of [[844, 390], [390, 844]]) {
    await page.setViewportSize({ width, height });
    await page.waitForFunction((w) => document.getElementById('canvas').width === w * devicePixelRatio,
      width);
    // Two frames drawn at the new size, then the picture a player sees held sideways.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    await page.screenshot({ path: join(dirname(SHOT), `rotated-${width}x${height}.png`) });
  }
  step('rotated to landscape and back: the canvas follows at the pixel ratio (rotated-*.png)');
}

// The HUD keeps to the safe area the page reads from env(safe-area-inset-*).
// Headless Chromium has no notch, so a style forces one on the probe.
async function hudKeepsToTheSafeArea(page) {
  const rect = (path) => page.evaluate((p) => globalThis.dashcut.hudRect(p), path);
  const near = (a, b, what) => assert.ok(Math.abs(a - b) < 1, `${what}: ${a} is not ${b}`);
  const check = async (insets) => {
    const { width, height } = page.viewportSize();
    const scale = (width - insets.left - insets.right) / 1080;  // a portrait phone matches the width
    await page.waitForFunction(([path, top]) => {
      const r = globalThis.dashcut.hudRect(path);
      return r && Math.abs(r.top - top) < 1;
    }, ['HUD/MainPanel/LevelText', insets.top + 60 * scale], { timeout: 30_000 });
    const level = await rect('HUD/MainPanel/LevelText');
    near((level.left + level.right) / 2, insets.left + (width - insets.left - insets.right) / 2,
      'the level label is centred in the safe area');
    const button = await rect('HUD/WinPanel/Continue');
    near(button.bottom, height - insets.bottom - 300 * scale, 'the button keeps its bottom margin');
    const darkening = await rect('HUD/WinPanel');
    for (const [side, at] of Object.entries({ left: 0, top: 0, right: width, bottom: height }))
      near(darkening[side], at, `the win panel's darkening reaches the screen's ${side} edge`);
  };
  await check({ top: 0, right: 0, bottom: 0, left: 0 });
  const notch = { top: 47, right: 20, bottom: 34, left: 10 };
  const style = await page.addStyleTag({ content:
    `#safe-area { padding: ${notch.top}px ${notch.right}px ${notch.bottom}px ${notch.left}px !important; }` });
  await check(notch);
  await page.screenshot({ path: join(dirname(SHOT), 'safe-area.png') });
  await style.evaluate((element) => element.remove());
  await check({ top: 0, right: 0, bottom: 0, left: 0 });
  step('the HUD keeps to a forced safe area (47, 20, 34, 10) and returns without it');
}

async function reloadKeepsProgress(context, url, page) {
  await page.evaluate(() => globalThis.dashcut.stored());
  const before = await page.evaluate(() => globalThis.dashcut.settings());
  assert.equal(before.Level, 2);
  assert.equal(before.CurrentLevel, 1);
  const reloaded = await openPage(context, `${url}?test=1`);
  const after = await reloaded.evaluate(() => globalThis.dashcut.settings());
  assert.equal(after.Level, before.Level);
  assert.equal(after.CurrentLevel, before.CurrentLevel);
  const events = await reloaded.evaluate(() => globalThis.dashcut.events());
  assert.ok(events.some((e) => JSON.parse(e).status === 'complete'), 'the outbox lost the win');
  await waitForTrace(reloaded, '"LEVEL: 2"', textLine('HUD/MainPanel/LevelText', 'LEVEL: 2'));
  step('after a reload: Level 2, CurrentLevel 1 and the outbox kept; LEVEL: 2 opens');
  return reloaded;
}

// On a desktop browser the mouse is the finger.
async function mouseClickDashes(page) {
  // On the ground's top, the height level 1's solution taps at.
  const groundTop = SOLUTION[0].tapWorld[1];
  const point = await page.evaluate((y) => globalThis.dashcut.worldToScreen(0, y, 5), groundTop);
  assert.ok(point, 'the ground ahead has no screen point');
  await page.mouse.click(point.x, point.y);
  await waitForTrace(page, 'a move by mouse',
    (l) => textLine('HUD/MainPanel/Moves')(l) && l.text.startsWith('1/'));
  step('a mouse click on the ground dashes the hero');
}

// Clicks the centre of a HUD object.
async function clickHud(page, path) {
  const r = await page.evaluate((p) => globalThis.dashcut.hudRect(p), path);
  assert.ok(r, `no HUD object ${path}`);
  await page.mouse.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

const pauseLine = (paused) => (l) => l.kind === 'pause' && l.paused === paused;
const settingLine = (key, value) => (l) => l.kind === 'settings' && l.key === key &&
  l.value === value;

// The pause button stops the game's clock and spends no move; the settings
// panel's Sound switch is stored at once and a reload keeps it; a hidden
// page pauses the game by itself.
async function pauseAndSoundOff(context, url, page) {
  const moves = async () => (await trace(page)).filter(textLine('HUD/MainPanel/Moves')).length;
  const movesBefore = await moves();
  await clickHud(page, 'HUD/MainPanel/PauseButton');
  const paused = await waitForTrace(page, 'the pause', pauseLine(true));
  await page.waitForTimeout(500);
  const since = (await trace(page)).filter((l) => l.frame > paused.frame && l.t !== paused.t);
  assert.deepEqual(since, [], 'game time moved while paused');
  await clickHud(page, 'HUD/PausePanel/Settings');
  await clickHud(page, 'HUD/SettingsPanel/Sound');
  await waitForTrace(page, 'Sound off', settingLine('Sound', 0));
  await clickHud(page, 'HUD/SettingsPanel/Back');
  await clickHud(page, 'HUD/PausePanel/Resume');
  await waitForTrace(page, 'the resume', pauseLine(false));
  assert.equal(await moves(), movesBefore, 'a control spent a move');
  step('the pause button pauses the clock, Settings > Sound stores 0, Resume plays on; no move spent');

  await page.evaluate(() => globalThis.dashcut.stored());
  const reloaded = await openPage(context, `${url}?test=1`);
  assert.equal((await reloaded.evaluate(() => globalThis.dashcut.settings())).Sound, 0);
  await waitForTrace(reloaded, '"LEVEL: 2"', textLine('HUD/MainPanel/LevelText', 'LEVEL: 2'));
  await reloaded.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitForTrace(reloaded, 'the pause of a hidden page', pauseLine(true));
  await reloaded.evaluate(() => {
    delete document.visibilityState;
  });
  step('after a reload Sound is still 0; the page hidden pauses the game');
  return reloaded;
}

// Once loaded, the page plays without the network.
async function playsOffline(context, url, page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  const offline = await openPage(context, `${url}?test=1`);
  await waitForTrace(offline, '"LEVEL: 2" offline', textLine('HUD/MainPanel/LevelText', 'LEVEL: 2'));
  step('offline: the page loads from the service worker and plays');
  return offline;
}

// A damaged settings file reads as defaults (the build has no exceptions to
// lean on) and is kept aside.
async function damagedSettingsReadAsDefaults(context, url, page) {
  await page.evaluate(async () => {
    globalThis.Module.FS.writeFile('/data/settings.json', '{"Level": 2, "CurrentLe');
    globalThis.Module.syncData();
    await globalThis.dashcut.stored();
  });
  const reopened = await openPage(context, `${url}?test=1`);
  await waitForTrace(reopened, '"LEVEL: 1" from defaults',
    textLine('HUD/MainPanel/LevelText', 'LEVEL: 1'));
  const kept = await reopened.evaluate(() => globalThis.Module.FS.readdir('/data'));
  assert.ok(kept.includes('settings.json.corrupt-1'), `not kept aside: ${kept}`);
  step('a damaged settings file: defaults (LEVEL: 1), the file kept aside');
}

// The coin label groups digits as the phone's language does (this phone's is
// German), or as the language ?locale= asks for.
async function coinLabelFollowsTheLanguage(context, url, page) {
  const shown = (p) => p.evaluate(() => globalThis.dashcut.coinText(1234567));
  assert.equal(await page.evaluate(() => navigator.language), 'de-DE');
  assert.equal(await shown(page), '1.234.567');
  for (const [locale, expected] of [['en-US', '1,234,567'], ['fr-FR', '1\u202f234\u202f567']]) {
    assert.equal(await shown(await openPage(context, `${url}?test=1&locale=${locale}`)), expected);
  }
  step('the coin label groups 1234567 as the language does: de-DE 1.234.567, en-US 1,234,567, ' +
    'fr-FR with narrow spaces');
}

// Frames a second at ratio 1 (390 x 844 pixels) and at ratio 3 (1170 x 2532)
// in one browser of their own, with the world drawn at every pixel
// (?worldPixels=0) and at the page's cap, on level 1 standing idle. That
// browser draws as fast as it can (no 60 Hz cap, which a ratio-1 frame
// reaches), so the figures are the frames' cost. The ratio is switched on the
// same page (DevTools' device metrics; the canvas follows it), the ratios
// alternate and the two worlds take turns. Each frame rate is the median of
// its rounds, and each comparison the median of the rounds' own ratios
// (figures taken seconds apart), so a load that drifts through the run
// weighs on both sides alike.
const RATE_ROUNDS = 5;
const RATE_WINDOW_MS = 2000;
// The capped world at ratio 3 keeps at least this part of ratio 1's frame
// rate, and draws at least this much faster than the whole world at ratio 3.
// The first is far short of 0.8 here: SwiftShader only clearing and
// presenting a 1170 x 2532 canvas runs at about 50 to 60 frames a second,
// against 500 or more at 390 x 844, so a ratio-3 frame pays about a ratio-1
// frame's time before it draws anything (runs gave 0.30 to 0.45, and 0.22
// to 0.27 for the whole world; the cap drew ratio 3 1.15 to 2 times as fast).
// The bounds leave room for the shared machine's load; the figures are
// printed.
const LEAST_RATE_RATIO = 0.25;
const LEAST_CAP_SPEEDUP = 1.05;

async function framesPerSecond(page, cdp, ratio) {
  await cdp.send('Emulation.setDeviceMetricsOverride',
    { width: 390, height: 844, deviceScaleFactor: ratio, mobile: true });
  await page.waitForFunction((w) => document.getElementById('canvas').width === w, 390 * ratio);
  // A few frames at the new size first: the resize's own frame costs more.
  const settled = (await page.evaluate(() => globalThis.dashcut.frame())) + 10;
  await page.waitForFunction((f) => globalThis.dashcut.frame() >= f, settled, { timeout: 60_000 });
  return page.evaluate((ms) => new Promise((done) => {
    const frames = globalThis.dashcut.frame();
    const started = performance.now();
    setTimeout(() => done((globalThis.dashcut.frame() - frames) /
      ((performance.now() - started) / 1000)), ms);
  }), RATE_WINDOW_MS);
}

async function frameRatesAtBothRatios(url) {
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--enable-unsafe-swiftshader', '--disable-gpu-vsync', '--disable-frame-rate-limit'],
  });
  const rates = { whole: { 1: [], 3: [] }, capped: { 1: [], 3: [] } };
  try {
    const context = await browser.newContext({
      hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 }, deviceScaleFactor: 1,
    });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    for (let round = 0; round < RATE_ROUNDS; ++round) {
      const worlds = [['whole', '&worldPixels=0'], ['capped', '']];
      for (const [world, query] of round % 2 ? worlds.reverse() : worlds) {
        await openPage(context, `${url}?test=1${query}`);
        await waitForTrace(page, 'level 1', (l) => l.kind === 'scene' && l.index === 1);
        for (const ratio of round % 2 ? [3, 1] : [1, 3]) {
          rates[world][ratio].push(await framesPerSecond(page, cdp, ratio));
        }
      }
    }
  } finally {
    await browser.close();
  }
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const perRound = (a, b) => median(a.map((x, i) => x / b[i]));
  const ratioOf = (world) => perRound(rates[world][3], rates[world][1]);
  const rounds = (values) => values.map((r) => r.toFixed(1)).join(' ');
  for (const world of ['whole', 'capped']) {
    step(`frames/s, the world ${world === 'whole' ? 'at every pixel' : 'capped'}: ` +
      `ratio 1 ${median(rates[world][1]).toFixed(1)}, ratio 3 ${median(rates[world][3]).toFixed(1)}, ` +
      `${ratioOf(world).toFixed(2)} of ratio 1 (rounds: ${rounds(rates[world][1])} | ` +
      `${rounds(rates[world][3])})`);
  }
  const speedup = perRound(rates.capped[3], rates.whole[3]);
  step(`the cap draws ratio 3 ${speedup.toFixed(2)} times as fast`);
  assert.ok(ratioOf('capped') >= LEAST_RATE_RATIO,
    `ratio 3 draws ${ratioOf('capped').toFixed(2)} of ratio 1's frame rate`);
  assert.ok(speedup >= LEAST_CAP_SPEEDUP, `the cap draws ratio 3 only ${speedup.toFixed(2)}x as fast`);
}

// Every check above, in order, in a fresh profile of a phone-sized browser.
async function playThePhoneGame(url) {
  const profile = mkdtempSync(join(tmpdir(), 'dashcut-e2e-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--enable-unsafe-swiftshader'],
    hasTouch: true,
    isMobile: true,
    viewport: { width: 390, height: 844 },
    locale: 'de-DE',
    deviceScaleFactor: PIXEL_RATIO,
  });
  context.on('weberror', (e) => console.error(`page error: ${e.error().message}`));
  await countSounds(context);
  try {
    await firstTouchStartsTheSound(context, url);
    let { page, levelStart } = await openStoredLevel(context, url);
    mkdirSync(dirname(SHOT), { recursive: true });
    await checkNotBlank(page, await page.screenshot({ path: SHOT }));
    await winByTouchHeard(context, page, levelStart);
    await rotate(page);
    await hudKeepsToTheSafeArea(page);
    page = await reloadKeepsProgress(context, url, page);
    await mouseClickDashes(page);
    page = await pauseAndSoundOff(context, url, page);
    page = await soundOffSurvivesReload(context, url, page);
    page = await playsOffline(context, url, page);
    await damagedSettingsReadAsDefaults(context, url, page);
    await coinLabelFollowsTheLanguage(context, url, context.pages()[0]);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  reportSizes();
  const server = await serve({ root: SITE, port: 0, host: '127.0.0.1' });
  try {
    await playThePhoneGame(server.url);
    await frameRatesAtBothRatios(server.url);
  } finally {
    await server.close();
  }
}

await main();
