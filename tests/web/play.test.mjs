// The phone build played in headless Chromium at a phone's size with real touches: the page loads, the cover
// goes, the first battle starts, a traced rune casts and tapped missiles hit; after the browser is closed and
// started again on the same profile every save variable is back, and the page loads once more with no server.
// Run by ./test.sh after ./web.sh --build; RUNES_WEB_SITE names the built page folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, mkdirSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = resolve(process.env.RUNES_WEB_SITE || join(root, 'build-web/site'));
const artifacts = join(dirname(site), 'test-artifacts');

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

const chromiumPath = findChromium();
const playwright = loadPlaywright();
const missing = !existsSync(join(site, 'index.html')) ? `no built page in ${site} (./web.sh --build)`
  : !chromiumPath ? 'no chromium on PATH'
  : !playwright ? 'no playwright-core in web/node_modules (npm ci in web/)' : '';

// Console lines of the page, and a way to wait for the next one that matches.
class Console {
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
    return new Promise((resolve, reject) => {
      const w = { re, resolve };
      this.waiters.push(w);
      setTimeout(() => reject(new Error(`no console line ${re} in ${ms} ms; the page said:\n` + this.lines.join('\n'))), ms);
    });
  }
}

async function serve() {
  const server = spawn(process.execPath, [join(root, 'platform/web/serve.mjs'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => { const m = /http:\/\/\S+/.exec(String(d)); if (m) resolve(m[0]); });
    server.on('exit', (code) => reject(new Error('the page server stopped with ' + code)));
  });
  return { server, url };
}

async function openPhone(profile) {
  const context = await playwright.chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    // Without a GPU, WebGL draws in software only when allowed to.
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'],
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

const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));

async function touch(phone, type, point) {
  await phone.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: point[0], y: point[1], id: 1, radiusX: 4, radiusY: 4 }],
  });
  await nextFrame(phone.page);
}

// Down and up without waiting: the page still reports them on two frames, as a quick real tap is.
async function tap(phone, point) {
  await phone.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: point[0], y: point[1], id: 1 }] });
  await touch(phone, 'touchEnd', point);
}

// Waits (a while at most) until the page draws at a steady pace: on a slow machine the page first lowers its
// drawing resolution, and a tap spread over two slow frames would read as a short drag. Returns the median frame
// time last seen, in milliseconds.
async function settle(page) {
  let median = Infinity;
  for (let round = 0; round < 20 && median > 20; ++round) {
    median = await page.evaluate(() => new Promise((r) => {
      const gaps = []; let last = performance.now();
      const f = () => {
        const now = performance.now(); gaps.push(now - last); last = now;
        if (gaps.length < 30) requestAnimationFrame(f); else r(gaps.sort((a, b) => a - b)[15]);
      };
      requestAnimationFrame(f);
    }));
  }
  return median;
}

const gesture = (page, what) => page.evaluate((w) => JSON.parse(Module.ccall('runes_web_gesture', 'string', ['string'], [w])), what);
const saves = (page) => page.evaluate(() => Module.ccall('runes_web_saves', 'string', [], []));

test('the phone build', { skip: missing ? `the browser test is skipped: ${missing}` : false, timeout: 240000 }, async (t) => {
  mkdirSync(artifacts, { recursive: true });
  const profile = mkdtempSync(join(tmpdir(), 'runes-web-profile-'));
  const { server, url } = await serve();
  t.after(() => { server.kill(); rmSync(profile, { recursive: true, force: true }); });

  await t.test('fits the download budget: wasm and JavaScript under 3 MB compressed', () => {
    const bytes = ['runes.wasm', 'runes.js'].map((f) => gzipSync(readFileSync(join(site, f)), { level: 9 }).length);
    const total = bytes.reduce((a, b) => a + b, 0);
    t.diagnostic(`compressed: wasm ${bytes[0]} B, js ${bytes[1]} B`);
    assert.ok(total < 3 * 1024 * 1024, `${total} bytes compressed`);
  });

  await t.test('is installable: its manifest names icons that are there, its offline worker has a version', () => {
    const manifest = JSON.parse(readFileSync(join(site, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.orientation, 'portrait');
    assert.ok(manifest.icons.length >= 2);
    for (const icon of manifest.icons) {
      const png = readFileSync(join(site, icon.src));
      assert.equal(png.toString('latin1', 1, 4), 'PNG', icon.src);
      const [w, h] = icon.sizes.split('x').map(Number);
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [w, h], `${icon.src} is ${icon.sizes}`);
    }
    assert.match(readFileSync(join(site, 'sw.js'), 'utf8'), /const VERSION = 'runes-[0-9a-f]{16}'/);
  });

  let stored;
  await t.test('plays the first battle with touches: a traced rune casts, tapped missiles hit', async () => {
    const phone = await openPhone(profile);
    try {
      await phone.page.goto(url);
      assert.match(await phone.log.wait(/^saves: \d+ files read/), /^saves: 0 files/, 'a new profile holds no save');
      const first = await phone.log.wait(/^page: first frame after \d+ ms/);
      t.diagnostic(first);
      const canvas = await phone.page.evaluate(() => {
        const r = Module.canvas.getBoundingClientRect();
        return { css: [r.width, r.height], pixels: [Module.canvas.width, Module.canvas.height] };
      });
      assert.deepEqual(canvas.css, [390, 844], 'the canvas fills the portrait screen');
      assert.deepEqual(canvas.pixels, [390 * 3, 844 * 3], 'it starts at the full pixel density');

      await tap(phone, [195, 422]);
      await phone.log.wait(/^page: cover passed/);
      assert.equal(await phone.page.locator('#cover').count(), 0);
      // The game starts in the tower with the master's welcome: read to its end (the name answered as it comes),
      // then the brewing table's and the spell book's lessons it leads to, then to the map table, through the map's
      // first lesson, the first dungeon's card, a potion, and off.
      await phone.log.wait(/^runes play: in the tower/);
      const find = async (name, frames) => {
        for (let i = 0; i < frames; ++i) {
          const at = await gesture(phone.page, `button:${name}`);
          if (at.length > 0) return at;
          await nextFrame(phone.page);
        }
        return [];
      };
      // A lesson is read to its end as a player does: "Next" while it shows, the rename answered as it comes.
      const readLesson = async () => {
        assert.equal((await find('TutorialNext', 300)).length, 1, 'the master speaks');
        for (let line = 0; line < 40; ++line) {
          let at = [];
          for (let i = 0; i < 30 && at.length === 0; ++i) {
            at = await gesture(phone.page, 'button:RenameConfirm');
            if (at.length === 0) at = await gesture(phone.page, 'button:TutorialNext');
            if (at.length === 0) await nextFrame(phone.page);
          }
          if (at.length === 0) return;
          await tap(phone, at[0]);
          for (let k = 0; k < 30; ++k) await nextFrame(phone.page);
        }
        assert.fail('the lesson did not end');
      };
      await readLesson();
      // The welcome leads to the brewing table and its lesson, which leads on to the spell book and its own: each
      // lesson is read and its station closed, however slowly the camera glides, until the rail's map button has
      // shown for a second with nothing else asking to be answered.
      for (let i = 0, calm = 0; calm < 60; ++i) {
        assert.ok(i < 3000, 'the tower settles on its rail after the first lessons');
        const speaking = (await gesture(phone.page, 'button:TutorialNext')).length > 0 ||
          (await gesture(phone.page, 'button:RenameConfirm')).length > 0;
        if (speaking) {
          await readLesson();
          calm = 0;
          continue;
        }
        const close = await gesture(phone.page, 'button:CloseScreen');
        if (close.length > 0) {
          await tap(phone, close[0]);
          calm = 0;
        } else {
          calm = (await gesture(phone.page, 'button:Goto_map')).length > 0 ? calm + 1 : 0;
        }
        await nextFrame(phone.page);
      }
      for (const name of ['Goto_map', 'lesson', 'Play_cellar', 'PreparePotion0', 'FinishSelection']) {
        if (name === 'lesson') {
          await readLesson();
          continue;
        }
        const at = await find(name, 300);
        assert.equal(at.length, 1, `the tower shows ${name}`);
        await tap(phone, at[0]);
        for (let k = 0; k < 3; ++k) await nextFrame(phone.page);
      }
      await phone.log.wait(/a battle begins against/);
      // The first room of the first run holds the fight until its lesson is read.
      await readLesson();
      t.diagnostic(`median frame once settled: ${(await settle(phone.page)).toFixed(1)} ms`);

      // Missiles first, as a player opens a fight; they also fill the magic the rune needs.
      let enemy = await gesture(phone.page, 'enemy');
      assert.equal(enemy.length, 1, 'the enemy is on screen');
      for (let i = 0; i < 6; ++i) {
        await tap(phone, enemy[0]);
        for (let k = 0; k < 2; ++k) await nextFrame(phone.page);
      }
      await phone.log.wait(/^battle: missile launched/);
      await phone.log.wait(/^battle: enemy hit/);

      const stroke = await gesture(phone.page, 'trace:Splash');
      assert.ok(stroke.length > 10, 'the rune has a path');
      await touch(phone, 'touchStart', stroke[0]);
      for (const p of stroke.slice(1)) await touch(phone, 'touchMove', p);
      await touch(phone, 'touchEnd', stroke[stroke.length - 1]);
      const cast = await phone.log.wait(/^battle: rune /);
      assert.match(cast, /^battle: rune cast Splash/);
      await phone.page.screenshot({ path: join(artifacts, 'battle.png') });

      // Measured, not asserted: a shared machine's load is no fault of the game.
      const rate = await phone.page.evaluate(() => new Promise((r) => {
        let n = 0; const t0 = performance.now();
        const f = () => { if (performance.now() - t0 < 1000) { ++n; requestAnimationFrame(f); } else r(n); };
        requestAnimationFrame(f);
      }));
      const pixels = await phone.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      t.diagnostic(`frames in one second of battle: ${rate}, drawn at ${pixels.join('x')}`);


      await phone.log.wait(/^saves: stored in the browser/);
      assert.deepEqual(phone.log.lines.filter((l) => /^pageerror|^Aborted\(/.test(l)), [], 'no script error, no abort');
      stored = await saves(phone.page);
      assert.match(stored, /\S/, 'the game saved variables');
      assert.doesNotMatch(stored, /^error/);
      writeFileSync(join(artifacts, 'saves-before.txt'), stored);
    } finally {
      await phone.context.close();
    }
  });

  await t.test('keeps every save variable across a browser restart, and loads again offline', { skip: !stored && 'no save to look for' }, async () => {
    const phone = await openPhone(profile);
    try {
      await phone.page.goto(url);
      // The save folder comes back from the browser's storage before the game starts, not made anew.
      assert.match(await phone.log.wait(/^saves: \d+ files read/), /cloudsave\.db/);
      await phone.log.wait(/^page: first frame after/);
      const again = await saves(phone.page);
      writeFileSync(join(artifacts, 'saves-after.txt'), again);
      assert.equal(again, stored);

      // Once loaded, the page plays without its server: the offline worker answers.
      server.kill();
      const from = phone.log.lines.length;
      await phone.page.reload();
      await phone.log.wait(/^page: first frame after/, 30000, from);
    } finally {
      await phone.context.close();
    }
  });
});
