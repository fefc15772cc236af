// The duel's join, for web_duel.cpp (declared in duel_page.h) and duel_panel.js (linked with
// emcc --js-library): the steps from a room to two open data channels.
//
// Binds: the page's pagehide (the friend is told), and through duel_room.js, duel_signal.js
// and duel_peer.js the link's keys, the relay and the peer connection.
// Does: the room's opener is told by the relay when the friend comes (peer-joined): it is
// player 1 and makes the offer; the one whose join finds the opener there (joined, 2) is
// player 2 and answers. The peer connection takes relay.json's ICE servers, then those the
// relay's joined answer names (its TURN credential made for this join). Each offer and
// answer carries its HMAC under the link's signal key; one whose HMAC fails is dropped and
// the panel says the link is not trusted. The relay's socket stays open through the duel
// (it touches no game), closed when the duel ends.
// Not supported: a third peer (the relay refuses it), a join again after the friend left
// without a fresh "Duel online" or a reload of the link.

mergeInto(LibraryManager.library, {
  $QuillopJoin__deps: ['$QuillopRoom', '$QuillopSignal', '$QuillopPeer', '$QuillopPanel'],
  $QuillopJoin: {
    room: null,
    keys: null,
    ice: [],
    relayIce: [],  // the relay's own STUN and TURN servers, with this join's credential
    player: 0,
    connected: false,
    trusted: true,

    join: function (room) {
      var J = QuillopJoin;
      J.room = room;
      J.relayIce = [];
      J.player = 0;
      J.connected = false;
      J.trusted = true;
      QuillopPanel.state(0);
      QuillopRoom.keys(room).then(function (keys) {
        J.keys = keys;
        return QuillopSignal.open(room.room, keys.token, J.message, J.closed);
      }).then(function (ice) {
        J.ice = ice;
      }).catch(function () {
        QuillopPanel.problem('relay');
      });
    },

    message: function (m) {
      var J = QuillopJoin;
      if (m.type === 'joined' && Array.isArray(m.iceServers)) J.relayIce = m.iceServers;
      if (m.type === 'joined' && m.peers === 2) J.begin(2);
      else if (m.type === 'peer-joined') J.begin(1);
      else if (m.type === 'signal' && m.data) J.signal(m.data);
      else if (m.type === 'peer-left' && J.player && !J.connected) _quillop_web_duel_lost();
      else if (m.type === 'error') QuillopPanel.problem(m.reason);
    },

    closed: function () {
      if (!QuillopJoin.connected) QuillopPanel.problem('relay');
    },

    begin: function (player) {
      var J = QuillopJoin;
      if (J.player) return;
      J.player = player;
      QuillopPanel.begun(player);
      _quillop_web_duel_begin(player);
      QuillopPeer.start(J.ice.concat(J.relayIce), player === 1, QuillopSignal.send, function () {
        J.connected = true;
      }).then(function (offer) {
        if (offer) J.describe(offer);
      });
    },

    describe: function (description) {
      QuillopRoom.sign(QuillopJoin.keys.signer, description.type, description.sdp).then(function (mac) {
        QuillopSignal.send({type: description.type, sdp: description.sdp, mac: mac});
      });
    },

    signal: function (data) {
      var J = QuillopJoin;
      if (data.candidate && typeof data.candidate === 'object') {
        QuillopPeer.candidate(data.candidate);
        return;
      }
      // Player 2 takes an offer, player 1 an answer; nothing else is a description.
      var wanted = J.player === 2 ? 'offer' : J.player === 1 ? 'answer' : '';
      if (data.type !== wanted || typeof data.sdp !== 'string') return;
      QuillopRoom.verify(J.keys.signer, data.type, data.sdp, data.mac).then(function (ok) {
        if (!ok) {
          J.trusted = false;
          QuillopPanel.problem('untrusted');
          return null;
        }
        return QuillopPeer.describe({type: data.type, sdp: data.sdp});
      }).then(function (answer) {
        if (answer) J.describe(answer);
      }).catch(function () {
        QuillopPanel.problem('relay');
      });
    },

    listen: function () {
      window.addEventListener('pagehide', function () { _quillop_web_duel_leave(); });
      var room = QuillopRoom.fromLink(location.hash);
      if (room) QuillopJoin.join(room);
    },
  },

  quillop_duel_close__deps: ['$QuillopJoin'],
  quillop_duel_close: function () {
    QuillopPeer.close();
    QuillopSignal.close();
    QuillopJoin.player = 0;
  },
});
