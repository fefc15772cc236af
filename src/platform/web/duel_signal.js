// The duel's signalling, for duel_join.js (linked with emcc --js-library): the relay's
// WebSocket, found through relay.json beside the page.
//
// Binds: fetch (relay.json, never cached), WebSocket, JSON.
// Supported: the relay named in relay.json resolved against the page's own address (http
// made ws, https wss), its ICE servers handed on; the join, then signals both ways; every
// message of the relay's handed to `onMessage`, the socket's end to `onClose`. Not
// supported: a page opened from disk (there is no relay.json to fetch), a reconnect after the
// socket closes (the panel says so; a fresh "Duel online" or a reload joins again).

mergeInto(LibraryManager.library, {
  $QuillopSignal: {
    socket: null,

    // Resolves to the ICE servers once the socket is open and the join sent.
    open: function (room, token, onMessage, onClose) {
      return fetch('relay.json', {cache: 'no-store'}).then(function (r) {
        if (!r.ok) throw new Error('relay.json: ' + r.status);
        return r.json();
      }).then(function (config) {
        var url = new URL(config.relay || 'relay', location.href);
        url.protocol = url.protocol === 'https:' ? 'wss:' : 'ws:';
        url.hash = '';
        return new Promise(function (resolve, reject) {
          var socket = new WebSocket(url.href);
          QuillopSignal.socket = socket;
          socket.onopen = function () {
            socket.send(JSON.stringify({type: 'join', room: room, token: token}));
            resolve(Array.isArray(config.iceServers) ? config.iceServers : []);
          };
          socket.onerror = function () { reject(new Error('no relay')); };
          socket.onmessage = function (e) {
            var message;
            try { message = JSON.parse(e.data); } catch (err) { return; }
            if (message && typeof message === 'object') onMessage(message);
          };
          socket.onclose = function () {
            if (QuillopSignal.socket !== socket) return;
            QuillopSignal.socket = null;
            onClose();
          };
        });
      });
    },

    send: function (data) {
      var socket = QuillopSignal.socket;
      if (socket && socket.readyState === 1) socket.send(JSON.stringify({type: 'signal', data: data}));
    },

    // Ends the socket without telling onClose.
    close: function () {
      var socket = QuillopSignal.socket;
      QuillopSignal.socket = null;
      if (socket) socket.close();
    },
  },
});
