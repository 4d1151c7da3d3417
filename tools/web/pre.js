// The page side of the game, run before the program starts: the saved data in the browser's
// storage, and the hooks the engine calls (platform/Browser.cpp).
(function () {
  var SAVE_DIR = '/save';
  Module.arguments = (Module.arguments || []).concat(['--data-dir', SAVE_DIR]);

  // The store is read once at start, so the saved data must be in place before main runs.
  Module.preRun = [].concat(Module.preRun || [], function () {
    FS.mkdir(SAVE_DIR);
    FS.mount(IDBFS, {}, SAVE_DIR);
    addRunDependency('saved-data');
    FS.syncfs(true, function (err) {
      if (err) console.error('saved data could not be read:', err);
      removeRunDependency('saved-data');
    });
  });

  // One copy to the browser's storage at a time; a request during one runs after it, so
  // the last flush always reaches the storage.
  var persist = { running: false, again: false, done: 0, failed: 0 };
  Module.persistState = persist;
  Module.persistData = function () {
    if (persist.running) {
      persist.again = true;
      return;
    }
    persist.running = true;
    FS.syncfs(false, function (err) {
      persist.running = false;
      if (err) {
        persist.failed++;
        console.error('saved data could not be written:', err);
      } else {
        persist.done++;
      }
      if (persist.again) {
        persist.again = false;
        Module.persistData();
      }
    });
  };
})();
