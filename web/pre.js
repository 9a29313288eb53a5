// Runs inside the game's module before main. The data dir lives in the browser's IndexedDB: it is
// loaded before main starts and written back after every file the game writes.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.VORREL_ASSETS = '/assets';  // where vorrel.data unpacks
  ENV.XDG_DATA_HOME = '/data';    // the game keeps its files in $XDG_DATA_HOME/vorrel
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('vorrel-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('vorrel: saved data could not be loaded (' + err + '); starting fresh');
    removeRunDependency('vorrel-data');
  });
});

// One write-back at a time; writes that land meanwhile are carried by one more pass.
Module.vorrelPersist = (function () {
  var running = false, again = false;
  function run() {
    running = true;
    again = false;
    FS.syncfs(false, function (err) {
      if (err) console.warn('vorrel: saved data could not be stored (' + err + ')');
      running = false;
      if (again) run();
      else if (Module.onPersisted) Module.onPersisted();
    });
  }
  return function () {
    if (running) again = true;
    else run();
  };
})();
