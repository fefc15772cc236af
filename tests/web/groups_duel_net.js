// The duel by a link over a real network path, group duel-net for e2e.js: two namespaces
// joined through a filter that delays each way by 40 ms and drops 2 % of frames
// (net_path.js), the relay in side a on its address serving the page there, a Chromium in
// each side. Twice: first straight across, then with relayed candidates alone through a
// TURN server of the test's own in side a, which takes the credentials the relay makes for
// each join under the secret they share. Each time the host makes the room, the guest opens
// its link, both say they are connected with a round trip no shorter than the path's, a
// round by keys ends on the same GAME OVER on both screens, and a fresh game starts on both.
// Every wait is for a state the pages report (groups_duel.js). Needs root, for the namespaces.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');

const {recordStates, panel, all, join, round, freshGame, pressToMove, SCREEN} =
    require('./groups_duel.js');
const {startNetPath} = require('./support/net_path.js');
const {launchIn, relayOnly} = require('./support/net_browser.js');
const {startTurnServer} = require('./support/turn_server.js');

const PATH = {delayMs: 40, lossPercent: 2};
const PORTS = {direct: 8000, relayed: 8001};  // a relay for each run, both in side a

// The relay in side a on `port` of its address, serving the page's folder there and taking
// pages of that origin alone; resolves to its page's address once it listens.
async function relayIn(t, net, port, log, more = []) {
  const origin = `http://${net.a.address}:${port}`;
  const args = ['--listen', `${net.a.address}:${port}`, '--static', path.resolve(t.options.dist),
                '--allow-origin', origin, ...more];
  const relay = net.spawn('a', t.options.relay, args, log);
  const listening = await net.saying(relay, /listening on (\S+)/);
  if (!listening) throw new Error(`the relay in side a never listened; its log: ${relay.log}`);
  return `http://${listening[1]}/`;
}

// Opens pages in a browser's context, recording what each one throws or logs as an error.
function opener(context) {
  return {open: async (url, before = null) => {
    const page = await context.newPage();
    if (before) await page.addInitScript(before);
    const game = {page, errors: []};
    page.on('pageerror', (e) => game.errors.push(e.message));
    page.on('console', (m) => m.type() === 'error' && game.errors.push(m.text()));
    await page.goto(url);
    return game;
  }};
}

// The candidates the page's peer connection chose: each side's type and address.
const chosenPair = (page) => page.evaluate(async () => {
  const stats = [...(await QuillopPeer.pc.getStats()).values()];
  const byId = (id) => stats.find((s) => s.id === id);
  const transport = stats.find((s) => s.type === 'transport');
  const pair = transport && byId(transport.selectedCandidatePairId);
  if (!pair) return null;
  const side = (c) => ({type: c.candidateType, address: c.address, protocol: c.protocol});
  return {local: side(byId(pair.localCandidateId)), remote: side(byId(pair.remoteCandidateId))};
});

const shownMs = (line) => Number((/(\d+) ms$/.exec(line) || [])[1]);

// One duel between a page in each browser, from the room's link to a fresh game after a
// round; `relayed` forces relayed candidates alone. Resolves to its figures.
async function duelOver(t, browsers, url, {relayed = false, turn = null} = {}) {
  const what = relayed ? 'relayed' : 'straight across';
  const contexts =
      await Promise.all(browsers.map((b) => b.newContext({viewport: SCREEN, screen: SCREEN})));
  const figures = {};
  try {
    for (const c of contexts) {
      await c.addInitScript(recordStates);
      if (relayed) await relayOnly(c);
    }
    const host = await opener(contexts[0]).open(url + 'index.html');
    const {guest, joinMs} = await join(t, host, opener(contexts[1]));
    figures.joinToConnectedMs = joinMs;
    const pages = [host.page, guest.page];
    // Relayed, the pages have no ICE servers but those the relay's joined answer names
    // (relay.json names none): without them no connection is made at all.
    const joined = await Promise.all(pages.map(panel));
    if (!joined.every((p) => p.state === '2')) throw new Error(`${what}: never connected`);
    // The line shows 0 ms until the duel's heartbeat has measured a round trip.
    const shown = await all(t, pages, (p) => p.state === '2' && shownMs(p.line) > 0,
                            `${what}: no round trip shown`);
    figures.roundTripShownMs = shown.map((p) => shownMs(p.line));
    t.check(figures.roundTripShownMs.every((ms) => ms >= 2 * PATH.delayMs),
            `${what}: round trips shown ${figures.roundTripShownMs} ms, under the path's ` +
            `${2 * PATH.delayMs} ms`);
    figures.chosen = await Promise.all(pages.map(chosenPair));
    const types = figures.chosen.map((c) => c && [c.local.type, c.remote.type]);
    if (relayed) {
      const relayedByTurn = (c) => c && c.local.type === 'relay' && c.remote.type === 'relay' &&
                                   c.local.address === turn.address;
      t.check(figures.chosen.every(relayedByTurn),
              `${what}: the pages chose ${JSON.stringify(figures.chosen)}, not the TURN relays`);
    } else {
      t.check(types.every((p) => p && !p.includes('relay')),
              `${what}: the pages chose ${JSON.stringify(types)}`);
    }
    // A page's first key asks for full-screen and starts the sound: a key the duel ignores.
    await host.page.keyboard.press('a');
    let pressMs = null;
    const start = () => guest.page.keyboard.press('ArrowUp');
    const flap = async () => { pressMs = await pressToMove(host.page, 'ArrowUp'); };
    figures.result = await round(t, pages, {start, flap}, what);
    figures.pressToMoveMs = pressMs;
    t.check(pressMs !== null, `${what}: the host's press never moved its bird`);
    await freshGame(t, pages, () => guest.page.keyboard.press('Space'), `${what}, Space`);
    const after = await Promise.all(pages.map(panel));
    figures.roundTripShownAfterMs = after.map((p) => shownMs(p.line));
    for (const g of [host, guest]) {
      for (const e of g.errors) t.check(false, `${what}: the page threw or logged: ${e}`);
    }
  } finally {
    await Promise.all(contexts.map((c) => c.close()));
  }
  return figures;
}

async function duelNet(t) {
  const logDir = t.file('logs');
  const net = await startNetPath({...PATH, logDir});
  // The secret coturn and the relay share, in a folder named as net_path.js sweeps its own.
  const secretDir = fs.mkdtempSync(path.join(os.tmpdir(), `quillop-net-${process.pid}-secret-`));
  const removeSecret = () => fs.rmSync(secretDir, {recursive: true, force: true});
  process.once('exit', removeSecret);  // a test stopped by a signal exits through the hooks
  let browsers = [], turn = null;
  const figures = {path: PATH};
  try {
    const origins = Object.values(PORTS).map((port) => `http://${net.a.address}:${port}`);
    // Served from a side's address, the page is a secure context only where named so.
    const launch = (side) => launchIn(net, side, {secureOrigins: origins});
    browsers = await Promise.all(['a', 'b'].map(launch));
    const direct = await relayIn(t, net, PORTS.direct, 'relay-direct.log');
    figures.direct = await duelOver(t, browsers, direct);

    const secret = crypto.randomBytes(32).toString('hex');
    const secretFile = path.join(secretDir, 'turn-secret');
    fs.writeFileSync(secretFile, secret, {mode: 0o600});
    const logFile = path.join(logDir, 'turnserver.log');
    turn = await startTurnServer({net, side: 'a', logFile, secret});
    const relayed = await relayIn(t, net, PORTS.relayed, 'relay-turn.log', [
      ...turn.urls.flatMap((u) => ['--turn-url', u]), '--turn-secret-file', secretFile]);
    figures.relayed = await duelOver(t, browsers, relayed, {relayed: true, turn});
  } finally {
    fs.writeFileSync(t.file('figures.json'), JSON.stringify(figures, null, 1) + '\n');
    console.log(`     duel-net figures: ${JSON.stringify(figures)}`);
    await Promise.all(browsers.map((b) => b.close()));
    if (turn) await turn.stop();
    await net.stop();
    process.removeListener('exit', removeSecret);
    removeSecret();
  }
}

module.exports = {'duel-net': duelNet};
