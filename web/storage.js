// kobla.cfg in the browser's persistent storage: the game folder /kobla is an IDBFS mount of which
// IndexedDB keeps kobla.cfg alone (the game's data beside it comes with every page load).
Module.preRun = Module.preRun || [];
// Last in the list, which emscripten runs first: the packed game data then land inside the mount.
Module.preRun.push(function () {
  const folder = "/kobla", settings = folder + "/kobla.cfg";
  const localSet = IDBFS.getLocalSet;
  IDBFS.getLocalSet = function (mount, callback) {
    localSet(mount, function (error, set) {
      if (set) for (const path in set.entries) if (path !== settings) delete set.entries[path];
      callback(error, set);
    });
  };
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency("kobla.cfg");
  FS.syncfs(true, function (error) {
    if (error) console.warn("kobla: the saved settings could not be read:", error);
    removeRunDependency("kobla.cfg");
  });
  let saved = 0, syncing = false;
  const modified = function () {
    try { return FS.stat(settings).mtime.getTime(); } catch (e) { return 0; }
  };
  // After the game has replaced kobla.cfg: into IndexedDB. Called after every page shown.
  Module.koblaPersist = function () {
    const now = modified();
    if (now === saved || syncing) return;
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn("kobla: the settings could not be saved:", error);
      else saved = now;
    });
  };
  // A new player starts with the game's default settings, in the game folder.
  Module.onRuntimeInitialized = function () {
    try { FS.stat(settings); } catch (e) { FS.writeFile(settings, FS.readFile("/kobla.cfg.default")); }
    saved = modified();
    FS.chdir(folder);
  };
});
