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
  game_web_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  game_web_helpers: function () {},
});
