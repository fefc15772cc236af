// A TURN server of the test's own: Debian's coturn, long-term credentials of a fixed test
// user (or, given `secret`, those minted under that shared secret: use-auth-secret), over
// UDP and TCP without TLS, reading no configuration file and no database of the system's
// (its own, in a folder of its own), listening on one address, in a side of a network path
// (net_path.js) or on this machine's loopback, and ended by its own pid.
// Ready once it answers a STUN binding request; its log (coturn's own) in logFile.
//
//   const turn = await startTurnServer({net, side: 'a', logFile});    // or {logFile} alone
//   startTurnServer({net, side: 'a', logFile, secret})   // iceServers: the URLs, no user
//   new RTCPeerConnection({iceServers: turn.iceServers, iceTransportPolicy: 'relay'})
//   await turn.stop()
'use strict';
const {spawn} = require('child_process');
const dgram = require('dgram');
const fs = require('fs');
const net_ = require('net');
const os = require('os');
const path = require('path');

const {ORPHAN_KILLED} = require('./net_path.js');
const {stopThenKill} = require('./wait.js');

const PROBE = path.join(__dirname, 'udp_probe.js');
const USER = 'quillop', PASSWORD = 'two-birds', REALM = 'quillop.test';
const TURN_PORT = 3478;  // the standard port: free in a namespace of the test's own

// A port free for both UDP and TCP on `address`, for a server on a machine others share.
async function freePort(address) {
  for (;;) {
    const udp = dgram.createSocket('udp4');
    const port = await new Promise((resolve) => udp.bind(0, address, () => resolve(udp.address().port)));
    const tcp = net_.createServer();
    const free = await new Promise((resolve) => {
      tcp.once('error', () => resolve(false));
      tcp.listen(port, address, () => resolve(true));
    });
    udp.close();
    if (free) {
      await new Promise((resolve) => tcp.close(resolve));
      return port;
    }
  }
}

// Resolves, once it answers, to {iceServers, address, port, username, credential, stop()}.
async function startTurnServer({net = null, side = 'a', logFile, secret = null,
                                 timeout = 30000} = {}) {
  const address = net ? net[side].address : '127.0.0.1';
  const port = net ? TURN_PORT : await freePort(address);
  // A program and its arguments, run in the side's namespace when there is one.
  // Killed as this process dies, however it dies.
  const where = (program, args) => {
    const words = [...(net ? net.prefix(side) : []), ...ORPHAN_KILLED, program, ...args];
    return [words[0], words.slice(1)];
  };
  // Named as net_path.js names its folders, so that it sweeps this one too after a kill.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `quillop-net-${process.pid}-turn-`));
  const args = [
    '-n', `--listening-ip=${address}`, `--relay-ip=${address}`, `--listening-port=${port}`,
    '--min-port=49152', '--max-port=65535',
    // A secret of one test's own, in a namespace of its own: the command line will do.
    ...(secret ? ['--use-auth-secret', `--static-auth-secret=${secret}`]
               : ['--lt-cred-mech', `--user=${USER}:${PASSWORD}`]),
    `--realm=${REALM}`, '--no-tls', '--no-dtls', '--no-cli', '--fingerprint',
    `--userdb=${path.join(dir, 'turndb')}`, `--pidfile=${path.join(dir, 'turnserver.pid')}`,
    '--log-file=stdout', '--simple-log', '--verbose',
    // On loopback the two peers' relayed addresses are loopback ones, which coturn refuses
    // unless told.
    ...(net ? [] : ['--allow-loopback-peers']),
  ];
  const log = fs.openSync(logFile, 'w');
  const server = spawn(...where('turnserver', args), {stdio: ['ignore', log, log]});
  fs.closeSync(log);
  let exited = null;
  const ended = new Promise((resolve) => server.on('exit', (code, signal) => resolve(exited = code ?? signal)));
  const removeDir = () => fs.rmSync(dir, {recursive: true, force: true});
  process.once('exit', removeDir);
  const stop = async () => {
    await stopThenKill(ended, () => exited === null && server.kill('SIGTERM'), () => server.kill('SIGKILL'), 5000);
    process.removeListener('exit', removeDir);
    removeDir();
  };
  const stun = [PROBE, 'stun', address, String(port), String(timeout)];
  const probe = spawn(...where(process.execPath, stun), {stdio: 'ignore'});
  const answered = await Promise.race([
    new Promise((resolve) => probe.on('exit', (code) => resolve(code === 0))),
    ended.then(() => false),
  ]);
  if (!answered) {
    if (probe.exitCode === null) probe.kill('SIGKILL');
    await stop();
    const why = exited === null ? 'no answer' : `ended: ${exited}`;
    throw new Error(`coturn never answered on ${address}:${port} (${why}); its log: ${logFile}`);
  }
  const urls = [`turn:${address}:${port}?transport=udp`, `turn:${address}:${port}?transport=tcp`];
  if (secret) return {iceServers: [{urls}], urls, address, port, stop};
  return {iceServers: [{urls, username: USER, credential: PASSWORD}], urls, address, port,
          username: USER, credential: PASSWORD, stop};
}

module.exports = {startTurnServer};
