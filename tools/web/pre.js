// The page side of the game, run before the program starts: the saved data in the browser's
// storage, one tab at a time writing it, and the hooks the engine calls (platform/Browser.cpp).
// The loader (boot.js) gives the page's words and notices as Module.page.
(function () {
  var SAVE_DIR = '/save';
  var page = Module.page || {};
  Module.arguments = (Module.arguments || []).concat(['--data-dir', SAVE_DIR]);

  // What the engine reads at its next frame (Browser.cpp): [kind, text] pairs.
  var events = [];
  Module.takePageEvent = function () { return events.shift(); };
  function tell(kind, text) {
    events.push([kind, String(text)]);
    if (typeof _game_wake === 'function') _game_wake();
  }

  // An aborted transaction (a full quota) fires only "abort", which the file system's own
  // sync never listens for: its callback never came, and every later copy waited behind it.
  // A failed request reported no error either, so the rest committed as if all had. Called
  // in preRun: the file system is made after this script.
  function mendSync() {
    IDBFS.reconcile = (function (reconcile) {
      return function (src, dst, callback) {
        var called = false;
        var once = function (err) {
          if (called) return;
          called = true;
          callback(err);
        };
        var db = src.type === 'remote' ? src.db : dst.db;
        var open = db.transaction;
        db.transaction = function () {
          var t = open.apply(db, arguments);
          t.addEventListener('abort', function () {
            once(t.error || new Error('the write to the browser storage was aborted'));
          });
          return t;
        };
        try {
          reconcile(src, dst, once);
        } catch (e) {
          once(e);
        } finally {
          delete db.transaction;
        }
      };
    })(IDBFS.reconcile);
    var request = function (make, callback) {
      var req;
      try {
        req = make();
      } catch (e) {
        return callback(e);
      }
      req.onsuccess = function () { callback(null); };
      req.onerror = function (e) {
        callback(req.error || new Error('a write to the browser storage failed'));
        // Told once, here: the sync's own handler on the transaction throws on it.
        e.preventDefault();
        e.stopPropagation();
      };
    };
    IDBFS.storeRemoteEntry = function (store, path, entry, callback) {
      request(function () { return store.put(entry, path); }, callback);
    };
    IDBFS.removeRemoteEntry = function (store, path, callback) {
      request(function () { return store['delete'](path); }, callback);
    };
  }

  // --- one tab writes the save ---------------------------------------------------------------
  // Two tabs saving in turn would each overwrite the other's progress whole. The tab that holds
  // the lock plays; another says so and, when the player asks, has the first hand over: that
  // one copies its last change, stops, and lets go, and only then does this one read the save.
  var scope = location.pathname.replace(/[^\/]*$/, '');
  var LOCK = 'game save ' + scope;
  var TAKE_OVER = 'game take over ' + scope;
  var handing = false, handedOver = false;

  // The tabs' own word to each other: a BroadcastChannel, or where there is none, the storage
  // event (each message a write to one key, which the other tabs hear).
  var tabId = String(Date.now()) + '.' + Math.random().toString(36).slice(2);
  var talk = (function () {
    var listeners = [];
    var hear = function (m) {
      if (m && m.from !== tabId) listeners.forEach(function (l) { l(m); });
    };
    var post;
    if (typeof BroadcastChannel === 'function') {
      var channel = new BroadcastChannel('game tabs ' + scope);
      channel.onmessage = function (e) { hear(e.data); };
      post = function (m) { channel.postMessage(m); };
    } else {
      var KEY = 'game tabs ' + scope;
      window.addEventListener('storage', function (e) {
        if (e.key !== KEY || !e.newValue) return;
        try { hear(JSON.parse(e.newValue)); } catch (err) { /* not a message of ours */ }
      });
      post = function (m) {
        try { localStorage.setItem(KEY, JSON.stringify(m)); } catch (e) { /* no storage: no word */ }
      };
    }
    return {
      post: function (m) {
        m.from = tabId;
        m.nonce = Math.random();  // the same message twice is still a change of the key
        post(m);
      },
      on: function (l) { listeners.push(l); },
    };
  })();

  // Where the browser has no Web Locks (an older engine, a page not served securely), the
  // tabs keep one writer by themselves: a tab that wants the save claims it, and the tab that
  // holds it answers at once (a hidden tab's timers may be slowed, its messages are not); of
  // two claims at the same time the earlier wins. The holder says when it lets go, also when
  // its page goes away.
  var ANSWER_MS = 300;
  var fallback = { state: 'free', claim: null, onGot: null, ifAvailable: false, onBusy: null, retry: 0 };
  function fallbackClaim() {
    var f = fallback;
    f.state = 'claiming';
    f.claim = { type: 'claim', at: Date.now(), id: tabId };
    talk.post({ type: 'claim', at: f.claim.at, id: tabId });
    setTimeout(function () {
      if (f.state === 'claiming') {
        f.state = 'held';
        clearInterval(f.retry);
        // Held until what it was given for settles, as a Web Lock is.
        Promise.resolve(f.onGot()).then(function () {
          if (f.state !== 'held') return;
          f.state = 'free';
          talk.post({ type: 'released' });
        });
      } else if (f.ifAvailable && f.onBusy) {
        var busy = f.onBusy;
        f.onBusy = null;
        busy();
      }
    }, ANSWER_MS);
  }
  function fallbackRequest(ifAvailable, onGot, onBusy) {
    var f = fallback;
    f.onGot = onGot;
    f.ifAvailable = ifAvailable;
    f.onBusy = onBusy || null;
    clearInterval(f.retry);
    // A holder that ended without a word (a crash) must not keep a waiting tab out for good.
    if (!ifAvailable) f.retry = setInterval(function () { if (f.state === 'waiting') fallbackClaim(); }, 3000);
    fallbackClaim();
  }
  talk.on(function (m) {
    var f = fallback;
    if (m.type === 'claim') {
      if (f.state === 'held') {
        talk.post({ type: 'held' });
      } else if (f.state === 'claiming' && (m.at < f.claim.at || (m.at === f.claim.at && m.id < tabId))) {
        f.state = 'waiting';
      }
    } else if (m.type === 'held' && f.state === 'claiming') {
      f.state = 'waiting';
    } else if (m.type === 'released' && f.state === 'waiting' && !f.ifAvailable) {
      fallbackClaim();
    }
  });
  window.addEventListener('pagehide', function () {
    if (fallback.state === 'held') talk.post({ type: 'released' });
  });

  function afterLastCopy(then) {
    if (!persist.running && !persist.again) return then();
    persist.waiters.push(then);
  }
  function holdLock(release) {
    talk.on(function (m) {
      if (m.type !== 'take-over' || handing) return;
      handing = true;
      if (typeof _game_hold === 'function') _game_hold();
      afterLastCopy(function () {
        handedOver = true;
        if (page.handedOver) page.handedOver(playHere);
        release();
      });
    });
  }
  function playHere() {
    try { sessionStorage.setItem(TAKE_OVER, '1'); } catch (e) { /* then the player asks again */ }
    location.reload();
  }
  function withSaveLock(then) {
    var locks = navigator.locks && navigator.locks.request ? navigator.locks : null;
    var started = false;
    var start = function (lock) {
      return new Promise(function (release) {
        holdLock(release);
        if (!started) {
          started = true;
          then();
        }
      });
    };
    var ask = function () {
      talk.post({ type: 'take-over' });
      if (locks) locks.request(LOCK, start);
      else fallbackRequest(false, start);
    };
    var wanted = false;
    try {
      wanted = sessionStorage.getItem(TAKE_OVER) === '1';
      sessionStorage.removeItem(TAKE_OVER);
    } catch (e) { /* no session storage: ask the player */ }
    var busy = function () {
      if (wanted) {
        ask();
      } else if (page.otherTab) {
        page.otherTab(function () {
          ask();
        });
      } else {
        ask();
      }
    };
    if (!locks) return fallbackRequest(true, start, busy);
    locks.request(LOCK, { ifAvailable: true }, function (lock) {
      if (lock) return start(lock);
      busy();
      return null;
    }).catch(function (e) {
      console.error('no lock on the saved data:', e);
      then();
    });
  }

  // The store is read once at start, so the saved data must be in place before main runs.
  Module.preRun = [].concat(Module.preRun || [], function () {
    mendSync();
    FS.mkdir(SAVE_DIR);
    FS.mount(IDBFS, {}, SAVE_DIR);
    addRunDependency('saved-data');
    withSaveLock(function () {
      FS.syncfs(true, function (err) {
        if (err) console.error('saved data could not be read:', err);
        removeRunDependency('saved-data');
      });
    });
  });

  // --- copies to the browser's storage -------------------------------------------------------
  // One copy at a time; a request during one runs after it, so the last flush always reaches
  // the storage. A failed copy is told to the game and the next change copies everything not
  // yet in the storage (the sync compares what is there), so nothing is dropped.
  var persist = { running: false, again: false, done: 0, failed: 0, failing: false, keep: '', waiters: [] };
  Module.persistState = persist;
  var askedToKeep = false;
  Module.persistData = function (inPlay) {
    if (inPlay && !askedToKeep) {
      askedToKeep = true;
      keepStorage('after progress');
    }
    if (handedOver) return;
    if (persist.running) {
      persist.again = true;
      return;
    }
    persist.running = true;
    FS.syncfs(false, function (err) {
      persist.running = false;
      if (err) {
        persist.failed++;
        var why = (err && (err.name || err.message)) || String(err);
        console.error('saved data could not be written:', err);
        if (!persist.failing) tell('save-failed', why);
        persist.failing = true;
      } else {
        persist.done++;
        if (persist.failing) tell('save-ok', '');
        persist.failing = false;
      }
      if (persist.again) {
        persist.again = false;
        Module.persistData();
      } else {
        var waiters = persist.waiters.splice(0);
        waiters.forEach(function (w) { w(); });
      }
    });
  };

  // --- keeping the storage -------------------------------------------------------------------
  // A browser may clear a site's storage under pressure unless the site asked to keep it, and
  // most grant that only to a site the player has come back to or installed: so ask once there
  // is progress to lose, and again once installed.
  function installed() {
    return (window.matchMedia && window.matchMedia('(display-mode: standalone), (display-mode: fullscreen)').matches) ||
      navigator.standalone === true;
  }
  function keepStorage(when) {
    persist.keep = when;
    var refused = function (answer) {
      console.info('persistent storage ' + when + ': ' + answer);
      tell('log', 'persistent storage ' + when + ': ' + answer);
      if (!installed() && page.installNote) page.installNote();
    };
    if (!navigator.storage || !navigator.storage.persist) return refused('not offered by this browser');
    navigator.storage.persist().then(function (granted) {
      if (granted) {
        console.info('persistent storage ' + when + ': granted');
        tell('log', 'persistent storage ' + when + ': granted');
      } else {
        refused('refused');
      }
    }, function (e) { refused('failed (' + e + ')'); });
  }
  window.addEventListener('appinstalled', function () { keepStorage('once installed'); });
})();
