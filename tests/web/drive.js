#!/usr/bin/env node
// Plays a page script against the web version in headless Chromium, over the DevTools
// protocol on a pipe (no packages needed). Prints the figures of the first load.
//
//   node drive.js URL SCRIPT SCREENSHOT.png
//
// Script lines are play-script lines, run in the page by the game's runner, except:
//   wait-screen NAME [SECONDS]  waits in real time until NAME is the active screen
//   wait SECONDS                waits in real time
//   touch X Y                   a real touch at canvas point X,Y (1080x1920), through the
//                               page's letterbox; the first touch must start the audio
//   reload                      waits until the save has reached the browser's storage,
//                               then reloads the page and waits for its title screen
//   installable                 Chromium's installability check reports no error
//   offline-ready               waits until the service worker controls the page with
//                               every file kept
//   offline                     the network goes: the page's server is stopped
//                               (WEB_SERVER_PID) and the page is emulated offline
//   shipped URL                 the page players get at URL (relative to the test page)
//                               starts with no debug line in its console, and no page script
//                               can reach the game: no global but the page's own, no play-
//                               script hook in its program
//   back                        the browser's back gesture (history.back()), then half a
//                               second for the game to see it
//   screenshot                  writes SCREENSHOT.png
//   storage-full on|off         every write to the browser's storage is aborted, as when its
//                               quota is full, or none is
//   expect-save failing|ok      once no copy is on its way, the last copy to the browser's
//                               storage failed and the game logged it, or it succeeded
//   expect-keep WHEN            persistent storage was asked for WHEN ("" for not yet)
//   no-webgl                    reloads the page as a browser without WebGL would run it and
//                               waits for its title screen
//   update                      deploys a new version of the served test page (WEB_SITE_DIR):
//                               a changed program under a new name and a new service worker;
//                               the next reload must run it
//   once-each                   the server's log (WEB_SERVER_LOG) shows each file named by its
//                               contents sent whole at most once
//   safe-area TOP BOTTOM        a phone's status bar and home indicator (Chromium's safe-area
//                               override, CSS px): the canvas must keep clear of both
//   copied-code                 takes the save code the page just copied (from the browser's
//                               clipboard, or from the dialog it shows to copy by hand)
//   expect-qr                   the page's screenshot, read by zbarimg, holds the code copied
//   paste code|damaged          the next paste dialog is answered with that code, or with it
//                               damaged (one character changed)
//   other-profile               the page in a fresh profile of its own (another browser
//                               context: its own storage); first-profile goes back and closes it
//   touch-lands X Y             a finger down at canvas point X,Y (between CSS pixels) must
//                               reach the game there within 0.75 canvas px; then cancelled,
//                               it must press nothing
//   second-tab [no-locks]       opens the page in a second tab: it must say the game is open
//                               in another tab and not start; its "Play here" must make the
//                               first tab save, stop and say so, and then the second starts
//                               with the save. The script goes on in the second tab. With
//                               no-locks, both tabs run without Web Locks.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [url, scriptPath, shotPath] = process.argv.slice(2);
if (!url || !scriptPath || !shotPath) {
  console.error('usage: drive.js URL SCRIPT SCREENSHOT.png');
  process.exit(2);
}
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const TITLE = process.env.WEB_TITLE_SCREEN || 'TitleScene';
const DEADLINE_MS = Number(process.env.WEB_DEADLINE_MS || 150000);
// A portrait phone: 390x844 CSS pixels at twice the density.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, mobile: true };
const CANVAS = { w: 1080, h: 1920 };

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'escape-web-chromium-'));
const args = [
  '--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
  '--disable-quic', '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-extensions', '--mute-audio',
  `--user-data-dir=${profile}`, '--remote-debugging-pipe', `--window-size=${PHONE.width},${PHONE.height}`,
];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
args.push('about:blank');

const chrome = spawn(CHROMIUM, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let chromeLog = '';
chrome.stderr.on('data', (d) => { chromeLog = (chromeLog + d).slice(-4000); });
const toChrome = chrome.stdio[3];
const fromChrome = chrome.stdio[4];

let finished = false;
function finish(code, message) {
  if (finished) return;
  finished = true;
  if (message) console.error(message);
  if (code !== 0 && chromeLog) console.error('--- chromium said:\n' + chromeLog.trim());
  const done = () => {
    try { fs.rmSync(profile, { recursive: true, force: true }); } catch (e) { /* left in the temp folder */ }
    process.exit(code);
  };
  if (chrome.exitCode !== null || chrome.signalCode !== null) return done();
  chrome.removeAllListeners('exit');
  chrome.on('exit', done);
  setTimeout(done, 3000).unref();
  try { chrome.kill('SIGKILL'); } catch (e) { done(); }
}
setTimeout(() => finish(1, `web test: no result after ${DEADLINE_MS / 1000} s`), DEADLINE_MS).unref();
chrome.on('exit', (code) => finish(1, `web test: chromium ended early (${code})`));
chrome.on('error', (e) => finish(1, `web test: cannot start ${CHROMIUM}: ${e.message}`));

// --- the protocol --------------------------------------------------------------------------
let nextId = 1;
const pending = new Map();
const listeners = [];
let buffer = '';
fromChrome.on('data', (chunk) => {
  buffer += chunk.toString('utf8');
  let end;
  while ((end = buffer.indexOf('\0')) >= 0) {
    const msg = JSON.parse(buffer.slice(0, end));
    buffer = buffer.slice(end + 1);
    if (msg.id && pending.has(msg.id)) {
      const { resolve, reject, method } = pending.get(msg.id);
      pending.delete(msg.id);
      if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
      else resolve(msg.result);
    } else if (msg.method) {
      for (const l of listeners) l(msg);
    }
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  const msg = { id, method, params };
  if (sessionId) msg.sessionId = sessionId;
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject, method });
    toChrome.write(JSON.stringify(msg) + '\0');
  });
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let session;
const page = (method, params) => send(method, params, session);
async function evaluate(expression) {
  const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
}
async function waitFor(expression, seconds, what) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    // While a page loads, its context may go away under an evaluation: try again.
    let v;
    try {
      v = await evaluate(expression);
    } catch (e) {
      if (Date.now() > until) throw e;
    }
    if (v) return v;
    if (Date.now() > until) throw new Error(`${what}: not after ${seconds} s`);
    await sleep(50);
  }
}
const runLine = (line) => evaluate(`Module.ccall('game_run_line', 'string', ['string'], [${JSON.stringify(line)}])`);

// --- the page --------------------------------------------------------------------------------
async function load(how) {
  // The old page's figures must not be taken for the new one's.
  if (how === 'reload') await evaluate('window.gameStale = true');
  madeToFail = 0;  // counted anew by the new page
  if (how !== 'wait') await page(how === 'reload' ? 'Page.reload' : 'Page.navigate', how === 'reload' ? {} : { url });
  const screens = await waitFor(`!window.gameStale && typeof Module === 'object' && Module.calledRun &&
    (window.gameScreens || []).some(s => s.name === ${JSON.stringify(TITLE)}) && window.gameScreens`, 60, `${TITLE} drawn`);
  return { first: screens[0].ms, title: screens.find((s) => s.name === TITLE).ms };
}

// Canvas point X,Y (1080x1920) on the page, through its letterbox, in CSS pixels; and how it
// maps back.
async function pagePoint(x, y) {
  const box = await evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height }; })()`);
  const scale = Math.min(box.w / CANVAS.w, box.h / CANVAS.h);
  const left = box.x + (box.w - CANVAS.w * scale) / 2, top = box.y + (box.h - CANVAS.h * scale) / 2;
  return { px: left + x * scale, py: top + y * scale, back: (px, py) => [(px - left) / scale, (py - top) / scale] };
}

async function touch(x, y) {
  const { px, py } = await pagePoint(x, y);
  const point = [{ x: px, y: py, id: 1 }];
  await page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await sleep(60);
  await page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
// A finger put down between CSS pixels must reach the game between canvas pixels too (SDL's
// own events carry whole CSS pixels: 2-3 canvas pixels each here); the touch is then
// cancelled, as when the browser takes the gesture, and must press nothing.
async function touchLands(x, y) {
  const { px, py, back } = await pagePoint(x, y);
  const screen = await runLine('expect screen ' + TITLE);
  await page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: px, y: py, id: 1 }] });
  const got = await waitFor(`Module.ccall('game_last_pointer', 'string', [], [])`, 5, 'the touch reaching the game');
  await page('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
  const [gx, gy] = got.split(' ').map(Number);
  // Where whole CSS pixels would have put it.
  const [wx, wy] = back(Math.floor(px), Math.floor(py));
  console.log(`web: a touch at CSS ${px.toFixed(2)},${py.toFixed(2)} lands at canvas ${gx.toFixed(2)},${gy.toFixed(2)} ` +
    `for ${x},${y} (whole CSS pixels: ${wx.toFixed(2)},${wy.toFixed(2)})`);
  if (Math.abs(gx - x) > 0.75 || Math.abs(gy - y) > 0.75) throw new Error(`the touch landed at ${got}, not ${x} ${y}`);
  await sleep(300);
  if (!screen && await runLine('expect screen ' + TITLE)) throw new Error('the cancelled touch pressed something');
}
const audioState = () => evaluate(`(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'`);

// The page players get: it runs (its first frame replaces the loading screen), and it leaves
// nothing behind for page scripts but what a blank page has.
const consoleSeen = [];
async function checkShipped(shippedUrl) {
  const from = consoleSeen.length;
  await page('Page.navigate', { url: shippedUrl });
  await waitFor(`document.getElementById('loading') && document.getElementById('loading').classList.contains('gone')`, 60,
    'the shipped page\'s first frame');
  await sleep(1000);
  const chatter = consoleSeen.slice(from).filter((t) => t.includes('[debug]'));
  if (chatter.length) throw new Error(`the shipped page logs debug lines: ${chatter.slice(0, 3).join(' | ')}`);
  // What the page adds to a window of its own origin (an empty frame has the same APIs).
  const extra = await evaluate(`(() => {
    const f = document.createElement('iframe');
    document.body.appendChild(f);
    const blank = new Set(Object.getOwnPropertyNames(f.contentWindow));
    f.remove();
    return Object.getOwnPropertyNames(window).filter((k) => !blank.has(k));
  })()`);
  if (extra.length) throw new Error('the shipped page has globals: ' + extra.join(', '));
  const glue = await evaluate(`fetch(new URL(document.querySelector('script[data-name]').dataset.name, location.href).href).then((r) => r.text())`);
  if (glue.includes('game_run_line')) throw new Error('the shipped program has the play-script hook');
  console.log('web: the shipped page runs with no globals of its own and no play-script hook');
  await load('navigate');
}

const NO_WEBGL = `(() => {
  delete window.WebGLRenderingContext;
  delete window.WebGL2RenderingContext;
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    return /webgl/i.test(kind) ? null : get.call(this, kind, ...rest);
  };
})();`;

async function attach(targetId) {
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  await send('Runtime.enable', {}, sessionId);
  await send('Page.enable', {}, sessionId);
  await send('Emulation.setDeviceMetricsOverride', PHONE, sessionId);
  await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 }, sessionId);
  return sessionId;
}

const loadingText = () => evaluate(`document.getElementById('status').textContent`);
const idle = () => waitFor(`!Module.persistState.running && !Module.persistState.again`, 10, 'no copy on its way');
const gameLog = () => evaluate(`(() => { try { return Module.FS.readFile('/save/game.log', { encoding: 'utf8' }); }
  catch (e) { return ''; } })()`);

// A browser without Web Locks (an older engine, a page not served securely).
const NO_LOCKS = `delete Navigator.prototype.locks;`;

// Two tabs of the game: the second waits, asks, and takes over from the first. noLocks: both
// tabs without Web Locks, the first reloaded so.
async function secondTab(noLocks) {
  const first = session;
  let scripts = [];
  if (noLocks) {
    scripts.push([first, (await page('Page.addScriptToEvaluateOnNewDocument', { source: NO_LOCKS })).identifier]);
    await idle();
    await load('reload');
    if (await evaluate(`'locks' in navigator`)) throw new Error('the page still has Web Locks');
  }
  const before = await evaluate('Module.persistState.done');
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const second = await attach(targetId);
  session = second;
  if (noLocks) scripts.push([second, (await page('Page.addScriptToEvaluateOnNewDocument', { source: NO_LOCKS })).identifier]);
  await page('Page.navigate', { url });
  const said = await waitFor(`(() => { const s = document.getElementById('status').textContent;
    return /another tab/.test(s) && !document.getElementById('reload').hidden ? s : ''; })()`, 60, 'the second tab\'s word');
  if (await evaluate(`typeof Module === 'object' && !!Module.calledRun`)) throw new Error('the second tab started the game');
  console.log(`web: second tab says "${said}"`);
  await evaluate(`document.getElementById('reload').click()`);
  await load('wait');
  session = first;
  const firstSays = await loadingText();
  if (!/another tab/.test(firstSays)) throw new Error(`the first tab says "${firstSays}" after handing over`);
  const after = await evaluate('Module.persistState.done');
  // A change the old tab still makes must never reach the storage.
  await runLine('tap MoveMethod.Gotopark');
  await sleep(500);
  if (await evaluate('Module.persistState.done') !== after) throw new Error('the first tab wrote after handing over');
  console.log(`web: the first tab copied ${after - before} time(s) more, stopped and says "${firstSays}"` +
    (noLocks ? ' (no Web Locks: the tabs\' own channel)' : ''));
  for (const [where, identifier] of scripts) await send('Page.removeScriptToEvaluateOnNewDocument', { identifier }, where);
  await send('Target.closeTarget', { targetId: (await send('Target.getTargets')).targetInfos
    .find((t) => t.type === 'page' && t.targetId !== targetId).targetId });
  session = second;
}

let madeToFail = 0;
let deployed = '';
let code = '';
let copiedByHand = '';
let answer = null;
let firstSession = null;
// Dialogs: the copy shown by hand is kept, a paste is answered (or refused when none is due).
listeners.push((msg) => {
  if (msg.method !== 'Page.javascriptDialogOpening') return;
  const p = msg.params;
  if (p.type === 'prompt' && p.defaultPrompt) copiedByHand = p.defaultPrompt;
  const reply = p.type === 'prompt' && !p.defaultPrompt && answer !== null ? { accept: true, promptText: answer } : { accept: !p.defaultPrompt };
  if (!p.defaultPrompt) answer = null;
  send('Page.handleJavaScriptDialog', reply, msg.sessionId).catch(() => {});
});

// A new version: the same program with one more line, under its new name, and the page and
// the worker that name it.
function update() {
  const dir = process.env.WEB_SITE_DIR;
  if (!dir) throw new Error('update needs WEB_SITE_DIR');
  const index = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  const old = index.match(/get\('(game\.[0-9a-f]+\.js)'\)/)[1];
  const text = fs.readFileSync(path.join(dir, old), 'utf8') + '\n// the next version\n';
  const name = `game.${require('crypto').createHash('sha256').update(text).digest('hex').slice(0, 12)}.js`;
  fs.writeFileSync(path.join(dir, name), text);
  fs.writeFileSync(path.join(dir, 'index.html'), index.split(old).join(name));
  const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  fs.writeFileSync(path.join(dir, 'sw.js'), sw.split(old).join(name).replace(/var VERSION = '([^']*)'/, "var VERSION = '$1-next'"));
  console.log(`web: deployed ${name} in place of ${old}`);
  return name;
}

// The server's log so far; what another profile fetched is its own first visit, left out.
const serverLog = () => fs.readFileSync(process.env.WEB_SERVER_LOG || '', 'utf8');
const otherProfiles = [];
function onceEach() {
  let log = serverLog();
  for (const [from, to] of otherProfiles.slice().reverse()) log = log.slice(0, from) + log.slice(to);
  const sent = {};
  for (const m of log.matchAll(/"GET (\/[^ ]*?\/game\.[0-9a-f]+\.(?:js|wasm|data))[^ ]* HTTP\/[0-9.]+" 200/g)) {
    sent[m[1]] = (sent[m[1]] || 0) + 1;
  }
  const twice = Object.entries(sent).filter(([, n]) => n > 1);
  if (!Object.keys(sent).length) throw new Error('the server log names no file');
  if (twice.length) throw new Error('sent more than once: ' + twice.map(([f, n]) => `${f} ${n} times`).join(', '));
  console.log(`web: ${Object.keys(sent).length} files named by their contents, each sent once`);
}

async function main() {
  const { targetInfos } = await send('Target.getTargets');
  const target = targetInfos.find((t) => t.type === 'page');
  if (!target) throw new Error('no page in chromium');
  ({ sessionId: session } = await send('Target.attachToTarget', { targetId: target.targetId, flatten: true }));
  listeners.push((msg) => {
    if (!msg.sessionId) return;
    if (msg.method === 'Runtime.consoleAPICalled') {
      consoleSeen.push(msg.params.args.map((a) => a.value ?? a.description).join(' '));
    }
    if (msg.method === 'Runtime.consoleAPICalled' && ['error', 'warning'].includes(msg.params.type)) {
      console.error(`page ${msg.params.type}: ${msg.params.args.map((a) => a.value ?? a.description).join(' ')}`);
    } else if (msg.method === 'Runtime.exceptionThrown') {
      console.error(`page exception: ${msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text}`);
    }
  });
  await page('Runtime.enable');
  await page('Page.enable');
  await send('Browser.grantPermissions', { origin: new URL(url).origin,
    permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] }).catch(() => {});
  await page('Emulation.setDeviceMetricsOverride', PHONE);
  await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

  const figures = await load('navigate');
  console.log(`web: first frame ${figures.first.toFixed(0)} ms, first ${TITLE} frame ${figures.title.toFixed(0)} ms after navigation (headless Chromium, software WebGL)`);

  const lines = fs.readFileSync(scriptPath, 'utf8').split('\n');
  let touched = false;
  let reloaded = false;
  for (let n = 0; n < lines.length; n++) {
    const line = lines[n].replace(/#.*/, '').trim();
    if (!line) continue;
    const [cmd, ...rest] = line.split(/\s+/);
    const where = `${scriptPath}:${n + 1}: ${line}`;
    try {
      if (cmd === 'wait-screen') {
        const limit = Number(rest[1] || 30);
        await waitFor(`Module.ccall('game_run_line', 'string', ['string'], ['expect screen ${rest[0]}']) === ''`, limit, 'screen');
      } else if (cmd === 'wait') {
        await sleep(Number(rest[0]) * 1000);
      } else if (cmd === 'touch') {
        const before = await audioState();
        await touch(Number(rest[0]), Number(rest[1]));
        if (!touched) {
          touched = true;
          // The browser holds audio until a gesture; the first touch must start it.
          const after = await waitFor(`(() => { const s = (Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none';
            return s === 'running' || s === 'none' ? s : ''; })()`, 5, 'audio running after the first touch');
          console.log(`web: audio ${before} before the first touch, ${after} after it`);
        }
      } else if (cmd === 'touch-lands') {
        await touchLands(Number(rest[0]), Number(rest[1]));
      } else if (cmd === 'reload' && deployed) {
        await idle();
        await load('reload');
        const src = await evaluate(`new URL(document.querySelector('script[data-name]').dataset.name, location.href).href`);
        if (!src.endsWith(deployed)) throw new Error(`after one reload the page runs ${src.replace(/^.*\//, '')}, not ${deployed}`);
        console.log(`web: the new version ${deployed} runs after one reload`);
        deployed = '';
      } else if (cmd === 'reload') {
        // The first reload needs a save to have reached the storage; later ones only that
        // none is on its way.
        await waitFor(`(Module.persistState.done > 0 || ${reloaded}) && !Module.persistState.running && !Module.persistState.again`, 10,
          'save copied to the browser storage');
        reloaded = true;
        const again = await load('reload');
        console.log(`web: after the reload, first ${TITLE} frame ${again.title.toFixed(0)} ms`);
        touched = false;
      } else if (cmd === 'installable') {
        const { installabilityErrors } = await page('Page.getInstallabilityErrors');
        if (installabilityErrors.length) {
          throw new Error('not installable: ' + installabilityErrors.map((e) => e.errorId +
            (e.errorArguments.length ? ' (' + e.errorArguments.map((a) => `${a.name}=${a.value}`).join(', ') + ')' : '')).join('; '));
        }
        const manifest = await page('Page.getAppManifest');
        console.log(`web: installable (manifest ${manifest.url.replace(/^.*\//, '')}, no errors)`);
      } else if (cmd === 'offline-ready') {
        const kept = await waitFor(`(async () => {
          if (!navigator.serviceWorker.controller) return 0;
          const files = ['index.html', 'manifest.webmanifest', new URL(document.querySelector('script[data-name]').dataset.name, location.href).href]
            .concat(performance.getEntriesByType('resource').map((e) => e.name).filter((n) => /game\\.[0-9a-f]+\\.(wasm|data)$/.test(n)));
          if (files.length !== 5) return 0;
          for (const f of files) if (!(await caches.match(new URL(f, location.href).href))) return 0;
          return files.length;
        })()`, 30, 'service worker in control with its files kept');
        console.log(`web: service worker in control, ${kept} files kept`);
      } else if (cmd === 'offline') {
        if (process.env.WEB_SERVER_PID) process.kill(Number(process.env.WEB_SERVER_PID), 'SIGTERM');
        await page('Network.enable');
        await page('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
        const down = await evaluate(`fetch('no-such-file?' + Date.now(), { cache: 'no-store' }).then(() => false, () => true)`);
        if (!down) throw new Error('the network is still there');
        console.log('web: offline (server stopped)');
      } else if (cmd === 'shipped') {
        await checkShipped(new URL(rest[0], url).href);
      } else if (cmd === 'back') {
        await evaluate('history.back()');
        await sleep(500);
      } else if (cmd === 'storage-full') {
        // Each write aborts its transaction, as a full quota does (Chromium's quota override
        // does not reach IndexedDB in headless runs).
        if (rest[0] !== 'on') {
          await idle();
          madeToFail = await evaluate('Module.persistState.failed');
        }
        await evaluate(`(() => {
          const put = window.gamePut || (window.gamePut = IDBObjectStore.prototype.put);
          IDBObjectStore.prototype.put = ${rest[0] === 'on'} ? function (...a) {
            const r = put.apply(this, a);
            this.transaction.abort();
            return r;
          } : put;
        })()`);
      } else if (cmd === 'expect-save') {
        await idle();
        const state = await evaluate('Module.persistState');
        if (rest[0] === 'failing') {
          if (!state.failing) throw new Error(`no copy failed (${state.done} made)`);
          // The game hears of it at its next frame, and its log reaches the file after that.
          const until = Date.now() + 5000;
          while (!/could not be copied to the browser storage/.test(await gameLog())) {
            if (Date.now() > until) throw new Error('the game did not log the failure');
            await sleep(100);
          }
        } else if (state.failing) {
          throw new Error(`the last copy failed (${state.failed} failed)`);
        }
      } else if (cmd === 'expect-keep') {
        const want = rest.join(' ').replace(/^""$/, '');
        const keep = await evaluate('Module.persistState.keep');
        if (keep !== want) throw new Error(`persistent storage asked for "${keep}", expected "${want}"`);
      } else if (cmd === 'no-webgl') {
        const { identifier } = await page('Page.addScriptToEvaluateOnNewDocument', { source: NO_WEBGL });
        await idle();
        await load('reload');
        if (await evaluate(`typeof WebGLRenderingContext !== 'undefined'`)) throw new Error('the page still has WebGL');
        await page('Page.removeScriptToEvaluateOnNewDocument', { identifier });
        console.log('web: the page starts with no WebGL');
      } else if (cmd === 'update') {
        deployed = update();
      } else if (cmd === 'once-each') {
        onceEach();
      } else if (cmd === 'safe-area') {
        const [top, bottom] = rest.map(Number);
        await page('Emulation.setSafeAreaInsetsOverride', { insets: { top, bottom, left: 0, right: 0 } });
        await sleep(200);
        const box = await evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
          return { top: r.top, bottom: innerHeight - r.bottom }; })()`);
        if (Math.abs(box.top - top) > 0.5 || Math.abs(box.bottom - bottom) > 0.5) {
          throw new Error(`the canvas keeps ${box.top} px at the top and ${box.bottom} px at the bottom, not ${top} and ${bottom}`);
        }
        console.log(`web: the canvas keeps clear of a ${top} px status bar and a ${bottom} px home indicator`);
      } else if (cmd === 'copied-code') {
        await sleep(300);
        const got = await evaluate(`navigator.clipboard.readText().catch(() => '')`).catch(() => '');
        code = (got || copiedByHand).trim();
        if (!/^\S{16,}$/.test(code)) throw new Error(`no save code was copied (clipboard "${got.slice(0, 40)}")`);
        console.log(`web: a save code of ${code.length} characters copied (${got ? 'to the clipboard' : 'by hand'})`);
      } else if (cmd === 'expect-qr') {
        // The QR view as the page shows it, read by a real scanner (zbar-tools).
        await sleep(300);
        const { data } = await page('Page.captureScreenshot', { format: 'png' });
        const file = path.join(os.tmpdir(), `escape-web-qr-${process.pid}.png`);
        fs.writeFileSync(file, Buffer.from(data, 'base64'));
        let read = '';
        try {
          read = require('child_process').execFileSync('zbarimg', ['--quiet', '--raw', '-Sdisable', '-Sqrcode.enable', file],
            { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
        } catch (e) { /* read nothing */ }
        fs.rmSync(file, { force: true });
        if (read !== code) throw new Error(`the QR code on screen reads "${read.slice(0, 40)}", not the copied code`);
        console.log(`web: the QR code on screen reads back as the copied code`);
      } else if (cmd === 'paste') {
        const at = Math.floor(code.length / 2);
        answer = rest[0] === 'damaged' ? code.slice(0, at) + (code[at] === 'A' ? 'B' : 'A') + code.slice(at + 1) : code;
      } else if (cmd === 'other-profile') {
        const { browserContextId } = await send('Target.createBrowserContext');
        const { targetId } = await send('Target.createTarget', { url: 'about:blank', browserContextId });
        firstSession = session;
        otherProfiles.push([serverLog().length, Infinity]);
        session = await attach(targetId);
        await page('Page.enable');
        await load('navigate');
        touched = false;
      } else if (cmd === 'first-profile') {
        await send('Target.closeTarget', { targetId: (await page('Target.getTargetInfo')).targetInfo.targetId });
        session = firstSession;
        otherProfiles[otherProfiles.length - 1][1] = serverLog().length;
      } else if (cmd === 'second-tab') {
        await secondTab(rest[0] === 'no-locks');
      } else if (cmd === 'screenshot') {
        const { data } = await page('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(shotPath, Buffer.from(data, 'base64'));
        console.log(`web: screenshot ${shotPath}`);
      } else {
        const reason = await runLine(line);
        if (reason) throw new Error(reason);
      }
    } catch (e) {
      try {
        const { data } = await page('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(shotPath.replace(/\.png$/, '') + '-fail.png', Buffer.from(data, 'base64'));
      } catch (ignored) { /* the page may be gone */ }
      throw new Error(`${where}: ${e.message}`);
    }
  }
  const failed = await evaluate('Module.persistState.failed') - madeToFail;
  if (failed) throw new Error(`${failed} copies to the browser storage failed`);
  console.log(`${scriptPath}: all lines passed`);
}

main().then(() => finish(0), (e) => finish(1, `web test: ${e.message}`));
