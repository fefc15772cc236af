// The duel's peer connection, for web_duel.cpp (declared in duel_page.h) and duel_join.js
// (linked with emcc --js-library): one RTCPeerConnection to the friend and its two data
// channels.
//
// Binds: RTCPeerConnection, its two RTCDataChannels (negotiated by id on both sides, so
// neither waits for the other's to be announced: 0 reliable and ordered for the join, starts,
// fresh games and leaving; 1 unordered with no retransmission for the presses, tick by tick),
// its ICE candidates and its connection state.
// Supported: the offer made by one peer and answered by the other, both signed by the caller
// (duel_join.js) before they leave, candidates trickled both ways as they come and held
// until the friend's description is in; each message handed to the WebAssembly at once; a
// failed or closed connection told as the friend lost. Not supported: renegotiation, or a
// second connection at once.

mergeInto(LibraryManager.library, {
  $QuillopPeer: {
    pc: null,
    channels: [],
    waiting: [],      // reliable messages sent before the channel opened (the hello, at once)
    candidates: [],   // the friend's, before its description
    described: false,
    bytesSent: [0, 0],
    bytesReceived: [0, 0],

    // `signal(data)` sends a description or a candidate to the friend; `opened()` runs once
    // both channels are open.
    start: function (iceServers, offerer, signal, opened) {
      var P = QuillopPeer;
      var pc = new RTCPeerConnection({iceServers: iceServers});
      P.pc = pc;
      P.candidates = [];
      P.described = false;
      P.bytesSent = [0, 0];
      P.bytesReceived = [0, 0];
      P.channels = [pc.createDataChannel('duel', {negotiated: true, id: 0, ordered: true}),
                    pc.createDataChannel('ticks', {negotiated: true, id: 1, ordered: false,
                                                   maxRetransmits: 0})];
      var open = 0;
      P.channels.forEach(function (channel, index) {
        channel.binaryType = 'arraybuffer';
        channel.onopen = function () {
          if (index === 0) P.waiting.splice(0).forEach(function (m) { P.put(0, m); });
          if (++open === 2) opened();
        };
        channel.onmessage = function (e) { P.deliver(index, e.data); };
        channel.onclose = function () { if (P.pc === pc) P.lost(); };
      });
      pc.onicecandidate = function (e) {
        if (e.candidate) signal({candidate: e.candidate.toJSON()});
      };
      pc.onconnectionstatechange = function () {
        if (P.pc === pc && (pc.connectionState === 'failed' || pc.connectionState === 'closed')) P.lost();
      };
      if (!offerer) return Promise.resolve();
      return pc.setLocalDescription().then(function () {
        return pc.localDescription;
      });
    },

    // The friend's offer or answer, already checked; resolves to this peer's answer to an offer.
    describe: function (description) {
      var P = QuillopPeer, pc = P.pc;
      return pc.setRemoteDescription(description).then(function () {
        P.described = true;
        P.candidates.splice(0).forEach(function (c) { pc.addIceCandidate(c).catch(function () {}); });
        if (description.type !== 'offer') return null;
        return pc.setLocalDescription().then(function () { return pc.localDescription; });
      });
    },

    candidate: function (candidate) {
      var P = QuillopPeer;
      if (!P.pc) return;
      if (!P.described) P.candidates.push(candidate);
      else P.pc.addIceCandidate(candidate).catch(function () {});
    },

    put: function (index, bytes) {
      var channel = QuillopPeer.channels[index];
      if (!channel || channel.readyState !== 'open') {
        if (index === 0) QuillopPeer.waiting.push(bytes);
        return;
      }
      try {
        channel.send(bytes);
        QuillopPeer.bytesSent[index] += bytes.length;
      } catch (e) {
        // A channel closing under the send: the friend is told lost by its close.
      }
    },

    deliver: function (index, data) {
      if (!(data instanceof ArrayBuffer)) return;
      var bytes = new Uint8Array(data);
      QuillopPeer.bytesReceived[index] += bytes.length;
      var at = _quillop_web_duel_buffer(bytes.length);
      if (!at) return;
      HEAPU8.set(bytes, at);
      _quillop_web_duel_message(index, bytes.length);
    },

    lost: function () {
      if (!QuillopPeer.pc) return;
      _quillop_web_duel_lost();
    },

    close: function () {
      var P = QuillopPeer, pc = P.pc;
      P.pc = null;
      P.channels = [];
      P.waiting = [];
      if (pc) pc.close();
    },
  },

  quillop_duel_send__deps: ['$QuillopPeer'],
  quillop_duel_send: function (channel, at, length) {
    QuillopPeer.put(channel, HEAPU8.slice(at, at + length));
  },
});
