// The duel's relay for the browser tests: quillop-relay from the debug build on a free port
// of 127.0.0.1, serving the page's folder on the same origin (--static), as play-web.sh runs
// it; its address taken from the "listening on" line it prints; ended by its own pid.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');

const {stopThenKill} = require('./wait.js');

// Resolves to {url, stop()} once the relay listens; its output goes to `logFile`.
function startRelay(program, dir, logFile, timeout = 30000) {
  const relay = spawn(program, ['--listen', '127.0.0.1:0', '--static', dir],
                      {stdio: ['ignore', 'pipe', 'pipe']});
  const log = fs.createWriteStream(logFile);
  let exited = null;
  const ended = new Promise((resolve) => relay.on('exit', (code, signal) => resolve(exited = code ?? signal)));
  const orphaned = () => relay.kill('SIGKILL');
  process.once('exit', orphaned);
  const stop = async () => {
    process.removeListener('exit', orphaned);
    await stopThenKill(ended, () => exited === null && relay.kill('SIGTERM'), () => relay.kill('SIGKILL'));
    log.end();
  };
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => { stop(); reject(new Error('the relay said nothing of listening')); }, timeout);
    const read = (chunk) => {
      log.write(chunk);
      seen += chunk;
      const m = /listening on (\S+)/.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve({url: `http://${m[1]}/`, stop});
      }
    };
    relay.stdout.on('data', read);
    relay.stderr.on('data', read);
    ended.then(() => { clearTimeout(timer); reject(new Error(`the relay ended (${exited})`)); });
  });
}

module.exports = {startRelay};
