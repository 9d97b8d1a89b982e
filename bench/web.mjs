// The phone page's speed where it is slowest: headless Chromium drawing WebGL in software, at a phone's 390 x 844
// CSS pixels and three device pixels each, with touch. Measures the time from navigation to the tower (the cover
// tapped as soon as it asks), the frames per second of the tower and of the first battle, and the density the
// page draws at; prints one line each and a JSON summary. RUNES_WEB_SITE names the built page; bench/web.sh pins
// the browser to one core.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { site, missing, serve, openPhone, tap, framesPerSecond, walkToFirstBattle, settle } from '../tests/web/phone.mjs';

if (missing) {
  console.log(`web bench skipped: ${missing}`);
  process.exit(0);
}

const pixels = (page) => page.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
const kb = (name) => Math.round(gzipSync(readFileSync(join(site, name)), { level: 9 }).length / 1024);

const profile = mkdtempSync(join(tmpdir(), 'runes-web-bench-'));
const { server, url } = await serve();
let phone;
const result = {};
try {
  phone = await openPhone(profile);
  const started = Date.now();
  await phone.page.goto(url);
  await phone.log.wait(/^page: first frame after \d+ ms/, 120000);
  result.firstFrameMs = Date.now() - started;
  await tap(phone, [195, 422]);
  await phone.log.wait(/^runes play: in the tower/, 120000);
  result.towerMs = Date.now() - started;
  result.towerDensity = await pixels(phone.page);
  // The tower as it is first seen: the master's welcome over the rail.
  result.towerFps = Math.round(await framesPerSecond(phone.page, 3000));
  result.towerSettledDensity = await pixels(phone.page);
  await walkToFirstBattle(phone);
  await settle(phone.page);
  result.battleFps = Math.round(await framesPerSecond(phone.page, 3000));
  result.battleDensity = await pixels(phone.page);
  result.fontsKB = kb('DejaVuSans.ttf') + kb('DejaVuSans-Bold.ttf');
  result.wasmJsKB = kb('runes.wasm') + kb('runes.js');
} finally {
  if (phone) await phone.context.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`web: first frame ${result.firstFrameMs} ms after navigation`);
console.log(`web: tower shown ${result.towerMs} ms after navigation, drawn at ${result.towerDensity}`);
console.log(`web: tower ${result.towerFps} fps (then at ${result.towerSettledDensity})`);
console.log(`web: battle ${result.battleFps} fps at ${result.battleDensity}`);
console.log(`web: fonts ${result.fontsKB} KB compressed, wasm and script ${result.wasmJsKB} KB`);
console.log(JSON.stringify(result));
