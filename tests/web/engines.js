#!/usr/bin/env node
// The page in the other browser engines, through their own automation from Debian's archive:
// WebKitGTK through WebKitWebDriver (W3C WebDriver over HTTP), Firefox ESR through its
// Marionette port (Debian has no geckodriver). No packages needed.
//
//   node engines.js webkit|firefox URL [--measure]
//
// The check: the page loads, a real click goes through the title into a new game, a reload
// continues, and with the server stopped (WEB_SERVER_PID) an offline reload continues; then
// the server's log (WEB_SERVER_LOG) must show each file named by its contents sent whole
// once. --measure only loads the page once and prints when its loader faded, the bytes sent
// and the content process's memory (WEB_MEASURE_SCRIPT: a page script's lines played first).
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const { playLines } = require('./lines');

const [engine, url, ...flags] = process.argv.slice(2);
if (!['webkit', 'firefox'].includes(engine) || !url) {
  console.error('usage: engines.js webkit|firefox URL [--measure]');
  process.exit(2);
}
const measure = flags.includes('--measure');
const CANVAS = { w: 1080, h: 1920 };
const VIEW = { width: 390, height: 844 };
const DEADLINE_MS = Number(process.env.WEB_DEADLINE_MS || 240000);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const freePort = () => new Promise((resolve) => {
  const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
});
const children = [];
const profile = fs.mkdtempSync(path.join(os.tmpdir(), `escape-web-${engine}-`));

function done(code, message) {
  if (message) console.error(message);
  for (const c of children) { try { process.kill(-c.pid, 'SIGKILL'); } catch (e) { /* gone */ } }
  try { fs.rmSync(profile, { recursive: true, force: true }); } catch (e) { /* in the temp folder */ }
  process.exit(code);
}
setTimeout(() => done(1, `web ${engine}: no result after ${DEADLINE_MS / 1000} s`), DEADLINE_MS).unref();
function start(cmd, args, env) {
  const c = spawn(cmd, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true, env: { ...process.env, ...env } });
  c.log = '';
  c.stderr.on('data', (d) => { c.log = (c.log + d).slice(-3000); });
  children.push(c);
  return c;
}

// --- WebKitGTK: W3C WebDriver --------------------------------------------------------------
async function webkit() {
  const port = await freePort();
  const driver = start('WebKitWebDriver', [`--port=${port}`]);
  const call = (method, where, body) => new Promise((resolve, reject) => {
    if (process.env.WEB_DEBUG) console.error('webdriver', method, where);
    const data = body === undefined ? null : JSON.stringify(body);
    const req = http.request({ host: '127.0.0.1', port, method, path: where,
      headers: data ? { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data) } : {} }, (res) => {
      let text = '';
      res.on('data', (d) => { text += d; });
      res.on('end', () => {
        let v;
        try { v = JSON.parse(text).value; } catch (e) { return reject(new Error(`${where}: ${text.slice(0, 200)}`)); }
        if (res.statusCode >= 400) reject(new Error(`${where}: ${v && (v.message || v.error)}`));
        else resolve(v);
      });
    });
    req.on('error', reject);
    if (data) req.write(data);
    req.end();
  });
  for (let i = 0; ; i++) {
    try { await call('GET', '/status'); break; } catch (e) { if (i > 100) throw new Error('WebKitWebDriver did not start: ' + driver.log); }
    await sleep(100);
  }
  const browser = fs.readdirSync('/usr/lib/x86_64-linux-gnu').filter((d) => /^webkit2gtk-4\.[01]$/.test(d))
    .map((d) => `/usr/lib/x86_64-linux-gnu/${d}/MiniBrowser`).find((p) => fs.existsSync(p));
  if (!browser) throw new Error('no MiniBrowser (libwebkit2gtk-4.1-0)');
  const { sessionId } = await call('POST', '/session', { capabilities: { alwaysMatch: {
    'webkitgtk:browserOptions': { binary: browser, args: ['--automation'] } } } });
  const s = `/session/${sessionId}`;
  await call('POST', `${s}/window/rect`, VIEW).catch(() => {});
  return {
    name: 'WebKitGTK',
    content: 'WebKitWebProcess',
    navigate: (u) => call('POST', `${s}/url`, { url: u }),
    run: (script, args = []) => call('POST', `${s}/execute/sync`, { script, args }),
    actions: (actions) => call('POST', `${s}/actions`, { actions }),
    quit: () => call('DELETE', s).catch(() => {}),
  };
}

// --- Firefox: Marionette -------------------------------------------------------------------
async function firefox() {
  const port = await freePort();
  fs.writeFileSync(path.join(profile, 'user.js'), [
    `user_pref("marionette.port", ${port});`,
    'user_pref("browser.shell.checkDefaultBrowser", false);',
    'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
    'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);',
    'user_pref("browser.startup.homepage_override.mstone", "ignore");',
    'user_pref("app.update.disabledForTesting", true);',
    'user_pref("network.connectivity-service.enabled", false);',
    'user_pref("network.captive-portal-service.enabled", false);',
    'user_pref("extensions.update.enabled", false);',
    'user_pref("browser.safebrowsing.update.enabled", false);',
    'user_pref("media.autoplay.default", 0);',
    // A context for the software path where no GPU is; the game chooses by itself.
    'user_pref("webgl.force-enabled", true);',
  ].join('\n') + '\n');
  const browser = start('firefox-esr', ['--headless', '--marionette', '--no-remote', '--profile', profile,
    `--width=${VIEW.width}`, `--height=${VIEW.height}`], { MOZ_CRASHREPORTER_DISABLE: '1' });
  let socket;
  for (let i = 0; ; i++) {
    try {
      socket = await new Promise((resolve, reject) => {
        const c = net.connect(port, '127.0.0.1', () => resolve(c));
        c.on('error', reject);
      });
      break;
    } catch (e) {
      if (i > 300) throw new Error('Firefox opened no Marionette port: ' + browser.log);
      await sleep(100);
    }
  }
  let buf = Buffer.alloc(0);
  let next = 1;
  const pending = new Map();
  let greeted;
  const greeting = new Promise((r) => { greeted = r; });
  socket.on('data', (d) => {
    buf = Buffer.concat([buf, d]);
    for (;;) {
      const colon = buf.indexOf(':');
      if (colon < 0) return;
      const len = Number(buf.slice(0, colon).toString());
      if (buf.length < colon + 1 + len) return;
      const msg = JSON.parse(buf.slice(colon + 1, colon + 1 + len).toString());
      buf = buf.slice(colon + 1 + len);
      if (!Array.isArray(msg)) { greeted(msg); continue; }
      const [, id, error, result] = msg;
      const p = pending.get(id);
      pending.delete(id);
      if (p) error ? p.reject(new Error(`${p.name}: ${error.message || error.error}`)) : p.resolve(result);
    }
  });
  const call = (name, params = {}) => new Promise((resolve, reject) => {
    const id = next++;
    pending.set(id, { resolve, reject, name });
    const text = JSON.stringify([0, id, name, params]);
    socket.write(`${Buffer.byteLength(text)}:${text}`);
  });
  await greeting;
  await call('WebDriver:NewSession', { capabilities: { alwaysMatch: { acceptInsecureCerts: true } } });
  await call('WebDriver:SetWindowRect', VIEW).catch(() => {});
  const value = (r) => (r && Object.prototype.hasOwnProperty.call(r, 'value') ? r.value : r);
  return {
    name: 'Firefox ESR',
    content: 'firefox-esr',
    navigate: (u) => call('WebDriver:Navigate', { url: u }),
    run: (script, args = []) => call('WebDriver:ExecuteScript', { script, args }).then(value),
    actions: (actions) => call('WebDriver:PerformActions', { actions }),
    quit: () => call('Marionette:Quit').catch(() => {}),
  };
}

// --- the check -----------------------------------------------------------------------------
async function waitFor(b, script, seconds, what) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    let v;
    try { v = await b.run(script); } catch (e) { if (Date.now() > until) throw e; }
    if (v) return v;
    if (Date.now() > until) throw new Error(`${what}: not after ${seconds} s`);
    await sleep(100);
  }
}
const TITLE = `return typeof Module === 'object' && !!Module.calledRun &&
  (window.gameScreens || []).some((s) => s.name === 'TitleScene') && window.gameScreens[0].ms`;
async function line(b, text) {
  const reason = await b.run(`return Module.ccall('game_run_line', 'string', ['string'], [arguments[0]])`, [text]);
  if (reason) throw new Error(`${text}: ${reason}`);
}
async function waitScreen(b, name, seconds = 30) {
  await waitFor(b, `return Module.ccall('game_run_line', 'string', ['string'], ['expect screen ${name}']) === ''`, seconds, name);
}
// A real click at a canvas point, through the page's letterbox.
async function click(b, x, y) {
  const box = await b.run(`const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };`);
  const scale = Math.min(box.w / CANVAS.w, box.h / CANVAS.h);
  const px = Math.round(box.x + (box.w - CANVAS.w * scale) / 2 + x * scale);
  const py = Math.round(box.y + (box.h - CANVAS.h * scale) / 2 + y * scale);
  await b.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
    { type: 'pointerMove', x: px, y: py, origin: 'viewport', duration: 0 },
    { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 80 }, { type: 'pointerUp', button: 0 }] }]);
}
async function load(b, how) {
  if (how === 'reload') await b.run('window.gameStale = true; location.reload(); return 1');
  else await b.navigate(url);
  await sleep(200);
  const first = await waitFor(b, `return !window.gameStale && (${TITLE.replace(/^return /, '')})`, 90, 'title');
  await line(b, 'launch TitleScene');
  await waitScreen(b, 'TitleScene');
  return first;
}
const saved = (b) => waitFor(b, `return !!Module.persistState && Module.persistState.done > 0 &&
  !Module.persistState.running && !Module.persistState.again`, 15, 'the save in the browser storage');

function onceEach() {
  const log = fs.readFileSync(process.env.WEB_SERVER_LOG || '', 'utf8');
  const sent = {};
  for (const m of log.matchAll(/^sent (\/\S*?\/game\.[0-9a-f]+\.(?:js|wasm|data)) /gm)) sent[m[1]] = (sent[m[1]] || 0) + 1;
  const twice = Object.entries(sent).filter(([, n]) => n > 1);
  if (Object.keys(sent).length < 3) throw new Error('the server log names fewer than three files: ' + JSON.stringify(sent));
  if (twice.length) throw new Error('sent more than once: ' + twice.map(([f, n]) => `${f} ${n} times`).join(', '));
  return Object.keys(sent).length;
}

// The content processes' memory: proportional set size (shared pages counted once) and
// resident set size, in MB.
function contentMemory(b) {
  let total = 0, resident = 0;
  const each = [];
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    let cmd;
    try { cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'); } catch (e) { continue; }
    const isContent = b.content === 'WebKitWebProcess' ? /WebKitWebProcess/.test(cmd) : /-contentproc/.test(cmd) && /\btab\b/.test(cmd);
    if (!isContent) continue;
    try {
      const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const pss = Number((rollup.match(/^Pss:\s+(\d+) kB/m) || [0, 0])[1]);
      total += pss;
      each.push(Math.round(pss / 1024));
      resident += Number((rollup.match(/^Rss:\s+(\d+) kB/m) || [0, 0])[1]);
    } catch (e) { /* gone */ }
  }
  return { pss: Math.round(total / 1024), rss: Math.round(resident / 1024), each: each.sort((x, y) => y - x) };
}
const mb = (m) => `${m.pss} MB PSS (${m.rss} MB RSS${m.each && m.each.length > 1 ? `; ${m.each.length} processes: ${m.each.join(' + ')}` : ''})`;

// How the page draws (WebGL, or our software frame on a 2D canvas), at what size, what the
// browser's WebGL is drawn by, the program's heap and the audio.
async function drawing(b) {
  const d = await b.run(`const c = document.getElementById('canvas');
    let gl = 'none';
    try {
      const x = document.createElement('canvas').getContext('webgl');
      if (x) {
        const i = x.getExtension('WEBGL_debug_renderer_info');
        gl = String(x.getParameter(i ? i.UNMASKED_RENDERER_WEBGL : x.RENDERER));
        const l = x.getExtension('WEBGL_lose_context');
        if (l) l.loseContext();
      }
    } catch (e) { gl = 'error ' + e; }
    return { path: c.getContext('2d') ? 'software frame on a 2D canvas' : 'WebGL', w: c.width, h: c.height, gl,
      heap: Module.HEAP8 ? Module.HEAP8.buffer.byteLength : 0,
      used: Module._game_heap_used ? Module.ccall('game_heap_used', 'string', [], []) : '',
      files: Module.FS ? Module.FS.readdir('/save').filter((f) => f[0] !== '.').map((f) => f + ' ' + Math.round(Module.FS.stat('/save/' + f).size / 1024) + ' KB').join(', ') : '',
      copies: Module.persistState ? Module.persistState.done : 0,
      audio: Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none' };`);
  return `${d.path}, ${d.w}x${d.h} (${(d.w * d.h * 4 / 1048576).toFixed(1)} MB a copy), the browser's WebGL: ${d.gl}; ` +
    `the program's heap ${Math.round(d.heap / 1048576)} MB` +
    (d.used ? ` (${d.used.split(' ').map((n) => Math.round(n / 1048576)).join(' MB taken, ')} MB in use)` : '') + `; audio ${d.audio}; ` +
    `${d.copies} copies to the browser's storage (${d.files})`;
}

async function main() {
  const b = engine === 'webkit' ? await webkit() : await firefox();
  try {
    if (measure) {
      // What the engine holds with nothing of ours, and with only the program compiled (in a
      // document of the site that runs nothing: its icon).
      await b.navigate('about:blank');
      await sleep(2000);
      console.log(`web ${engine}: content process ${mb(contentMemory(b))} with an empty page`);
      await b.navigate(new URL('icon-192.png', url).href);
      // Past the browser's cache, so the page's first visit is still one.
      await b.run(`return fetch('index.html', { cache: 'no-store' }).then((r) => r.text())
        .then((t) => fetch(t.match(/game\\.[0-9a-f]+\\.wasm/)[0], { cache: 'no-store' })).then((r) => r.arrayBuffer())
        .then((w) => WebAssembly.compile(w)).then((m) => { window.keptModule = m; return 1; })`);
      await sleep(3000);
      console.log(`web ${engine}: content process ${mb(contentMemory(b))} with the program compiled and nothing run`);
      // The loader's fade, the bytes of the first visit and the content process's memory.
      const t0 = Date.now();
      await b.navigate(url);
      const fade = await waitFor(b, `const l = document.getElementById('loading');
        return l && l.classList.contains('gone') && performance.now()`, 120, 'the loader fading');
      console.log(`web ${engine}: loader fades at ${(fade / 1000).toFixed(2)} s (${((Date.now() - t0) / 1000).toFixed(1)} s by the driver)`);
      await sleep(4000);
      console.log(`web ${engine}: content process ${mb(contentMemory(b))} at the title; ${await drawing(b)}`);
      const script = process.env.WEB_MEASURE_SCRIPT;
      if (script) {
        const peak = { pss: 0, rss: 0 };
        const sample = () => {
          const m = contentMemory(b);
          peak.pss = Math.max(peak.pss, m.pss);
          peak.rss = Math.max(peak.rss, m.rss);
        };
        const played = await playLines(script, {
          run: (text) => b.run(`return Module.ccall('game_run_line', 'string', ['string'], [arguments[0]])`, [text]).catch((e) => String(e)),
          waitScreen: (name, seconds) => waitScreen(b, name, seconds).then(() => '', (e) => e.message),
          every: sample,
        });
        for (const r of played.reasons) console.log(`web ${engine}: ${r}`);
        const n = played.lines, failed = played.failed;
        sample();
        // The program's own heap (it only grows) against what the engine holds besides.
        console.log(`web ${engine}: ${n - failed} of ${n} lines passed; content process peak ${mb(peak)}, ` +
          `${mb(contentMemory(b))} at the end; ${await drawing(b)}`);
      }
      return;
    }
    const first = await load(b, 'navigate');
    console.log(`web ${engine}: ${b.name}: first frame ${first.toFixed(0)} ms`);
    await click(b, 540, 1320);  // New Game
    await waitScreen(b, 'GameScene');
    await line(b, 'tap PremisePanel.OnDismiss');
    await line(b, 'tap MoveMethod.Gotoscene1');
    await line(b, 'expect location scene1');
    await saved(b);
    await load(b, 'reload');
    await click(b, 540, 1520);  // Continue
    await waitScreen(b, 'GameScene');
    await line(b, 'expect location scene1');
    console.log(`web ${engine}: a click through the title, and a reload continues`);
    await waitFor(b, `return !!navigator.serviceWorker.controller`, 30, 'the service worker in control');
    await sleep(1500);  // its copies
    const files = onceEach();
    if (process.env.WEB_SERVER_PID) process.kill(Number(process.env.WEB_SERVER_PID), 'SIGTERM');
    await sleep(300);
    await load(b, 'reload');
    await click(b, 540, 1520);
    await waitScreen(b, 'GameScene');
    await line(b, 'expect location scene1');
    console.log(`web ${engine}: offline, a reload continues; ${files} files named by their contents each sent once`);
  } finally {
    await b.quit();
  }
}

main().then(() => done(0), (e) => done(1, `web ${engine}: ${e.message}`));
