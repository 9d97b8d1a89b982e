// The page served by `runes cloud serve --site`: signed in through the player screen's panel with typed keys, the
// apprentice renamed with the page's own keys, and a second browser profile signed in to the same account finds
// the new name on its own page; a rename made while the server is down reaches it once it is back; the token and
// the passphrase stay out of the pages' consoles and the server's log. Needs the desktop build's `runes`
// (RUNES_BIN, or build/runes) for the server and the account, and the built page (RUNES_WEB_SITE).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { root, site, missing, openPhone, nextFrame, tap, gesture, saves, find, settleInTower } from './phone.mjs';

const runes = process.env.RUNES_BIN || join(root, 'build/runes');
const skip = missing ? `the cloud page test is skipped: ${missing}`
  : !existsSync(runes) ? `the cloud page test is skipped: no ${runes} (build the desktop game first)` : false;

const account = { name: 'Wren Ashdown', passphrase: 'moonlit candle 42' };

// The server on a free loopback port (or `port` again), ready once it prints the address it answers on.
async function startServer(dir, port = 0) {
  const server = spawn(runes, ['cloud', 'serve', '--listen', `127.0.0.1:${port}`, '--db', `sqlite:${join(dir, 'cloud.db')}`,
    '--site', site], { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  server.stderr.on('data', (d) => { log += d; });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /listening on (http:\/\/\S+)/.exec(out);
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`the cloud server stopped with ${code}: ${log}`)));
  });
  return { server, url, log: () => log };
}

// Until the new game's first lessons are read and the tower rests with its rail showing: as a player gets there.
async function settleOnRail(phone) {
  await phone.log.wait(/^runes play: in the tower/, 60000);
  await settleInTower(phone, 'PlayerPanelButton');
}

async function press(phone, name, frames = 300) {
  const at = await find(phone, name, frames);
  assert.equal(at.length, 1, `the page shows ${name}`);
  await tap(phone, at[0]);
  for (let k = 0; k < 3; ++k) await nextFrame(phone.page);
}

const signInKept = (page) => page.evaluate(() => FS.analyzePath('/saves/cloud-signin.json').exists);

// Waits up to `frames` frames for `check` to hold.
async function until(phone, check, frames, what) {
  for (let i = 0; i < frames; ++i) {
    if (await check()) return;
    await nextFrame(phone.page);
  }
  throw new Error(`${what}; the page said:\n${phone.log.lines.join('\n')}`);
}

// The player screen's panel, typed into with the keyboard as the page passes keys to the focused field.
async function signIn(phone) {
  await press(phone, 'PlayerPanelButton');
  await press(phone, 'CloudButton');
  await phone.page.keyboard.type(account.name);
  await press(phone, 'CloudPassphraseInput');
  // A phone's screen keyboard: text arrives as input to the page's own box, with no key presses.
  assert.equal(await phone.page.evaluate(() => document.activeElement === Module.runesKeys), true,
    'the focused passphrase field asks for the screen keyboard');
  assert.equal(await phone.page.evaluate(() => Module.runesKeys.type), 'password',
    'the screen keyboard is told it types a passphrase, so it neither suggests nor learns it');
  // A keyboard that composes: the first letters grow as one word, then it is committed.
  const word = account.passphrase.slice(0, 4);
  for (let n = 1; n <= word.length; ++n) {
    await phone.cdp.send('Input.imeSetComposition', { text: word.slice(0, n), selectionStart: n, selectionEnd: n });
    await nextFrame(phone.page);
  }
  await phone.page.keyboard.insertText(word);
  await phone.page.keyboard.insertText(account.passphrase.slice(4, -1) + 'x');
  await phone.page.keyboard.press('Backspace');
  await phone.page.keyboard.insertText(account.passphrase.slice(-1));
  await press(phone, 'CloudSignIn');
  await until(phone, () => signInKept(phone.page), 600, 'the sign-in was not kept');
  await press(phone, 'CloudClose');
}

async function openPage(profile, url) {
  const phone = await openPhone(profile);
  await phone.page.goto(url);
  await phone.log.wait(/^page: first frame after/);
  await tap(phone, [195, 422]);
  await phone.log.wait(/^page: cover passed/);
  return phone;
}

const shownName = (text) => (/^PlayerName\s+text\s+"(.*)"$/m.exec(text) || [])[1];

test('the page signs in to the cloud that serves it', { skip, timeout: 600000 }, async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'runes-web-cloud-'));
  const profiles = [mkdtempSync(join(tmpdir(), 'runes-web-a-')), mkdtempSync(join(tmpdir(), 'runes-web-b-'))];
  let cloud = await startServer(dir);
  const { url } = cloud;
  const serverLogs = [];
  t.after(() => {
    cloud.server.kill('SIGTERM');
    for (const d of [dir, ...profiles]) rmSync(d, { recursive: true, force: true });
  });
  const made = spawnSync(runes, ['cloud', 'account', 'create', '--cloud', url, '--name', account.name],
    { input: account.passphrase + '\n', encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);

  let token = '';
  const pageLines = [];
  await t.test('a first phone signs in through the panel and renames the apprentice with its keys', async () => {
    const phone = await openPage(profiles[0], url);
    try {
      await settleOnRail(phone);
      await signIn(phone);
      const kept = JSON.parse(await phone.page.evaluate(() => FS.readFile('/saves/cloud-signin.json', { encoding: 'utf8' })));
      assert.equal(kept.url, new URL(url).origin, 'the sign-in is for the page\'s own origin');
      assert.equal(kept.name, account.name);
      token = kept.token;
      assert.ok(token.length >= 32, 'a token is kept');

      // The player screen's own name keys, as a phone without a keyboard types.
      await press(phone, 'RenameButton');
      for (const key of ['W', 'R', 'E', 'N']) await press(phone, `Key_${key}`);
      await press(phone, 'RenameConfirm');
      await until(phone, async () => shownName(await saves(phone.page)) === 'Wren', 300, 'the rename was not saved');

      // The server has it: a pull of the account's rows through the same route the page uses.
      await until(phone, async () => {
        const rows = await phone.page.evaluate(async (bearer) => {
          const r = await fetch('/v1/save', { headers: { Authorization: 'Bearer ' + bearer } });
          return r.ok ? r.json() : null;
        }, token);
        return rows && rows.variables.some((v) => v.key === 'PlayerName' && v.value === 'Wren');
      }, 1200, 'the rename did not reach the server');
      assert.deepEqual(phone.log.lines.filter((l) => /^pageerror|^Aborted\(/.test(l)), [], 'no script error, no abort');
      pageLines.push(...phone.log.lines);
    } finally {
      await phone.context.close();
    }
  });

  await t.test('a second profile signed in to the same account sees the new name, and renames while the server is down', { skip: !token && 'no sign-in on the first phone' }, async () => {
    const phone = await openPage(profiles[1], url);
    try {
      await settleOnRail(phone);
      assert.equal(shownName(await saves(phone.page)), 'Apprentice', 'a fresh profile starts its own new game');
      await signIn(phone);
      await until(phone, async () => shownName(await saves(phone.page)) === 'Wren', 1200,
        'the second phone never took the name from the cloud');

      // The server goes away; a rename waits on the phone and reaches the server once it answers again.
      const kept = JSON.parse(await phone.page.evaluate(() => FS.readFile('/saves/cloud-signin.json', { encoding: 'utf8' })));
      serverLogs.push(cloud.log());
      await new Promise((resolve) => { cloud.server.on('exit', resolve); cloud.server.kill('SIGTERM'); });
      const from = phone.log.lines.length;
      await press(phone, 'RenameButton');
      for (const key of ['B', 'R', 'A', 'N']) await press(phone, `Key_${key}`);
      await press(phone, 'RenameConfirm');
      await phone.log.wait(/cloud save: .*no answer.*will retry/, 60000, from);
      cloud = await startServer(dir, Number(new URL(url).port));
      const held = async () => {
        const r = await fetch(`${url}/v1/save`, { headers: { Authorization: `Bearer ${kept.token}` } });
        return r.ok && (await r.json()).variables.some((v) => v.key === 'PlayerName' && v.value === 'Bran');
      };
      await until(phone, held, 3000, 'the rename made while the server was down never reached it');
      assert.equal(shownName(await saves(phone.page)), 'Bran');
      assert.deepEqual(phone.log.lines.filter((l) => /^pageerror|^Aborted\(/.test(l)), [], 'no script error, no abort');
      pageLines.push(...phone.log.lines);
    } finally {
      await phone.context.close();
    }
  });

  await t.test('neither the pages nor the server log the token or the passphrase', { skip: !token && 'no sign-in' }, () => {
    assert.ok(pageLines.length > 0);
    serverLogs.push(cloud.log());
    for (const [who, text] of [['the server', serverLogs.join('\n')], ['the pages', pageLines.join('\n')]]) {
      assert.ok(!text.includes(account.passphrase), `${who} logged the passphrase`);
      assert.ok(!text.includes(token), `${who} logged the token`);
    }
  });
});
