// A sound server of the test's own for a browser that plays Web Audio only through one
// (Firefox: with none its AudioContext's resume() never settles, and says nothing): Debian's
// PulseAudio with one null sink, in a runtime folder of its own (a fresh one under the
// system's temporary folder: a socket's path must stay short), no system or user
// configuration read, never exiting while idle, and ended by its own pid, whoever else runs
// a sound server on the machine.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');

const {until, stopThenKill} = require('./wait.js');

// Starts it, its log in the file `logFile`; resolves, once it takes connections, to
// {env, stop()}: `env`, the variables that lead a client to it; stop() ends it and removes
// its folder.
async function startSoundServer(logFile, timeout = 20000) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillop-pulse-'));
  fs.mkdirSync(path.join(dir, 'state'), {mode: 0o700});
  const socket = path.join(dir, 'pulse', 'native');
  const env = {XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: path.join(dir, 'pulse'),
               PULSE_STATE_PATH: path.join(dir, 'state'), PULSE_SERVER: `unix:${socket}`};
  const log = fs.openSync(logFile, 'w');
  const server = spawn('pulseaudio', [
    '-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '--log-target=stderr',
    '--load=module-null-sink sink_name=quiet',
    '--load=module-native-protocol-unix auth-anonymous=1',
  ], {env: {...process.env, ...env}, stdio: ['ignore', log, log]});
  fs.closeSync(log);
  let exited = null;
  const ended = new Promise((resolve) => server.on('exit', (code, signal) => resolve(exited = code ?? signal)));
  const orphaned = () => server.kill('SIGKILL');  // never left behind by a test that dies
  process.once('exit', orphaned);
  const stop = async () => {
    process.removeListener('exit', orphaned);
    await stopThenKill(ended, () => exited === null && server.kill('SIGTERM'), () => server.kill('SIGKILL'));
    fs.rmSync(dir, {recursive: true, force: true});
  };
  if (await until(() => connects(socket), (up) => up || exited !== null, timeout)) return {env, stop};
  await stop();
  throw new Error(`PulseAudio did not start (${exited === null ? 'no socket' : `ended: ${exited}`}); ` +
                  `its log: ${logFile}`);
}

function connects(socket) {
  return new Promise((resolve) => {
    const c = net.connect(socket, () => {
      c.destroy();
      resolve(true);
    });
    c.on('error', () => resolve(false));
  });
}

module.exports = {startSoundServer};
