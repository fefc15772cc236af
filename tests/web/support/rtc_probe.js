// Two pages joined by a WebRTC connection the test itself signals (each page's whole
// description, candidates and all, handed over by page.evaluate: no relay), with two data
// channels, "ordered" (reliable, in order) and "unordered" (no retransmits), that the
// answering page echoes; and the round trips of probes over either, one at a time, with
// the candidates the connection chose. For a check that a path carries WebRTC, not the duel.
'use strict';

// Resolves once both channels are open, to what the connection chose:
// {local, remote} candidate types ('host', 'srflx', 'prflx', 'relay') and addresses.
async function connectPages(offering, answering, config = {}, timeout = 60000) {
  const offer = await offering.evaluate(async (config) => {
    const pc = new RTCPeerConnection(config);
    const channels = {ordered: pc.createDataChannel('ordered'),
                      unordered: pc.createDataChannel('unordered', {ordered: false, maxRetransmits: 0})};
    window.rtcProbe = {pc, channels};
    await pc.setLocalDescription();
    await gathered(pc);
    return pc.localDescription.toJSON();

    function gathered(pc) {
      return new Promise((resolve) => {
        const check = () => pc.iceGatheringState === 'complete' && resolve();
        pc.addEventListener('icegatheringstatechange', check);
        check();
      });
    }
  }, config);
  const answer = await answering.evaluate(async ([config, offer]) => {
    const pc = new RTCPeerConnection(config);
    pc.addEventListener('datachannel', ({channel}) => {
      channel.addEventListener('message', ({data}) => channel.send(data));
    });
    window.rtcProbe = {pc};
    await pc.setRemoteDescription(offer);
    await pc.setLocalDescription();
    await new Promise((resolve) => {
      const check = () => pc.iceGatheringState === 'complete' && resolve();
      pc.addEventListener('icegatheringstatechange', check);
      check();
    });
    return pc.localDescription.toJSON();
  }, [config, offer]);
  return offering.evaluate(async ([answer, timeout]) => {
    const {pc, channels} = window.rtcProbe;
    await pc.setRemoteDescription(answer);
    const open = (c) => new Promise((resolve, reject) => {
      if (c.readyState === 'open') return resolve();
      c.addEventListener('open', resolve);
      c.addEventListener('close', () => reject(new Error(`channel ${c.label} closed`)));
    });
    let timer;
    await Promise.race([
      Promise.all(Object.values(channels).map(open)),
      new Promise((resolve, reject) => timer = setTimeout(
          () => reject(new Error(`no channel opened; ICE ${pc.iceConnectionState}`)), timeout)),
    ]);
    clearTimeout(timer);
    const stats = [...(await pc.getStats()).values()];
    const byId = (id) => stats.find((s) => s.id === id);
    const transport = stats.find((s) => s.type === 'transport');
    const pair = byId(transport.selectedCandidatePairId);
    const side = (c) => ({type: c.candidateType, address: c.address, port: c.port, protocol: c.protocol});
    return {local: side(byId(pair.localCandidateId)), remote: side(byId(pair.remoteCandidateId))};
  }, [answer, timeout]);
}

// The round trips (ms, null for one unanswered in lostMs) of `count` probes on the
// offering page's channel `label`, each sent once its predecessor came back or was given up.
function roundTrips(offering, label, count = 100, lostMs = 1000) {
  return offering.evaluate(async ([label, count, lostMs]) => {
    const channel = window.rtcProbe.channels[label];
    const rtts = [];
    for (let i = 0; i < count; ++i) {
      const sent = performance.now();
      rtts.push(await new Promise((resolve) => {
        const timer = setTimeout(() => done(null), lostMs);
        const heard = ({data}) => data === `probe ${i}` && done(performance.now() - sent);
        function done(rtt) {
          clearTimeout(timer);
          channel.removeEventListener('message', heard);
          resolve(rtt);
        }
        channel.addEventListener('message', heard);
        channel.send(`probe ${i}`);
      }));
    }
    return rtts;
  }, [label, count, lostMs]);
}

// Ends the page's connection.
const closeConnection = (page) => page.evaluate(() => window.rtcProbe && window.rtcProbe.pc.close());

module.exports = {connectPages, roundTrips, closeConnection};
