// Runs in the page before the game's main. The save folder (engine::web::SaveFolder) is filled from
// IndexedDB before main opens the settings, and copied back at every commit of the settings file
// (engine/Web.cpp calls glassworksPersistSaves).
//
// The copy is one IndexedDB transaction issued in the commit's own call and committed at once: a tab
// closed right after a level is won has already handed the win to the browser. (IDBFS's own syncfs first
// reads what IndexedDB holds and writes only after that answer, and a tab closed meanwhile loses the write.)
// Entries keep IDBFS's layout, so that its syncfs reads them back at the next start.
Module.glassworksSaves = { folder: '/saves', written: 0, failed: 0, pending: 0, known: null };

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var saves = Module.glassworksSaves;
  FS.mkdir(saves.folder);
  FS.mount(IDBFS, {}, saves.folder);
  addRunDependency('saves');
  FS.syncfs(true, function (err) {
    // A browser that refuses IndexedDB (a private window, a full disk) still plays: the saves then
    // live for this visit only.
    if (err) console.warn('saves: IndexedDB could not be read, this visit keeps nothing: ' + err);
    else saves.known = glassworksSaveFiles(saves.folder);
    removeRunDependency('saves');
  });
});

// Every file and folder under folder: { path: { mode, mtime, size } }.
function glassworksSaveFiles(folder) {
  var found = {};
  var check = [folder];
  while (check.length) {
    var dir = check.pop();
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = PATH.join2(dir, name);
      var stat = FS.stat(path);
      found[path] = { mode: stat.mode, mtime: stat.mtime.getTime(), size: stat.size };
      if (FS.isDir(stat.mode)) check.push(path);
    });
  }
  return found;
}

Module.glassworksPersistSaves = function () {
  var saves = Module.glassworksSaves;
  var db = IDBFS.dbs[saves.folder];
  if (!db || !saves.known) return;
  var now = glassworksSaveFiles(saves.folder);
  var before = saves.known;
  var tx;
  try {
    tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    Object.keys(now).forEach(function (path) {
      var file = now[path], old = before[path];
      // The settings files always: two commits in one millisecond leave the same time and often the
      // same size. The rest (the analytics log) when either has changed.
      var settings = path.indexOf('/settings.db') >= 0;
      if (old && !settings && old.mtime === file.mtime && old.size === file.size) return;
      var entry = { timestamp: new Date(file.mtime), mode: file.mode };
      // put() copies the bytes now, so later writes to the file do not reach this entry.
      if (FS.isFile(file.mode)) entry.contents = FS.readFile(path);
      store.put(entry, path);
    });
    Object.keys(before).forEach(function (path) {
      if (!now[path]) store.delete(path);
    });
  } catch (e) {
    saves.failed++;
    console.warn('saves: could not be written to IndexedDB: ' + e);
    return;
  }
  saves.known = now;
  saves.pending++;
  tx.oncomplete = function () {
    saves.pending--;
    saves.written++;
  };
  tx.onabort = function () {
    saves.pending--;
    saves.failed++;
    // Whatever this one carried is written again, whole, by the next commit.
    saves.known = {};
    console.warn('saves: could not be written to IndexedDB: ' + (tx.error || 'aborted'));
  };
  if (tx.commit) tx.commit();
};
