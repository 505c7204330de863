// Runs before the game starts (--pre-js): the saved state's folder on IndexedDB, one tab at a time,
// and the data files' folder.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.MINIGOLF_ASSETS_DIR = '/assets';
  var dir = '/data';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);

  // Copies out to IndexedDB; one copy at a time, and one more if asked meanwhile.
  var syncing = false, again = false;
  Module.minigolfSync = function (done) {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('saved state: cannot copy to IndexedDB: ' + err);
      if (again) { again = false; Module.minigolfSync(done); return; }
      if (done) done(err);
    });
  };
  // A hidden page may never come back (closed tab, phone restarted): copy out now.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.minigolfSync();
  });
  window.addEventListener('pagehide', function () { Module.minigolfSync(); });

  // One tab plays: a second one would write over the first's saved state.
  addRunDependency('minigolf-lock');
  var locked = function () {
    addRunDependency('minigolf-saved-state');
    FS.syncfs(true, function (err) {
      if (err) console.error('saved state: cannot read from IndexedDB: ' + err);
      removeRunDependency('minigolf-saved-state');
    });
    removeRunDependency('minigolf-lock');
  };
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('minigolf-game', { ifAvailable: true }, function (lock) {
      if (!lock) {
        if (Module.onOpenElsewhere) Module.onOpenElsewhere();
        return;
      }
      locked();
      return new Promise(function () {});  // held for the life of the page
    });
  } else {
    locked();
  }
});
