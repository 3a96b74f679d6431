// The game's data folder in the browser: /data, kept in the browser's storage (IndexedDB). It is read
// from there before the game starts and written back after every change, as soon as the game's frame has
// returned to the browser (a store's commit is whole by then). When the browser gives no storage (blocked,
// a private window that refuses it), the folder cannot be written at all, so the game meets it as the desktop
// meets a read-only disk: one line, and the session's changes kept in memory. Storage that fills up (or goes)
// during the session is met as a full disk.
var limoStorage = { dir: '/data', blocked: null, dirty: false, syncing: false, lastError: null, full: false,
                    retry: null, retryMs: 20000 };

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
        // Full or gone: as on a full disk, the game's next writes in the folder fail (ENOSPC), which it
        // meets with one line, keeping the session's changes in memory. Tried again a while later.
        limoStorage.lastError = String(error && error.message ? error.message : error);
        limoStorage.dirty = true;
        if (!limoStorage.full) console.warn('limo: the browser did not keep the game\'s data (' + limoStorage.lastError + ')');
        limoStorage.full = true;
        if (!limoStorage.retry)
          limoStorage.retry = setTimeout(function () { limoStorage.retry = null; sync(); }, limoStorage.retryMs);
        return;
      }
      limoStorage.lastError = null;
      limoStorage.full = false;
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
  var write = FS.write;
  FS.write = function (stream) {
    if (limoStorage.full && stream && inside(stream.path)) throw new FS.ErrnoError(51);  // ENOSPC
    return write.apply(this, arguments);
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
