// The network path the duel's tests play over, checked on its own: two namespaces joined
// through a filter that delays each way by 40 ms and drops 2 % of frames, a Chromium in
// each, and a WebRTC data channel between their pages, first straight across and then
// relayed by a TURN server of the test's own with relayed candidates alone. Each round
// trip must show the path's delay (so the traffic took the path), and each link carry its
// probes. Group netpath for e2e.js; its figures and logs stay in the group's folder. Needs
// root, for the namespaces.
'use strict';
const fs = require('fs');

const {startNetPath, summarize} = require('./support/net_path.js');
const {launchIn} = require('./support/net_browser.js');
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
  if (reliable) t.check(figures.lost === 0, `${what}: ${figures.lost} of ${figures.count} probes lost on a reliable channel`);
  else t.check(figures.lost <= MOST_LOST * figures.count, `${what}: ${figures.lost} of ${figures.count} probes lost`);
}

// A connection between a page in each namespace, over `config`, its chosen candidates
// and the round trips of both its channels.
async function channelTrips(browsers, config) {
  const pages = await Promise.all(browsers.map((b) => b.newPage()));
  try {
    const chosen = await connectPages(pages[0], pages[1], config);
    const ordered = summarize(await roundTrips(pages[0], 'ordered', PROBES, 5000));
    const unordered = summarize(await roundTrips(pages[0], 'unordered', PROBES));
    return {chosen, ordered, unordered};
  } finally {
    await Promise.all(pages.map(closeConnection));
    await Promise.all(pages.map((p) => p.close()));
  }
}

async function netpath(t) {
  const logDir = t.file('logs');
  const net = await startNetPath({...PATH, logDir});
  let browsers = [], turn = null;
  const figures = {path: PATH};
  try {
    figures.udp = await net.measure(200);
    checkTrips(t, 'UDP through the path', figures.udp);

    browsers = await Promise.all(['a', 'b'].map((side) => launchIn(net, side)));
    figures.direct = await channelTrips(browsers, {});
    const {local, remote} = figures.direct.chosen;
    t.check(local.type !== 'relay' && remote.type !== 'relay',
            `straight across: the connection chose ${local.type} to ${remote.type}`);
    checkTrips(t, 'straight across, ordered', figures.direct.ordered, {reliable: true});
    checkTrips(t, 'straight across, unordered', figures.direct.unordered);

    turn = await startTurnServer({net, side: 'a', logFile: `${logDir}/turnserver.log`});
    figures.relayed = await channelTrips(browsers, {iceServers: turn.iceServers, iceTransportPolicy: 'relay'});
    const relayed = figures.relayed.chosen;
    t.check(relayed.local.type === 'relay' && relayed.remote.type === 'relay' &&
            relayed.local.address === turn.address,
            `relayed: the connection chose ${JSON.stringify(relayed)}, not the TURN server's relays`);
    checkTrips(t, 'relayed, ordered', figures.relayed.ordered, {reliable: true});
    checkTrips(t, 'relayed, unordered', figures.relayed.unordered);
  } finally {
    fs.writeFileSync(t.file('figures.json'), JSON.stringify(figures, null, 2) + '\n');
    console.log(`     netpath figures: ${JSON.stringify(figures)}`);
    await Promise.all(browsers.map((b) => b.close()));
    if (turn) await turn.stop();
    await net.stop();
  }
}

module.exports = {netpath};
