// The phone build played in headless Chromium at a phone's size with real touches: the page loads, the cover
// goes, the first battle starts, a traced rune casts and tapped missiles hit; after the browser is closed and
// started again on the same profile every save variable is back, and the page loads once more with no server.
// Run by ./test.sh after ./web.sh --build; RUNES_WEB_SITE names the built page folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, mkdirSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import {
  site, missing, serve, openPhone, nextFrame, tap, draw, gesture, saves, settle, framesPerSecond, walkToFirstBattle,
} from './phone.mjs';

const artifacts = join(dirname(site), 'test-artifacts');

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

  await t.test('downloads fonts cut to the characters the game shows', () => {
    // The whole fonts are 700 KB compressed; cut, they are a few dozen.
    const fonts = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf'].map((f) => gzipSync(readFileSync(join(site, f)), { level: 9 }).length);
    t.diagnostic(`compressed: fonts ${fonts.join(' B, ')} B`);
    assert.ok(fonts.every((n) => n > 4096 && n < 64 * 1024), `${fonts.join(', ')} bytes compressed`);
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
      // WebGL in software holds one pixel per CSS pixel at most, so the page starts there, not at the screen's three.
      const software = phone.log.lines.some((l) => /^page: drawing at 1\.00 pixels per CSS pixel to start \(WebGL in software/.test(l));
      assert.ok(software, 'the page says it starts at one pixel per CSS pixel on WebGL in software');
      assert.deepEqual(canvas.pixels, [390, 844], 'it starts at a density the device can hold');

      await tap(phone, [195, 422]);
      await phone.log.wait(/^page: cover passed/);
      assert.equal(await phone.page.locator('#cover').count(), 0);
      // The game starts in the tower with the master's welcome: read to its end (the name answered as it comes),
      // then the brewing table's and the spell book's lessons it leads to, then to the map table, through the map's
      // first lesson, the first dungeon's card, a potion, and off.
      await phone.log.wait(/^runes play: in the tower/);
      await walkToFirstBattle(phone);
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
      await draw(phone, stroke);
      const cast = await phone.log.wait(/^battle: rune /);
      assert.match(cast, /^battle: rune cast Splash/);
      await phone.page.screenshot({ path: join(artifacts, 'battle.png') });

      // Measured, not asserted: a shared machine's load is no fault of the game.
      const rate = Math.round(await framesPerSecond(phone.page, 1000));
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
