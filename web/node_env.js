// The command-line program under node: it sees the environment it was started with (LIMO_ASSETS,
// XDG_DATA_HOME, HOME...), as the desktop program does.
if (typeof process === 'object' && process.env) {
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    for (var name in process.env) ENV[name] = process.env[name];
  });
}
