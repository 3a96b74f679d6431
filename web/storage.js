// The game's data folder in the browser: /data, kept in the browser's storage (IndexedDB). It is read
// from there before the game starts and written back after every change, as soon as the game's frame has
// returned to the browser (a store's commit is whole by then). When the browser gives no storage (blocked,
// a private window that refuses it), the folder cannot be written at all, so the game meets it as the desktop
// meets a read-only disk: one line, and the session's changes kept in memory.
var limoStorage = { dir: '/data', blocked: null, dirty: false, syncing: false, lastError: null };

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = limoStorage.dir;
  FS.mkdir(dir);
  var block = function (error) {
    limoStorage.blocked = String(error && error.message ? error.message : error);
    try {
      FS.unmount(dir);
    } catch (e) {
      // never mounted
    }
    FS.chmod(dir, 365);  // r-x: nothing can be made in it
    console.warn('limo: the browser keeps no data for this page (' + limoStorage.blocked + ')');
  };
  // Asked first: Emscripten's own check for a missing IndexedDB would stop the whole program.
  var database = null;
  try {
    database = typeof indexedDB != 'undefined' ? indexedDB : null;
  } catch (e) {
    database = null;
  }
  if (!database) {
    block('no IndexedDB');
    return;
  }
  try {
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    block(e);
    return;
  }
  addRunDependency('limo-data');
  FS.syncfs(true, function (error) {
    if (error) block(error);
    removeRunDependency('limo-data');
  });

  var inside = function (path) { return typeof path == 'string' && path.indexOf(dir + '/') == 0; };
  var sync = function () {
    if (limoStorage.blocked || limoStorage.syncing || !limoStorage.dirty) return;
    limoStorage.dirty = false;
    limoStorage.syncing = true;
    FS.syncfs(false, function (error) {
      limoStorage.syncing = false;
      if (error) {
        // Full or gone: the data stays in memory and is tried again at the next change.
        limoStorage.lastError = String(error && error.message ? error.message : error);
        limoStorage.dirty = true;
        console.warn('limo: the browser did not keep the game\'s data (' + limoStorage.lastError + ')');
        return;
      }
      limoStorage.lastError = null;
      if (limoStorage.dirty) setTimeout(sync, 0);
    });
  };
  limoStorage.sync = sync;
  var changed = function () {
    if (!limoStorage.dirty) setTimeout(sync, 0);
    limoStorage.dirty = true;
  };
  // Every write, removal and rename in the folder marks it for the next copy.
  var watch = function (name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(this, arguments);
      if (inside(pathOf.apply(null, arguments))) changed();
      return result;
    };
  };
  watch('write', function (stream) { return stream && stream.path; });
  watch('unlink', function (path) { return path; });
  watch('rename', function (from, to) { return inside(from) ? from : to; });
  watch('truncate', function (path) { return typeof path == 'string' ? path : ''; });
  watch('ftruncate', function (fd) { var stream = FS.getStream(fd); return stream && stream.path; });
  if (typeof window == 'object') {
    window.addEventListener('pagehide', sync);
    document.addEventListener('visibilitychange', sync);
  }
});
