// Driving the phone build in headless Chromium at a phone's size with real touches: the browser test and the
// page's benchmark (bench/web.mjs) share these. RUNES_WEB_SITE names the built page folder, RUNES_CHROMIUM another
// browser binary.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = resolve(process.env.RUNES_WEB_SITE || join(root, 'build-web/site'));

function findChromium() {
  if (process.env.RUNES_CHROMIUM) return process.env.RUNES_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  return '';
}

function loadPlaywright() {
  try {
    return createRequire(join(root, 'web/package.json'))('playwright-core');
  } catch {
    return null;
  }
}

export const chromiumPath = findChromium();
const playwright = loadPlaywright();
// Why the page cannot be driven here, or '' when it can.
export const missing = !existsSync(join(site, 'index.html')) ? `no built page in ${site} (./web.sh --build)`
  : !chromiumPath ? 'no chromium on PATH'
  : !playwright ? 'no playwright-core in web/node_modules (npm ci in web/)' : '';

// Console lines of the page, and a way to wait for the next one that matches.
export class Console {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    page.on('console', (m) => this.add(m.text()));
    page.on('pageerror', (e) => this.add('pageerror: ' + e.message));
  }
  add(text) {
    this.lines.push(text);
    for (const w of [...this.waiters]) if (w.re.test(text)) { this.waiters.splice(this.waiters.indexOf(w), 1); w.resolve(text); }
  }
  // The first line matching `re` from line `from` on (every line by default), or the next one to come.
  wait(re, ms = 30000, from = 0) {
    const seen = this.lines.slice(from).find((l) => re.test(l));
    if (seen) return Promise.resolve(seen);
    // The timer goes with the wait, so a line that came leaves nothing holding the test's process.
    return new Promise((resolve, reject) => {
      const w = { re };
      const timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        reject(new Error(`no console line ${re} in ${ms} ms; the page said:\n` + this.lines.join('\n')));
      }, ms);
      w.resolve = (line) => { clearTimeout(timer); resolve(line); };
      this.waiters.push(w);
    });
  }
}

export async function serve() {
  const server = spawn(process.execPath, [join(root, 'platform/web/serve.mjs'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => { const m = /http:\/\/\S+/.exec(String(d)); if (m) resolve(m[0]); });
    server.on('exit', (code) => reject(new Error('the page server stopped with ' + code)));
  });
  return { server, url };
}

// A phone of 390 x 844 CSS pixels at three device pixels each, with touch. `args` adds browser switches.
export async function openPhone(profile, args = []) {
  const context = await playwright.chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    // Without a GPU, WebGL draws in software only when allowed to.
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader', ...args],
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  });
  const page = context.pages()[0] || await context.newPage();
  const log = new Console(page);
  const cdp = await context.newCDPSession(page);
  return { context, page, log, cdp };
}

export const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));

export async function touch(phone, type, point) {
  await phone.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: point[0], y: point[1], id: 1, radiusX: 4, radiusY: 4 }],
  });
  await nextFrame(phone.page);
}

// Down and up sent together, not the lift after the press's answer: on a busy machine that answer takes several
// slow frames, and a finger held that long is a drag. The page still reports them on two frames, as a quick real
// tap is.
export async function tap(phone, point) {
  await Promise.all([
    phone.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: point[0], y: point[1], id: 1 }] }),
    phone.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
  ]);
  await nextFrame(phone.page);
}

// A finger drawing `stroke` in `ms` milliseconds, as a hand draws whatever the page's frame rate: the page takes
// the finger's latest place once a frame, so a slow page sees fewer points of the same drawing, as a slow phone
// does. One point a frame instead would stretch the drawing past the rune's time limit on a slow machine.
export async function draw(phone, stroke, ms = 700) {
  const move = (p) => phone.cdp.send('Input.dispatchTouchEvent', {
    type: 'touchMove', touchPoints: [{ x: p[0], y: p[1], id: 1, radiusX: 4, radiusY: 4 }],
  });
  await touch(phone, 'touchStart', stroke[0]);
  const moves = [];
  const start = Date.now();
  for (let i = 1; i < stroke.length; ++i) {
    const due = start + (ms * i) / (stroke.length - 1);
    await new Promise((r) => setTimeout(r, Math.max(0, due - Date.now())));
    moves.push(move(stroke[i]));
  }
  await Promise.all(moves);
  await nextFrame(phone.page);
  await touch(phone, 'touchEnd', stroke[stroke.length - 1]);
}

export const gesture = (page, what) => page.evaluate((w) => JSON.parse(Module.ccall('runes_web_gesture', 'string', ['string'], [w])), what);
export const saves = (page) => page.evaluate(() => Module.ccall('runes_web_saves', 'string', [], []));

// Animation frames the page draws in `ms` milliseconds, per second.
export const framesPerSecond = (page, ms = 2000) => page.evaluate((span) => new Promise((r) => {
  let n = 0; const t0 = performance.now();
  const f = () => { const t = performance.now() - t0; if (t < span) { ++n; requestAnimationFrame(f); } else r(n * 1000 / t); };
  requestAnimationFrame(f);
}), ms);

// Waits (a while at most) until the page draws at a steady pace: on a slow machine the page first lowers its
// drawing resolution, and a tap spread over two slow frames would read as a short drag. A pace that holds for two
// rounds is steady however slow it is: the battle goes on meanwhile, and a long wait lets the enemy win it.
// Returns the median frame time last seen, in milliseconds.
export async function settle(page) {
  const medianGap = () => page.evaluate(() => new Promise((r) => {
    const gaps = []; let last = performance.now();
    const f = () => {
      const now = performance.now(); gaps.push(now - last); last = now;
      if (gaps.length < 30) requestAnimationFrame(f); else r(gaps.sort((a, b) => a - b)[15]);
    };
    requestAnimationFrame(f);
  }));
  let median = await medianGap();
  for (let round = 1; round < 20 && median > 20; ++round) {
    const before = median;
    median = await medianGap();
    if (Math.abs(median - before) < 0.15 * median) break;
  }
  return median;
}

// The centre of the shown button of that name, waiting up to `frames` frames for it; [] when it did not show.
export async function find(phone, name, frames) {
  for (let i = 0; i < frames; ++i) {
    const at = await gesture(phone.page, `button:${name}`);
    if (at.length > 0) return at;
    await nextFrame(phone.page);
  }
  return [];
}

// A lesson read to its end as a player does: "Next" while it shows, the rename answered as it comes. False when no
// lesson came.
export async function readLesson(phone) {
  if ((await find(phone, 'TutorialNext', 300)).length !== 1) return false;
  for (let line = 0; line < 40; ++line) {
    let at = [];
    for (let i = 0; i < 30 && at.length === 0; ++i) {
      at = await gesture(phone.page, 'button:RenameConfirm');
      if (at.length === 0) at = await gesture(phone.page, 'button:TutorialNext');
      if (at.length === 0) await nextFrame(phone.page);
    }
    if (at.length === 0) return true;
    await tap(phone, at[0]);
    for (let k = 0; k < 30; ++k) await nextFrame(phone.page);
  }
  throw new Error('the lesson did not end');
}

// A new game's first lessons read as a player reads them: the master's welcome (the name answered as it comes),
// then the brewing table's and the spell book's lessons it leads to, each station closed however slowly the camera
// glides, until the button `rest` has shown for a second with nothing else asking to be answered. Throws when the
// master does not speak or the tower never comes to rest.
export async function settleInTower(phone, rest) {
  if (!(await readLesson(phone))) throw new Error('the master does not speak');
  for (let i = 0, calm = 0; calm < 60; ++i) {
    if (i >= 3000) throw new Error(`the tower does not settle with ${rest} showing after the first lessons`);
    const speaking = (await gesture(phone.page, 'button:TutorialNext')).length > 0 ||
      (await gesture(phone.page, 'button:RenameConfirm')).length > 0;
    if (speaking) {
      await readLesson(phone);
      calm = 0;
      continue;
    }
    const close = await gesture(phone.page, 'button:CloseScreen');
    if (close.length > 0) {
      await tap(phone, close[0]);
      calm = 0;
    } else {
      calm = (await gesture(phone.page, `button:${rest}`)).length > 0 ? calm + 1 : 0;
    }
    await nextFrame(phone.page);
  }
}

// From the tower of a new game to the first battle, as a player goes: the first lessons read until the rail's map
// button rests on screen, then the map table, its first lesson, the first dungeon's card, a potion, and off.
// Throws when a step is missing.
export async function walkToFirstBattle(phone) {
  await settleInTower(phone, 'Goto_map');
  for (const name of ['Goto_map', 'lesson', 'Play_cellar', 'PreparePotion0', 'FinishSelection']) {
    if (name === 'lesson') {
      await readLesson(phone);
      continue;
    }
    const at = await find(phone, name, 300);
    if (at.length !== 1) throw new Error(`the tower does not show ${name}`);
    await tap(phone, at[0]);
    for (let k = 0; k < 3; ++k) await nextFrame(phone.page);
  }
  await phone.log.wait(/a battle begins against/);
  // The first room of the first run holds the fight until its lesson is read.
  await readLesson(phone);
}
