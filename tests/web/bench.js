#!/usr/bin/env node
// Web figures, printed (never asserted): bytes over the wire of a first visit, time to the
// first frame and to the title on a local link and on emulated slow 4G, whether the game
// starts offline after one visit, and the CPU headless Chromium spends at a still title, in
// a still location and during the splash's fade. Each figure comes from a fresh browser
// profile. The page must be a test page (window.gameScreens; window.Module with the play-
// script hook for the location figure).
//
//   node bench.js URL LABEL
//
// WEB_BENCH_MEMORY=FILE.play measures only the page's memory: its renderer processes with an
// empty page, at the title and over the play script.
// WEB_BENCH_DENSITIES=1 measures only the splash fade's CPU at four phones' densities (backing
// stores of 780x1688 to 1236x2745 device pixels), in the software path.
// WEB_BENCH_SHIPPED=URL also measures the page players get there; with WEB_BENCH_LINK_ONLY
// only that, on the link as it is (a slow one made by serve.py --rate --delay).
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { playLines } = require('./lines');

const [url, label] = process.argv.slice(2);
if (!url) {
  console.error('usage: bench.js URL LABEL');
  process.exit(2);
}
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const IDLE_S = Number(process.env.WEB_BENCH_IDLE_S || 20);
const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, mobile: true };
// DevTools' "slow 4G": 1.6 Mbps down, 750 kbps up, 150 ms.
const SLOW_4G = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const TICK = 100;  // USER_HZ on Linux

class Browser {
  async start(phone = PHONE) {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'escape-web-bench-'));
    const args = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      '--disable-quic', '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-extensions', '--mute-audio',
      `--user-data-dir=${this.profile}`, '--remote-debugging-pipe', `--window-size=${phone.width},${phone.height}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    args.push('about:blank');
    this.proc = spawn(CHROMIUM, args, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffer = '';
    this.proc.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const msg = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        if (msg.id && this.pending.has(msg.id)) {
          const { resolve, reject, method } = this.pending.get(msg.id);
          this.pending.delete(msg.id);
          if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
          else resolve(msg.result);
        } else if (msg.method) {
          for (const l of this.listeners) l(msg);
        }
      }
    });
    const { targetInfos } = await this.send('Target.getTargets');
    const target = targetInfos.find((t) => t.type === 'page');
    ({ sessionId: this.session } = await this.send('Target.attachToTarget', { targetId: target.targetId, flatten: true }));
    await this.page('Runtime.enable');
    await this.page('Page.enable');
    await this.page('Network.enable');
    await this.page('Emulation.setDeviceMetricsOverride', phone);
    await this.page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    this.wire = 0;
    this.listeners.push((m) => {
      if (m.method === 'Network.loadingFinished') this.wire += m.params.encodedDataLength;
    });
    return this;
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
    });
  }
  page(method, params) { return this.send(method, params, this.session); }
  async evaluate(expression) {
    const r = await this.page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description || r.exceptionDetails.text);
    return r.result.value;
  }
  async waitFor(expression, seconds) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      let v;
      try { v = await this.evaluate(expression); } catch (e) { /* the page is loading */ }
      if (v) return v;
      if (Date.now() > until) return null;
      await sleep(50);
    }
  }
  // CPU seconds of Chromium and every process under it.
  cpu() {
    let ticks = 0;
    for (const pid of this.descendants()) {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        ticks += Number(f[11]) + Number(f[12]);
      } catch (e) { /* gone */ }
    }
    return ticks / TICK;
  }
  async cpuOver(seconds) {
    const c0 = this.cpu();
    const t0 = Date.now();
    await sleep(seconds * 1000);
    return (this.cpu() - c0) / ((Date.now() - t0) / 1000) * 100;
  }
  // Proportional set size of this Chromium's renderer processes (the page's content), in MB.
  rendererMemory() {
    let pss = 0;
    for (const pid of this.descendants()) {
      try {
        if (!/--type=renderer/.test(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'))) continue;
        pss += Number((fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m) || [0, 0])[1]);
      } catch (e) { /* gone */ }
    }
    return Math.round(pss / 1024);
  }
  descendants() {
    const parent = new Map();
    for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        parent.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      } catch (e) { /* gone */ }
    }
    const mine = new Set([this.proc.pid]);
    for (let grew = true; grew;) {
      grew = false;
      for (const [pid, pp] of parent) if (!mine.has(pid) && mine.has(pp)) { mine.add(pid); grew = true; }
    }
    return mine;
  }
  async stop() {
    try { this.proc.kill('SIGKILL'); } catch (e) { /* gone */ }
    await sleep(300);
    try { fs.rmSync(this.profile, { recursive: true, force: true }); } catch (e) { /* left */ }
  }
}

const firstFrames = `(window.gameScreens || []).length && window.gameScreens`;
const titleShown = `(window.gameScreens || []).some((s) => s.name === 'TitleScene') && window.gameScreens`;

async function load(b, conditions) {
  if (conditions) {
    await b.page('Network.setCacheDisabled', { cacheDisabled: true });
    await b.page('Network.emulateNetworkConditions', conditions);
  }
  await b.page('Page.navigate', { url });
  const screens = await b.waitFor(titleShown, 120);
  if (!screens) return null;
  return { first: screens[0].ms, title: screens.find((s) => s.name === 'TitleScene').ms };
}

const ms = (v) => (v == null ? 'n/a' : `${(v / 1000).toFixed(2)} s`);

// The page players get has no record of its screens: its first frame is when the loading
// screen starts to fade (seen by polling, so up to a poll late).
async function shipped(shippedUrl, conditions, what) {
  const b = await new Browser().start();
  if (conditions) {
    await b.page('Network.setCacheDisabled', { cacheDisabled: true });
    await b.page('Network.emulateNetworkConditions', conditions);
  }
  await b.page('Page.navigate', { url: shippedUrl });
  const first = await b.waitFor(`document.getElementById('loading') && document.getElementById('loading').classList.contains('gone') && performance.now()`, 120);
  await sleep(3000);  // what the page fetches after its first frame (the worker, the icons)
  console.log(`web bench: the page players get, ${what}: first frame ${ms(first)}, ${(b.wire / 1e6).toFixed(3)} MB over the wire`);
  await b.stop();
}

// The software path's cost by the phone's density: the splash fade's CPU where the page is
// backed by more device pixels than the canvas's 1080 across, and by fewer. The picture is
// drawn at no more than 1080 px across, so the cost should stop growing there.
const DENSITIES = [
  { width: 390, height: 844, deviceScaleFactor: 2, mobile: true },       // 780x1688
  { width: 357, height: 793, deviceScaleFactor: 3, mobile: true },       // 1071x2379
  { width: 412, height: 915, deviceScaleFactor: 2.625, mobile: true },   // 1082x2402
  { width: 412, height: 915, deviceScaleFactor: 3, mobile: true },       // 1236x2745
];
async function densities(tag) {
  for (const phone of DENSITIES) {
    const b = await new Browser().start(phone);
    const t = await load(b);
    if (!t) {
      console.log(`web bench: ${tag}${phone.width}x${phone.height} at ${phone.deviceScaleFactor}: no title`);
      await b.stop();
      continue;
    }
    const fades = [];
    let drawn = '';
    // Three reloads (the files from the cache), each fade from its first frame.
    for (let i = 0; i < 3; i++) {
      await b.evaluate('window.gameScreens = []');
      await b.page('Page.reload');
      await b.waitFor(firstFrames, 60);
      await sleep(500);
      fades.push(await b.cpuOver(2.5));
      drawn = await b.evaluate(`(() => { const c = document.getElementById('canvas'); return c.width + 'x' + c.height; })()`);
      await b.waitFor(titleShown, 60);
    }
    const backing = `${Math.round(phone.width * phone.deviceScaleFactor)}x${Math.round(phone.height * phone.deviceScaleFactor)}`;
    fades.sort((a, b2) => a - b2);
    console.log(`web bench: ${tag}splash fade at ${backing} device pixels (${phone.width}x${phone.height} CSS at ` +
      `${phone.deviceScaleFactor}): ${fades.map((f) => f.toFixed(1)).join(' / ')} % of a core, window ${drawn}`);
    await b.stop();
  }
}

// The page's memory in Chromium (its renderer processes) with an empty page, at the title and
// over a play script (WEB_BENCH_MEMORY=FILE.play, through the test page's hook).
async function memory(tag, script) {
  const b = await new Browser().start();
  await sleep(2000);
  const blank = b.rendererMemory();
  await load(b);
  await sleep(4000);
  const title = b.rendererMemory();
  let peak = 0;
  const played = await playLines(script, {
    run: (line) => b.evaluate(`Module.ccall('game_run_line', 'string', ['string'], [${JSON.stringify(line)}])`),
    waitScreen: async (name, seconds) => ((await b.waitFor(`Module.ccall('game_run_line', 'string', ['string'], ` +
      `[${JSON.stringify(`expect screen ${name}`)}]) === ''`, seconds)) ? '' : 'not shown'),
    every: () => { peak = Math.max(peak, b.rendererMemory()); },
  });
  const n = played.lines, failed = played.failed;
  peak = Math.max(peak, b.rendererMemory());
  const heap = await b.evaluate(`Module.HEAP8.buffer.byteLength`);
  console.log(`web bench: ${tag}Chromium's renderer: ${blank} MB PSS with an empty page, ${title} MB at the title; ` +
    `${n - failed} of ${n} lines passed, peak ${peak} MB, ${b.rendererMemory()} MB at the end; the program's heap ${Math.round(heap / 1048576)} MB`);
  await b.stop();
}

async function main() {
  const tag = label ? `${label}: ` : '';
  if (process.env.WEB_BENCH_MEMORY) return memory(tag, process.env.WEB_BENCH_MEMORY);
  if (process.env.WEB_BENCH_DENSITIES) return densities(tag);
  if (process.env.WEB_BENCH_SHIPPED) {
    const s = new URL(process.env.WEB_BENCH_SHIPPED, url).href;
    await shipped(s, null, 'local link');
    // On a link the server itself makes slow (serve.py --rate --delay), alike for every engine.
    if (process.env.WEB_BENCH_LINK_ONLY) return;
    await shipped(s, SLOW_4G, 'slow 4G');
  }
  {
    const b = await new Browser().start();
    const t = await load(b);
    console.log(`web bench: ${tag}local link: first frame ${ms(t && t.first)}, title ${ms(t && t.title)}, ` +
      `${(b.wire / 1e6).toFixed(3)} MB over the wire`);
    // The fade: the splash's mark fades in and out before the title; measured again on a
    // reload (the files come from the cache then), from its first frame.
    await b.evaluate('window.gameScreens = []');
    await b.page('Page.reload');
    await b.waitFor(firstFrames, 60);
    await sleep(500);
    const fade = await b.cpuOver(3);
    await b.waitFor(titleShown, 60);
    await sleep(2000);
    const title = await b.cpuOver(IDLE_S);
    console.log(`web bench: ${tag}CPU of headless Chromium: ${fade.toFixed(1)} % of a core during the splash fade (3 s), ` +
      `${title.toFixed(1)} % at a still title (${IDLE_S} s)`);
    const hook = await b.evaluate(`typeof Module === 'object' && typeof Module.ccall === 'function'`);
    if (hook) {
      const run = (line) => `Module.ccall('game_run_line', 'string', ['string'], [${JSON.stringify(line)}])`;
      await b.evaluate(run('launch GameScene'));
      const inGame = await b.waitFor(`${run('expect screen GameScene')} === ''`, 30);
      await sleep(3000);
      const still = inGame ? await b.cpuOver(IDLE_S) : null;
      console.log(`web bench: ${tag}CPU of headless Chromium in a still location (the park): ` +
        `${still == null ? 'n/a' : still.toFixed(1) + ' %'} of a core (${IDLE_S} s)`);
    }
    // Offline after this one visit: the network goes, the page reloads.
    await b.waitFor(`navigator.serviceWorker && navigator.serviceWorker.controller`, 15);
    await b.page('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await b.evaluate('window.gameScreens = []');
    await b.page('Page.reload');
    const off = await b.waitFor(titleShown, 30);
    console.log(`web bench: ${tag}offline start after one visit: ${off ? 'passes' : 'fails'}`);
    await b.stop();
  }
  {
    const b = await new Browser().start();
    const t = await load(b, SLOW_4G);
    console.log(`web bench: ${tag}slow 4G (1.6 Mbps, 150 ms): first frame ${ms(t && t.first)}, title ${ms(t && t.title)}, ` +
      `${(b.wire / 1e6).toFixed(3)} MB over the wire`);
    await b.stop();
  }
}

main().then(() => process.exit(0), (e) => { console.error(`web bench: ${e.message}`); process.exit(1); });
