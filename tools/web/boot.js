// The page's loader (tools/web/build.sh wraps the program in it as game.js). It fetches the
// program and the data package itself, so one progress bar counts every byte of both,
// compiles the program as it arrives, then starts it with the data. Everything here and in the program is inside this closure:
// no page script can reach the game, its file system or its save through a global.
(function () {
  'use strict';
  var FILES = /*@FILES@*/[];  // [{ name, size }], sizes as the files are on the server
  var ja = /^ja\b/i.test((navigator.languages && navigator.languages[0]) || navigator.language || '');
  var TEXT = ja ? {
    loading: '読み込み中…',
    failed: 'ゲームを読み込めませんでした。通信を確かめて、ページを再読み込みしてください。',
    stopped: 'ゲームが止まりました。ページを再読み込みしてください。',
    graphics: '画面の描画が止まりました。ページを再読み込みしてください。',
    reload: '再読み込み',
    turn: '縦向きにしてお遊びください',
    otherTab: 'このゲームは別のタブで開いています。',
    handedOver: 'このゲームは別のタブで続いています。',
    playHere: 'ここで遊ぶ',
    waiting: '別のタブの保存を待っています…',
    install: 'ホーム画面に追加しておくと、セーブデータがいちばん安全に残ります。',
    copyCode: 'このセーブコードをコピーしてください：',
    pasteCode: 'セーブコードを貼りつけてください：',
    ok: 'OK',
  } : {
    loading: 'Loading…',
    failed: 'The game could not be loaded. Check the connection and reload the page.',
    stopped: 'The game stopped. Reload the page.',
    graphics: 'The graphics stopped. Reload the page.',
    reload: 'Reload',
    turn: 'Turn your phone upright to play',
    otherTab: 'The game is open in another tab.',
    handedOver: 'The game goes on in another tab.',
    playHere: 'Play here',
    waiting: 'Waiting for the other tab to save…',
    install: 'Tip: add the game to your home screen. That keeps your save safest.',
    copyCode: 'Copy this save code:',
    pasteCode: 'Paste the save code:',
    ok: 'OK',
  };
  var $ = function (id) { return document.getElementById(id); };
  var canvas = $('canvas');
  var loading = $('loading');
  document.documentElement.lang = ja ? 'ja' : 'en';
  $('turn').textContent = TEXT.turn;

  // The loading screen again with a line and, where it helps, one button.
  var reload = function () { location.reload(); };
  var shown = false;  // the game's first frame is on the canvas
  function say(text, button, onButton) {
    $('status').textContent = text;
    $('bar').hidden = true;
    var b = $('reload');
    b.hidden = !button;
    b.textContent = button || '';
    b.onclick = onButton || null;
    loading.classList.remove('gone');
  }
  function stopped(text) {
    say(text, TEXT.reload, reload);
  }
  // A start that throws must not leave an endless loader.
  function startFailed(e) {
    if (shown) return;
    console.error('the game could not start:', e);
    stopped(TEXT.stopped);
  }
  window.addEventListener('error', function (e) { startFailed(e.error || e.message); });
  window.addEventListener('unhandledrejection', function (e) { startFailed(e.reason); });
  // A short word over the game, once, that goes by itself.
  function notice(text) {
    var n = $('notice');
    n.textContent = text;
    n.hidden = false;
    n.classList.remove('gone');
    setTimeout(function () { n.classList.add('gone'); }, 7000);
  }
  var page = {
    otherTab: function (playHere) {
      say(TEXT.otherTab, TEXT.playHere, function () {
        say(TEXT.waiting);
        playHere();
      });
    },
    handedOver: function (playHere) { say(TEXT.handedOver, TEXT.playHere, playHere); },
    installNote: function () {
      try {
        if (localStorage.getItem('game install note')) return;
        localStorage.setItem('game install note', '1');
      } catch (e) { /* shown this once */ }
      notice(TEXT.install);
    },
    failed: startFailed,
    // The save code (platform/Browser.cpp). A browser may refuse a copy made outside its
    // gesture's own handler: then the code is shown, selected, to copy by hand.
    copy: function (text) {
      var byHand = function () { window.prompt(TEXT.copyCode, text); };
      if (!navigator.clipboard || !navigator.clipboard.writeText) {
        byHand();
        return true;
      }
      navigator.clipboard.writeText(text).catch(byHand);
      return true;
    },
    paste: function () {
      var text = window.prompt(TEXT.pasteCode, '');
      return text ? text.trim() : null;
    },
  };
  function progress(done, total) {
    var f = total > 0 ? Math.min(1, done / total) : 0;
    $('fill').style.transform = 'scaleX(' + f.toFixed(4) + ')';
    $('status').textContent = TEXT.loading + ' ' + Math.floor(f * 100) + ' %';
    $('bar').hidden = false;
    $('bar').setAttribute('aria-valuenow', String(Math.floor(f * 100)));
  }

  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.addEventListener('webglcontextlost', function (e) {
    stopped(TEXT.graphics);
    e.preventDefault();
  });

  // Fetches a file, reporting each chunk as it arrives; resolves to the response's body as
  // a stream that counts, or (in a browser without streams) to the whole buffer.
  // The page has asked for both already (index.html); the answers are taken from it once.
  var asked = window.gameDownloads || [];
  try { delete window.gameDownloads; } catch (e) { window.gameDownloads = undefined; }
  // Copies of what came, for the offline store once the game runs: [name, response].
  var kept = [];
  var loaderTag = document.querySelector('script[data-name]');
  if (asked[FILES.length] && loaderTag) {
    asked[FILES.length].then(function (r) { if (r.ok) kept.push([loaderTag.dataset.name, r]); }, function () {});
  }
  function fetchCounted(index, onBytes) {
    var name = FILES[index].name;
    return (asked[index] || fetch(name, { credentials: 'same-origin' })).then(function (response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      if (window.caches) kept.push([name, response.clone()]);
      if (response.body && typeof TransformStream === 'function') {
        return response.body.pipeThrough(new TransformStream({
          transform: function (chunk, out) { onBytes(chunk.length); out.enqueue(chunk); },
        }));
      }
      return response.arrayBuffer().then(function (b) { onBytes(b.byteLength); return b; });
    });
  }
  function whole(body) {
    return body instanceof ArrayBuffer ? body : new Response(body).arrayBuffer();
  }
  // The program compiles while it downloads (and while the data does).
  function compile(body) {
    if (!(body instanceof ArrayBuffer) && WebAssembly.compileStreaming) {
      return WebAssembly.compileStreaming(new Response(body, { headers: { 'Content-Type': 'application/wasm' } }));
    }
    return Promise.resolve(whole(body)).then(function (b) { return WebAssembly.compile(b); });
  }

  var total = FILES.reduce(function (sum, f) { return sum + f.size; }, 0);
  var done = 0;
  var count = function (n) { done += n; progress(done, total); };
  progress(0, total);
  Promise.all([
    fetchCounted(0, count).then(compile),
    fetchCounted(1, count).then(whole),
  ]).then(function (ready) {
    progress(total, total);
    start(ready[0], ready[1]);
  }, function (e) {
    console.error('loading failed:', e);
    stopped(TEXT.failed);
  });

  // The saved game and the files for playing offline (sw.js); once the game runs, so the
  // worker's copies do not compete with the first download.
  function keepOffline() {
    var copies = kept;
    kept = [];
    if (!('serviceWorker' in navigator)) return;
    var register = function () {
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(function (e) {
        console.warn('no offline copy:', e);
      });
    };
    // Where the worker looks before it fetches (sw.js); it empties it once it runs.
    var incoming = 'game ' + new URL('.', location.href).pathname + ' incoming';
    if (!window.caches || !copies.length) return register();
    caches.open(incoming).then(function (cache) {
      return Promise.all(copies.map(function (c) { return cache.put(c[0], c[1]); }));
    }).then(register, register);
  }

  function start(program, data) {
    var box = canvas.getBoundingClientRect();
    var Module = {
      canvas: canvas,
      // The window is the canvas as laid out, so the picture is not stretched before the
      // first resize.
      arguments: ['--window', Math.max(1, Math.round(box.width)) + 'x' + Math.max(1, Math.round(box.height))],
      instantiateWasm: function (imports, receive) {
        WebAssembly.instantiate(program, imports).then(function (instance) { receive(instance, program); }, function (e) {
          startFailed(e);
        });
        return {};
      },
      getPreloadedPackage: function () { var d = data; data = null; return d; },
      onScreenDrawn: function (name) {
        // The first frame is on the canvas under the loading screen: fade that away.
        if (!shown) {
          shown = true;
          loading.classList.add('gone');
          keepOffline();
        }
        /*@ON_SCREEN@*/
      },
      setStatus: function () {},
      onAbort: function () { stopped(TEXT.stopped); },
      // main could not start the game (platform/Browser.cpp).
      onStartFailed: function (why) { startFailed(why); },
      page: page,
    };
    /*@TEST@*/
    /*@PROGRAM@*/
  }
})();
