// The page: starts the game once the player's storage is read back and the
// navigation bridge is ready, keeps the data directory in IndexedDB, and in
// test mode (?test=1) exposes the hook the browser test drives
// (window.dashcut: the trace lines so far, the engine's frame, a world point's
// place on the screen and a HUD object's rectangle in CSS pixels, holding the
// game after a frame, what is stored, a key stored as the game stores it, a
// number as the coin label shows it). The game's sound starts from the
// first touch or press (the browser's rule) and holds while the tab is
// hidden; both are the game's own (src/web/audio_web.cpp).
// The coin label groups digits as the browser's language does; ?locale=TAG
// asks for another language. The game asks the page for the screen's safe
// area every frame. ?worldPixels=N draws the world at most N pixels before it
// is stretched over the canvas (0: every pixel), to compare the two.
import './nav.js';

const DATA_DIR = '/data';
const params = new URLSearchParams(location.search);
const testMode = params.get('test') === '1';
const locale = params.get('locale') ?? navigator.language ?? '';
const worldPixels = params.get('worldPixels');
const canvas = document.getElementById('canvas');
const status = document.getElementById('status');
const safeAreaProbe = document.getElementById('safe-area');

canvas.addEventListener('contextmenu', (e) => e.preventDefault());

// One copy to IndexedDB at a time; writes during a copy ask for one more.
// `sync.idle()` resolves once no copy is running or asked for.
function makeSyncer(Module) {
  let copying = false;
  let again = false;
  let waiting = [];
  const sync = () => {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    Module.FS.syncfs(false, (err) => {
      copying = false;
      if (err) console.warn('dashcut: storage copy failed', err);
      if (again) {
        again = false;
        sync();
        return;
      }
      for (const done of waiting) done();
      waiting = [];
    });
  };
  sync.idle = () => (copying ? new Promise((done) => waiting.push(done)) : Promise.resolve());
  return sync;
}

function mountStorage(Module) {
  const { FS, IDBFS } = Module;
  FS.mkdir(DATA_DIR);
  FS.mount(IDBFS, {}, DATA_DIR);
  Module.addRunDependency('storage');
  FS.syncfs(true, (err) => {
    if (err) console.warn('dashcut: stored data could not be read', err);
    Module.removeRunDependency('storage');
  });
  Module.syncData = makeSyncer(Module);
  // A closing tab still gets its last copy started.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') Module.syncData();
  });
}

function waitForNavigation(Module) {
  Module.addRunDependency('navigation');
  globalThis.dashcutNav.ready.then(
    () => Module.removeRunDependency('navigation'),
    (err) => {
      status.textContent = 'Navigation failed to start';
      console.error('dashcut: navigation failed to start', err);
    });
}

function readStoredSettings(FS) {
  try {
    return JSON.parse(FS.readFile(`${DATA_DIR}/settings.json`, { encoding: 'utf8' }));
  } catch {
    return {};
  }
}

function readStoredEvents(FS) {
  try {
    return FS.readFile(`${DATA_DIR}/events.jsonl`, { encoding: 'utf8' }).split('\n')
      .filter((line) => line);
  } catch {
    return [];
  }
}

// CSS pixels at the top, right, bottom and left that a notch, a rounded
// corner or a system bar may hide: the probe is padded by
// env(safe-area-inset-*), and its computed padding is that in pixels.
function safeAreaInsets() {
  const style = getComputedStyle(safeAreaProbe);
  return [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft]
    .map((value) => parseFloat(value) || 0);
}

function installTestHook(Module, game, startedAt) {
  const hook = {
    startedAt,
    firstFrameMs: null,
    lines: [],
    cursor: 0,
    trace() {
      const size = Module._dashcut_trace_size(game);
      if (size > this.cursor) {
        const text = Module.UTF8ToString(Module._dashcut_trace_data(game) + this.cursor,
          size - this.cursor);
        this.cursor = size;
        for (const line of text.split('\n')) if (line) this.lines.push(line);
      }
      return this.lines;
    },
    frame: () => Module._dashcut_frame(game),
    worldToScreen(x, y, z) {
      const out = Module._malloc(8);
      const ok = Module._dashcut_world_to_css(game, x, y, z, out);
      const point = ok ? { x: Module.getValue(out, 'float'), y: Module.getValue(out + 4, 'float') }
        : null;
      Module._free(out);
      return point;
    },
    coinText(value) {
      const capacity = 64;
      const out = Module._malloc(capacity);
      Module._dashcut_coin_text(game, value, out, capacity);
      const text = Module.UTF8ToString(out);
      Module._free(out);
      return text;
    },
    // { left, top, right, bottom } of the HUD object at `path`, or null.
    hudRect(path) {
      const size = path.length * 4 + 1;
      const text = Module._malloc(size);
      const out = Module._malloc(16);
      Module.stringToUTF8(path, text, size);
      const ok = Module._dashcut_hud_rect_css(game, text, out);
      const [left, top, right, bottom] = [0, 4, 8, 12].map((at) => Module.getValue(out + at, 'float'));
      Module._free(out);
      Module._free(text);
      return ok ? { left, top, right, bottom } : null;
    },
    setSetting(key, value) {
      const size = key.length * 4 + 1;
      const text = Module._malloc(size);
      Module.stringToUTF8(key, text, size);
      Module._dashcut_set_setting(game, text, value);
      Module._free(text);
    },
    holdAfter: (frames) => Module._dashcut_hold_after(game, frames),
    run: () => Module._dashcut_hold_after(game, -1),
    settings: () => readStoredSettings(Module.FS),
    events: () => readStoredEvents(Module.FS),
    stored: () => Module.syncData.idle(),
  };
  globalThis.dashcut = hook;
  // ?hold=N: the test starts with the game held after N frames.
  if (params.has('hold')) hook.holdAfter(Number(params.get('hold')));
  // The animation frame after the game's first one: its picture is up.
  requestAnimationFrame(() => requestAnimationFrame(() => {
    hook.firstFrameMs = performance.now();
  }));
}

// A hidden tab pauses a game in play. The back gesture pauses (or resumes)
// instead of leaving while there is a game to pause: the page keeps one
// history entry of its own, pushed again each time the game takes a back.
function installPauseHandlers(Module, game) {
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') Module._dashcut_page_hidden(game);
  });
  history.pushState({ dashcut: 'playing' }, '');
  addEventListener('popstate', () => {
    if (Module._dashcut_back(game)) history.pushState({ dashcut: 'playing' }, '');
    else history.back();
  });
}

const Module = {
  canvas,
  arguments: [...(testMode ? ['--test'] : []), '--locale', locale,
    ...(worldPixels === null ? [] : ['--world-pixels', worldPixels])],
  preRun: [() => mountStorage(Module), () => waitForNavigation(Module)],
  safeAreaInsets,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onGameStarted(game) {
    status.remove();
    installPauseHandlers(Module, game);
    if (testMode) installTestHook(Module, game, performance.now());
  },
  onGameFailed(reason) {
    status.textContent = `dashcut cannot start: ${reason}`;
  },
};
globalThis.Module = Module;

const script = document.createElement('script');
script.src = 'dashcut.js';
script.onerror = () => {
  status.textContent = 'dashcut could not be loaded';
};
document.body.append(script);

if ('serviceWorker' in navigator && isSecureContext) {
  navigator.serviceWorker.register('sw.js').catch((err) => {
    console.warn('dashcut: no offline play', err);
  });
}
