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
    turn: '縦向きにしてお遊びください',
  } : {
    loading: 'Loading…',
    failed: 'The game could not be loaded. Check the connection and reload the page.',
    stopped: 'The game stopped. Reload the page.',
    graphics: 'The graphics stopped. Reload the page.',
    turn: 'Turn your phone upright to play',
  };
  var $ = function (id) { return document.getElementById(id); };
  var canvas = $('canvas');
  var loading = $('loading');
  document.documentElement.lang = ja ? 'ja' : 'en';
  $('turn').textContent = TEXT.turn;

  function say(text) {
    $('status').textContent = text;
    loading.classList.remove('gone');
  }
  function progress(done, total) {
    var f = total > 0 ? Math.min(1, done / total) : 0;
    $('fill').style.transform = 'scaleX(' + f.toFixed(4) + ')';
    $('status').textContent = TEXT.loading + ' ' + Math.floor(f * 100) + ' %';
    $('bar').setAttribute('aria-valuenow', String(Math.floor(f * 100)));
  }

  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.addEventListener('webglcontextlost', function (e) {
    say(TEXT.graphics);
    e.preventDefault();
  });

  // Fetches a file, reporting each chunk as it arrives; resolves to the response's body as
  // a stream that counts, or (in a browser without streams) to the whole buffer.
  function fetchCounted(name, onBytes) {
    return fetch(name, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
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
    fetchCounted(FILES[0].name, count).then(compile),
    fetchCounted(FILES[1].name, count).then(whole),
  ]).then(function (ready) {
    progress(total, total);
    start(ready[0], ready[1]);
  }, function (e) {
    console.error('loading failed:', e);
    say(TEXT.failed);
  });

  // The saved game and the files for playing offline (sw.js); once the game runs, so the
  // worker's copies do not compete with the first download.
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(function (e) {
      console.warn('no offline copy:', e);
    });
    // A phone clears a site's storage when it runs short unless the site asked to keep it.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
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
          console.error('the program could not start:', e);
          say(TEXT.stopped);
        });
        return {};
      },
      getPreloadedPackage: function () { var d = data; data = null; return d; },
      onScreenDrawn: function (name) {
        // The first frame is on the canvas under the loading screen: fade that away.
        if (!loading.classList.contains('gone')) {
          loading.classList.add('gone');
          keepOffline();
        }
        /*@ON_SCREEN@*/
      },
      setStatus: function () {},
      onAbort: function () { say(TEXT.stopped); },
    };
    /*@TEST@*/
    /*@PROGRAM@*/
  }
})();
