// A UDP probe for a test's own network path, run as a program inside a network namespace
// (ip netns exec NAME node udp_probe.js ...): an echo that sends every datagram back, the
// round trips of a bounded number of probes through it, one at a time, and waits until
// something answers, an echo or a STUN server's binding request. IPv4 only; it never
// sends to any address but the one it is given.
//
//   node udp_probe.js echo ADDRESS PORT           says "udp_probe: echoing on ADDRESS:PORT"
//   node udp_probe.js rtt ADDRESS PORT COUNT [LOST_MS]   prints the round trips in ms as JSON,
//                                                  null for a probe unanswered in LOST_MS
//   node udp_probe.js up ADDRESS PORT DEADLINE_MS  exits 0 at the echo's first answer
//   node udp_probe.js stun ADDRESS PORT DEADLINE_MS  exits 0 at a binding success response
'use strict';
const crypto = require('crypto');
const dgram = require('dgram');

const RESEND_MS = 100;  // how often a waiting probe asks again: a lost probe is asked anew

function echo(address, port) {
  const socket = dgram.createSocket('udp4');
  socket.on('message', (m, from) => socket.send(m, from.port, from.address));
  socket.bind(port, address, () => console.log(`udp_probe: echoing on ${address}:${port}`));
}

// Probes one after another, each sent once its predecessor came back or was given up.
function rtt(address, port, count, lostMs) {
  const socket = dgram.createSocket('udp4');
  const rtts = [];
  let sentAt = 0n, timer = null;
  const next = () => {
    if (rtts.length === count) {
      console.log(JSON.stringify(rtts));
      socket.close();
      return;
    }
    sentAt = process.hrtime.bigint();
    socket.send(`probe ${rtts.length}`, port, address);
    timer = setTimeout(() => {
      rtts.push(null);
      next();
    }, lostMs);
  };
  socket.on('message', (m) => {
    if (m.toString() !== `probe ${rtts.length}`) return;  // a late answer to one given up
    clearTimeout(timer);
    rtts.push(Number(process.hrtime.bigint() - sentAt) / 1e6);
    next();
  });
  socket.bind(0, next);
}

// Sends `request` every RESEND_MS until `answers` holds for a reply, or the deadline.
function waitFor(address, port, deadlineMs, request, answers) {
  const socket = dgram.createSocket('udp4');
  const again = setInterval(() => socket.send(request, port, address), RESEND_MS);
  setTimeout(() => process.exit(1), deadlineMs);
  socket.on('message', (m) => {
    if (!answers(m)) return;
    clearInterval(again);
    process.exit(0);
  });
  socket.bind(0, () => socket.send(request, port, address));
}

// A STUN binding request: its type, no attributes, the magic cookie and a transaction id.
function bindingRequest() {
  const id = crypto.randomBytes(12);
  const m = Buffer.alloc(20);
  m.writeUInt16BE(0x0001, 0);
  m.writeUInt32BE(0x2112a442, 4);
  id.copy(m, 8);
  return {m, answers: (r) => r.length >= 20 && r.readUInt16BE(0) === 0x0101 && r.subarray(8, 20).equals(id)};
}

function main([mode, address, port, ...rest]) {
  port = Number(port);
  if (mode === 'echo') return echo(address, port);
  if (mode === 'rtt') return rtt(address, port, Number(rest[0]), Number(rest[1] || 1000));
  if (mode === 'up') return waitFor(address, port, Number(rest[0]), 'up', (m) => m.toString() === 'up');
  if (mode === 'stun') {
    const {m, answers} = bindingRequest();
    return waitFor(address, port, Number(rest[0]), m, answers);
  }
  console.error('usage: udp_probe.js echo|rtt|up|stun ADDRESS PORT [COUNT|DEADLINE_MS]');
  process.exit(2);
}

main(process.argv.slice(2));
