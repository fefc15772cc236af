// The duel's room, for duel_join.js (linked with emcc --js-library): the link's room id and
// key, the relay's join token, and the key that signs each offer and answer.
//
// Binds: location (the link), crypto.getRandomValues, crypto.subtle's HMAC-SHA256 where the
// page is a secure context, the WebAssembly's own HMAC (web_hmac.h) where it is not (plain
// http from another machine of a home network), TextEncoder.
// Supported: a room made here (128 random bits of id, 128 of key) or read from a link
// #room=<32 hex>&key=<32 hex>; the token, hex HMAC-SHA256(key, "quillop join"), all the relay
// sees of the key; a second key, HMAC-SHA256(key, "quillop signal"), whose HMAC of an offer's
// or an answer's type and SDP (which hold the peer's encryption fingerprint) proves it came
// from whoever holds the link. Not supported: a browser without TextEncoder (no duel there).

mergeInto(LibraryManager.library, {
  $QuillopRoom: {
    hex: function (bytes) {
      return Array.prototype.map.call(new Uint8Array(bytes), function (b) {
        return (b < 16 ? '0' : '') + b.toString(16);
      }).join('');
    },

    bytes: function (hex) {
      var out = new Uint8Array(hex.length / 2);
      for (var i = 0; i < out.length; ++i) out[i] = parseInt(hex.substr(2 * i, 2), 16);
      return out;
    },

    make: function () {
      var id = new Uint8Array(16), key = new Uint8Array(16);
      crypto.getRandomValues(id);
      crypto.getRandomValues(key);
      return {room: QuillopRoom.hex(id), key: QuillopRoom.hex(key)};
    },

    // The room of a link, or null for a page opened without one.
    fromLink: function (hash) {
      var m = /^#room=([0-9a-f]{32})&key=([0-9a-f]{32})$/.exec(hash || '');
      return m ? {room: m[1], key: m[2]} : null;
    },

    link: function (room) {
      var url = new URL(location.href);
      url.hash = 'room=' + room.room + '&key=' + room.key;
      return url.href;
    },

    usable: function () {
      return !!(window.crypto && crypto.getRandomValues && window.TextEncoder);
    },

    subtle: function () {
      return !!(window.crypto && crypto.subtle && window.isSecureContext !== false);
    },

    // The WebAssembly's HMAC of `message` under `key` (both bytes), as bytes.
    ownMac: function (key, message) {
      var at = _quillop_web_hmac_buffer(key.length + message.length);
      if (!at) throw new Error('too long to sign');
      HEAPU8.set(key, at);
      HEAPU8.set(message, at + key.length);
      _quillop_web_hmac(key.length, message.length);
      return HEAPU8.slice(at, at + 32);
    },

    // Resolves to the HMAC of `text` under the key bytes `raw`, as bytes.
    mac: function (raw, text) {
      var message = new TextEncoder().encode(text);
      if (!QuillopRoom.subtle()) return Promise.resolve(QuillopRoom.ownMac(raw, message));
      return crypto.subtle.importKey('raw', raw, {name: 'HMAC', hash: 'SHA-256'}, false, ['sign'])
          .then(function (k) { return crypto.subtle.sign('HMAC', k, message); })
          .then(function (mac) { return new Uint8Array(mac); });
    },

    // Resolves to {token, signer}: the relay's token, and the key offers are signed with.
    keys: function (room) {
      var key = QuillopRoom.bytes(room.key);
      return Promise.all([QuillopRoom.mac(key, 'quillop join'),
                          QuillopRoom.mac(key, 'quillop signal')]).then(function (macs) {
        return {token: QuillopRoom.hex(macs[0]), signer: macs[1]};
      });
    },

    sign: function (signer, type, sdp) {
      return QuillopRoom.mac(signer, type + sdp).then(QuillopRoom.hex);
    },

    // Resolves to whether `mac` is the signer's for this type and SDP, compared in full
    // whatever the first difference.
    verify: function (signer, type, sdp, mac) {
      if (typeof mac !== 'string' || !/^[0-9a-f]{64}$/.test(mac)) return Promise.resolve(false);
      return QuillopRoom.sign(signer, type, sdp).then(function (own) {
        var differ = 0;
        for (var i = 0; i < 64; ++i) differ |= own.charCodeAt(i) ^ mac.charCodeAt(i);
        return differ === 0;
      });
    },
  },
});
