// JavaScript the program links against (--js-library).
mergeInto(LibraryManager.library, {
  // SDL's audio calls this when it makes its AudioContext. A browser lets a context play only
  // after a user's gesture, and counts a touch only when it ends, so try on every gesture
  // until the context runs.
  $autoResumeAudioContext: function (ctx) {
    var events = ['touchend', 'mouseup', 'keydown'];
    function resume() {
      if (ctx.state === 'running') {
        events.forEach(function (e) { document.removeEventListener(e, resume, true); });
        return;
      }
      ctx.resume().then(resume, function () {});
    }
    events.forEach(function (e) { document.addEventListener(e, resume, true); });
  },
  // Pulls in the helper above and dynCall: SDL calls them from inline JavaScript, which
  // cannot declare what it uses. Listed in DEFAULT_LIBRARY_FUNCS_TO_INCLUDE (tools/web/Web.cmake).
  game_web_helpers__deps: ['$autoResumeAudioContext', '$dynCall', 'game_hold'],
  game_web_helpers: function () {},

  // The idle loop (platform/Browser.cpp): the main loop is paused, and the first input, a
  // change of visibility, size or network, or the timer resumes it. Motion wakes it only
  // while a button or finger is down, so a hovering mouse costs nothing.
  $gameIdle: { asleep: false, timer: 0, listening: false, held: false },
  game_wake__deps: ['$gameIdle', 'emscripten_resume_main_loop'],
  game_wake: function () {
    if (!gameIdle.asleep || gameIdle.held) return;
    gameIdle.asleep = false;
    clearTimeout(gameIdle.timer);
    _emscripten_resume_main_loop();
  },
  game_sleep__deps: ['$gameIdle', 'game_wake', 'emscripten_pause_main_loop'],
  game_sleep: function (ms) {
    if (!gameIdle.listening) {
      gameIdle.listening = true;
      var opts = { capture: true, passive: true };
      ['pointerdown', 'pointerup', 'pointercancel', 'mousedown', 'mouseup', 'touchstart', 'touchend', 'touchcancel',
        'touchmove', 'keydown', 'keyup', 'wheel', 'resize', 'orientationchange', 'focus', 'blur', 'popstate', 'online',
        'offline'].forEach(function (t) { window.addEventListener(t, _game_wake, opts); });
      ['pointermove', 'mousemove'].forEach(function (t) {
        window.addEventListener(t, function (e) { if (e.buttons) _game_wake(); }, opts);
      });
      document.addEventListener('visibilitychange', _game_wake, opts);
    }
    _emscripten_pause_main_loop();
    gameIdle.asleep = true;
    gameIdle.timer = ms < 2e9 ? setTimeout(_game_wake, ms) : 0;
  },
  // Another tab took the game over (tools/web/pre.js): this one stops for good and never
  // writes the save again.
  game_hold__deps: ['$gameIdle', 'emscripten_pause_main_loop'],
  game_hold: function () {
    gameIdle.held = true;
    gameIdle.asleep = true;
    clearTimeout(gameIdle.timer);
    _emscripten_pause_main_loop();
  },
});
