// A real network path for a test: two network namespaces, a and b, each with one address
// and a default route through its link, joined through a third namespace where a hub
// (vde_switch) and a filter (wirefilter) delay and drop the frames both ways. Nothing in
// them reaches the machine's own network; names end in this process's pid, so copies of a
// test run side by side. Everything made is removed by stop(), or as the process exits,
// whichever comes first. Needs root (ip netns) and Debian's vde2; IPv4 only.
//
//   const path = await startNetPath({delayMs: 40, lossPercent: 2, logDir});
//   path.a.address, path.spawn('a', 'node', [...]), await path.saying(child, /listening/),
//   path.wrapper('b', '/usr/bin/chromium'), await path.measure(200), await path.stop()
'use strict';
const {execFile, execFileSync, spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const {until, stopThenKill} = require('./wait.js');

const execFileAsync = require('util').promisify(execFile);
const NODE = process.execPath;
const PROBE = path.join(__dirname, 'udp_probe.js');
const ECHO_PORT = 9000;  // every namespace is fresh: nothing else listens in it
const SIDES = {a: {address: '10.250.0.1', mac: '02:00:0a:fa:00:01'},
               b: {address: '10.250.0.2', mac: '02:00:0a:fa:00:02'}};
const PREFIX = 'quillop-net';
// What a program is run under so that it is killed when the process that started it dies.
const ORPHAN_KILLED = ['setpriv', '--pdeathsig', 'KILL'];

const ip = (...args) => execFileSync('ip', args, {stdio: ['ignore', 'ignore', 'pipe']});

// Namespaces and folders a test left behind when it was killed outright: those whose
// pid has ended.
function sweepOrphans() {
  const ended = (name, pattern) => {
    const m = name.match(pattern);
    return m && !fs.existsSync(`/proc/${m[1]}`);
  };
  const names = execFileSync('ip', ['netns', 'list'], {encoding: 'utf8'}).split('\n').map((l) => l.split(' ')[0]);
  for (const n of names) if (ended(n, new RegExp(`^${PREFIX}-[abm]-(\\d+)$`))) ip('netns', 'del', n);
  for (const d of fs.readdirSync(os.tmpdir())) {
    if (!ended(d, new RegExp(`^${PREFIX}-(\\d+)-`))) continue;
    fs.rmSync(path.join(os.tmpdir(), d), {recursive: true, force: true});
  }
}

// Each side's link ends on a bridge of the middle namespace; side a's bridge holds the hub's
// tap, side b's the filter's, so each frame crosses hub and filter on its way across.
function build(names) {
  for (const n of Object.values(names)) {
    ip('netns', 'add', n);
    ip('-n', n, 'link', 'set', 'lo', 'up');
  }
  const m = names.m;
  for (const side of ['a', 'b']) {
    const {address, mac} = SIDES[side], other = SIDES[side === 'a' ? 'b' : 'a'];
    ip('-n', m, 'link', 'add', `link-${side}`, 'type', 'veth', 'peer', 'name', 'eth0', 'netns', names[side]);
    ip('-n', m, 'tuntap', 'add', `tap-${side}`, 'mode', 'tap');
    ip('-n', m, 'link', 'add', `bridge-${side}`, 'type', 'bridge');
    for (const d of [`link-${side}`, `tap-${side}`]) ip('-n', m, 'link', 'set', d, 'master', `bridge-${side}`);
    for (const d of [`link-${side}`, `tap-${side}`, `bridge-${side}`]) ip('-n', m, 'link', 'set', d, 'up');
    // No IPv6: its router and neighbour chatter would cross the lossy link beside the test's.
    execFileSync('ip', ['netns', 'exec', names[side], 'sysctl', '-qw', 'net.ipv6.conf.all.disable_ipv6=1']);
    const n = names[side];
    ip('-n', n, 'link', 'set', 'eth0', 'address', mac);
    ip('-n', n, 'addr', 'add', `${address}/24`, 'dev', 'eth0');
    ip('-n', n, 'link', 'set', 'eth0', 'up');
    // A browser offers no address at all on a machine without a default route.
    ip('-n', n, 'route', 'add', 'default', 'via', other.address);
    // A lost ARP request would stall a first packet by a second: the neighbour is known.
    ip('-n', n, 'neigh', 'replace', other.address, 'lladdr', other.mac, 'dev', 'eth0', 'nud', 'permanent');
  }
}

// A child of this process that ends with it however it ends: killed as its parent dies,
// and its stdin a pipe (the hub and the filter end at their console's end of file).
function child(prefix, program, args, logFile, options = {}) {
  const log = fs.openSync(logFile, 'a');
  const p = spawn(prefix[0], [...prefix.slice(1), ...ORPHAN_KILLED, program, ...args],
                  {stdio: ['pipe', log, log], ...options});
  fs.closeSync(log);
  p.ended = new Promise((resolve) => p.on('exit', (code, signal) => resolve(code ?? signal)));
  return p;
}

function percentile(sorted, q) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)] : null;
}

// Round trips (ms, null for lost) in figures: how many, lost, p50, p99, min, max.
function summarize(rtts) {
  const got = rtts.filter((r) => r !== null).sort((x, y) => x - y);
  const round = (v) => (v === null ? null : Math.round(v * 10) / 10);
  return {count: rtts.length, lost: rtts.length - got.length, p50: round(percentile(got, 0.5)),
          p99: round(percentile(got, 0.99)), min: round(got[0] ?? null), max: round(got[got.length - 1] ?? null)};
}

// Resolves once an echo in b answers a probe from a through the filter.
async function startNetPath({delayMs = 40, jitterMs = 0, lossPercent = 2, logDir = null, timeout = 30000} = {}) {
  if (process.getuid && process.getuid() !== 0) throw new Error('a network path of namespaces needs root');
  sweepOrphans();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `${PREFIX}-${process.pid}-`));
  logDir = logDir || dir;
  fs.mkdirSync(logDir, {recursive: true});
  const names = Object.fromEntries(['a', 'b', 'm'].map((n) => [n, `${PREFIX}-${n}-${process.pid}`]));
  const prefix = (side) => ['ip', 'netns', 'exec', names[side]];
  const children = [];
  let stopped = false;
  const removeAll = () => {
    for (const c of children) if (c.exitCode === null && c.signalCode === null) c.kill('SIGKILL');
    for (const n of Object.values(names)) {
      try {
        ip('netns', 'del', n);
      } catch (e) { /* never made, or gone already */ }
    }
    fs.rmSync(dir, {recursive: true, force: true});
  };
  // A test stopped by a signal ends as the signal would end it, through the exit's hooks.
  const onSignal = (signal) => process.exit(128 + os.constants.signals[signal]);
  process.once('exit', removeAll);
  process.once('SIGINT', onSignal);
  process.once('SIGTERM', onSignal);
  const stop = async () => {
    if (stopped) return;
    stopped = true;
    for (const c of children) {
      await stopThenKill(c.ended, () => c.exitCode === null && c.kill('SIGTERM'), () => c.kill('SIGKILL'), 5000);
    }
    removeAll();
    process.removeListener('exit', removeAll);
    process.removeListener('SIGINT', onSignal);
    process.removeListener('SIGTERM', onSignal);
  };
  const net = {
    a: {name: names.a, address: SIDES.a.address}, b: {name: names.b, address: SIDES.b.address},
    delayMs, jitterMs, lossPercent, logDir,
    // The words that run a program in a side's namespace.
    prefix,
    // Starts `program` in a side's namespace, its output to logDir/LOG; ended by stop().
    spawn(side, program, args = [], log = `${path.basename(program)}-${side}.log`, options = {}) {
      const c = child(prefix(side), program, args, path.join(logDir, log), options);
      c.log = path.join(logDir, log);
      children.push(c);
      return c;
    },
    // Resolves to the match of `pattern` in the log of a child spawn() started, once its log
    // says it (a server's "listening on" line); null if the child ended first or `ms` passed.
    async saying(c, pattern, ms = 30000) {
      const match = () => (fs.existsSync(c.log) ? fs.readFileSync(c.log, 'utf8').match(pattern) : null);
      return until(match, (m) => m !== null || c.exitCode !== null || c.signalCode !== null, ms);
    },
    // An executable that runs `program` with its arguments in a side's namespace, for a
    // launcher that takes a program's path (a browser's driver), whose pipes cross over.
    wrapper(side, program) {
      const file = path.join(dir, `${side}-${path.basename(program)}`);
      fs.writeFileSync(file, `#!/bin/sh\nexec ip netns exec ${names[side]} '${program}' "$@"\n`, {mode: 0o755});
      return file;
    },
    // The round trip from a to b and back of `count` UDP probes, one at a time.
    async measure(count = 200, lostMs = 1000) {
      const {stdout} = await execFileAsync(prefix('a')[0], [...prefix('a').slice(1), NODE, PROBE, 'rtt',
                                           SIDES.b.address, String(ECHO_PORT), String(count), String(lostMs)],
                                           {encoding: 'utf8', timeout: count * lostMs + 30000});
      return summarize(JSON.parse(stdout));
    },
    stop,
  };
  try {
    build(names);
    const sock = path.join(dir, 'hub');
    net.spawn('m', 'vde_switch', ['--hub', '--tap', 'tap-a', '--sock', sock], 'hub.log');
    const filter = ['-d', jitterMs ? `${delayMs}+${jitterMs}` : String(delayMs), '-l', String(lossPercent)];
    // The filter speaks to the hub through its control socket: once the hub listens there.
    if (!await until(() => fs.existsSync(path.join(sock, 'ctl')), (there) => there, timeout)) {
      throw new Error(`the hub never listened; logs in ${logDir}`);
    }
    net.spawn('m', 'wirefilter', ['-v', `${sock}:tap://tap-b`, ...filter], 'filter.log');
    net.spawn('b', NODE, [PROBE, 'echo', SIDES.b.address, String(ECHO_PORT)], 'echo.log');
    const up = child(prefix('a'), NODE, [PROBE, 'up', SIDES.b.address, String(ECHO_PORT), String(timeout)],
                     path.join(logDir, 'up.log'));
    if (await up.ended !== 0) throw new Error(`no echo came back through the path; logs in ${logDir}`);
  } catch (e) {
    await stop();
    throw e;
  }
  return net;
}

module.exports = {startNetPath, summarize, ORPHAN_KILLED};
