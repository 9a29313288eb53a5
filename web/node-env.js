// Programs run under node see the host's environment (VORREL_ASSETS, TMPDIR, HOME ...).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (typeof process !== 'undefined') Object.assign(ENV, process.env);
});
