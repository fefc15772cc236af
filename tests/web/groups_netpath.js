// The network path the duel's tests play over, checked on its own: two namespaces joined
// through a filter that delays each way by 40 ms and drops 2 % of frames, a Chromium in
// each, and a WebRTC data channel between their pages, first straight across and then
// relayed by a TURN server of the test's own with relayed candidates alone; then relayed
// on loopback between two pages of one browser. Each round trip must show the path's delay
// (so the traffic took the path), and each link carry its probes. Group netpath for
// e2e.js; its figures and logs stay in the group's folder. Needs root, for the namespaces.
'use strict';
const fs = require('fs');

const {startNetPath, summarize} = require('./support/net_path.js');
const {launchIn, relayOnly} = require('./support/net_browser.js');
const {connectPages, roundTrips, closeConnection} = require('./support/rtc_probe.js');
const {startTurnServer} = require('./support/turn_server.js');

const PATH = {delayMs: 40, lossPercent: 2};
const PROBES = 100;
// A probe crosses the filter twice; at 2 % each way about 4 % are lost. Far more than that
// is a path that drops more than it was told to.
const MOST_LOST = 0.15;

// Holds a link's round trips to the path: at least its delay both ways, and (where
// nothing is retransmitted) no more lost than the loss explains.
function checkTrips(t, what, figures, {reliable = false} = {}) {
  const least = 2 * PATH.delayMs;
  t.check(figures.p50 !== null && figures.p50 >= least,
          `${what}: round trip p50 ${figures.p50} ms, under the path's ${least} ms: it did not take the path`);
  const lost = `${what}: ${figures.lost} of ${figures.count} probes lost`;
  if (reliable) t.check(figures.lost === 0, `${lost} on a reliable channel`);
  else t.check(figures.lost <= MOST_LOST * figures.count, lost);
}

// A connection between a page in each of two browsers (or both in one), in contexts
// readied by `ready`, over `config`: its chosen candidates and the round trips of both its
// channels.
async function channelTrips(browsers, {config = {}, ready = async () => {}, probes = PROBES} = {}) {
  const contexts = await Promise.all(browsers.map((b) => b.newContext()));
  try {
    await Promise.all(contexts.map(ready));
    const pages = await Promise.all(contexts.map((c) => c.newPage()));
    const chosen = await connectPages(pages[0], pages[1], config);
    const ordered = summarize(await roundTrips(pages[0], 'ordered', probes, 5000));
    const unordered = summarize(await roundTrips(pages[0], 'unordered', probes));
    await Promise.all(pages.map(closeConnection));
    return {chosen, ordered, unordered};
  } finally {
    await Promise.all(contexts.map((c) => c.close()));
  }
}

const relayedBy = (turn, chosen) => chosen.local.type === 'relay' && chosen.remote.type === 'relay' &&
                                    chosen.local.address === turn.address;

async function netpath(t) {
  const logDir = t.file('logs');
  const net = await startNetPath({...PATH, logDir});
  let browsers = [], turn = null;
  const figures = {path: PATH};
  try {
    figures.udp = await net.measure(200);
    checkTrips(t, 'UDP through the path', figures.udp);

    browsers = await Promise.all(['a', 'b'].map((side) => launchIn(net, side)));
    figures.direct = await channelTrips(browsers);
    const {local, remote} = figures.direct.chosen;
    t.check(local.type !== 'relay' && remote.type !== 'relay',
            `straight across: the connection chose ${local.type} to ${remote.type}`);
    checkTrips(t, 'straight across, ordered', figures.direct.ordered, {reliable: true});
    checkTrips(t, 'straight across, unordered', figures.direct.unordered);

    // Relayed: the pages ask for nothing; relayOnly() makes their connections relayed.
    turn = await startTurnServer({net, side: 'a', logFile: `${logDir}/turnserver.log`});
    figures.relayed = await channelTrips(browsers, {ready: (c) => relayOnly(c, turn.iceServers)});
    t.check(relayedBy(turn, figures.relayed.chosen),
            `relayed: the connection chose ${JSON.stringify(figures.relayed.chosen)}, not the TURN relays`);
    checkTrips(t, 'relayed, ordered', figures.relayed.ordered, {reliable: true});
    checkTrips(t, 'relayed, unordered', figures.relayed.unordered);
    await turn.stop();
    turn = null;

    // Two pages of the suite's own browser, relayed by a TURN server on this machine's
    // loopback: no delay to show, but every probe of the reliable channel comes back.
    turn = await startTurnServer({logFile: `${logDir}/turnserver-loopback.log`});
    figures.loopback = await channelTrips([t.browser, t.browser], {
      config: {iceServers: turn.iceServers, iceTransportPolicy: 'relay'}, probes: 20});
    t.check(relayedBy(turn, figures.loopback.chosen),
            `relayed on loopback: the connection chose ${JSON.stringify(figures.loopback.chosen)}`);
    t.check(figures.loopback.ordered.lost === 0,
            `relayed on loopback: ${figures.loopback.ordered.lost} probes lost`);
  } finally {
    fs.writeFileSync(t.file('figures.json'), JSON.stringify(figures, null, 2) + '\n');
    console.log(`     netpath figures: ${JSON.stringify(figures)}`);
    await Promise.all(browsers.map((b) => b.close()));
    if (turn) await turn.stop();
    await net.stop();
  }
}

module.exports = {netpath};
