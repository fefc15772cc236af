// The duel's panel, for web_duel.cpp (declared in duel_page.h) and duel_join.js (linked with
// emcc --js-library): the "Duel online" choice, the room's link with "Copy link" and "Share",
// whom this page flies, and the connection's state.
//
// Binds: elements of its own in the page's bottom-left corner (made here, so that the page's
// markup stays the game's), navigator.clipboard (or a selected field's copy command where
// there is none), navigator.share where the browser has it, a polite live region of its own
// that says each new line once (the round trip's changes are shown, not said).
// Supported: a finger or a click on the panel is no player's press. Not supported: a page
// opened from disk, or a browser without WebRTC, WebSocket or WebCrypto: no choice is shown.

mergeInto(LibraryManager.library, {
  $QuillopPanel: {
    root: null,
    player: 0,
    words: ['Waiting for your friend', 'Connecting', 'Connected', 'Unstable', ''],
    problems: {
      'relay': 'The duel relay cannot be reached',
      'untrusted': 'This link is not trusted',
      'bad-token': 'This link is not trusted',
      'room-full': 'This duel already has two players',
      'expired': 'This link has expired',
      'busy': 'The duel relay is busy: try again later',
    },

    element: function (tag, id, text) {
      var e = document.createElement(tag);
      if (id) e.id = id;
      if (text) e.textContent = text;
      return e;
    },

    build: function () {
      var P = QuillopPanel, el = P.element;
      var style = el('style');
      style.textContent =
          '#duel{position:absolute;z-index:3;left:8px;bottom:8px;max-width:calc(100% - 16px);' +
          'color:#fff;font:14px/1.3 Arial,"Liberation Sans",Arimo,Helvetica,sans-serif}' +
          '#duel button{min-height:44px;padding:0 10px;margin:2px 4px 2px 0;border:1px solid #fff;' +
          'border-radius:6px;background:rgba(0,0,0,.45);color:#fff;font:bold 14px Arial,sans-serif}' +
          '#duel p{margin:2px 0;padding:2px 6px;background:rgba(0,0,0,.45);border-radius:4px;' +
          'width:fit-content}' +
          '#duel-link{width:22em;max-width:100%;font:12px monospace}' +
          '#duel [hidden]{display:none}' +
          '#duel-said{position:absolute;width:1px;height:1px;margin:-1px;overflow:hidden;' +
          'clip-path:inset(50%)}';
      document.head.appendChild(style);
      var root = el('div', 'duel');
      P.choice = el('button', 'duel-online', 'Duel online');
      P.choice.type = 'button';
      P.room = el('div', 'duel-room');
      P.room.hidden = true;
      P.link = el('input', 'duel-link');
      P.link.readOnly = true;
      P.link.setAttribute('aria-label', 'The duel\'s link');
      P.copy = el('button', 'duel-copy', 'Copy link');
      P.share = el('button', 'duel-share', 'Share');
      P.share.hidden = !navigator.share;
      P.room.append(el('p', null, 'Send this link to your friend:'), P.link, el('br'), P.copy, P.share);
      P.you = el('p', 'duel-you');
      P.you.hidden = true;
      P.line = el('p', 'duel-state');
      P.line.hidden = true;
      P.said = el('p', 'duel-said');
      P.said.setAttribute('role', 'status');
      P.said.setAttribute('aria-live', 'polite');
      root.append(P.choice, P.room, P.you, P.line, P.said);
      // The panel's presses are the panel's: no finger on it flaps a bird.
      ['pointerdown', 'pointerup', 'click'].forEach(function (type) {
        root.addEventListener(type, function (e) { e.stopPropagation(); });
      });
      P.choice.addEventListener('click', P.make);
      P.copy.addEventListener('click', P.copyLink);
      P.share.addEventListener('click', function () {
        navigator.share({title: 'QUILLOP', text: 'A duel of QUILLOP', url: P.link.value})
            .catch(function () {});
        P.refocus();
      });
      // Before the scene in the page's order: Tab from the game leaves the page (a host's
      // next link, in a frame) as it did before the panel; Shift+Tab reaches the panel.
      document.body.insertBefore(root, document.body.firstChild);
      P.root = root;
    },

    refocus: function () {
      var canvas = document.getElementById('scene');
      if (canvas) canvas.focus({preventScroll: true});
    },

    say: function (text) {
      QuillopPanel.said.textContent = text;
    },

    make: function () {
      var P = QuillopPanel, room = QuillopRoom.make();
      P.link.value = QuillopRoom.link(room);
      P.room.hidden = false;
      P.choice.hidden = true;
      P.refocus();
      QuillopJoin.join(room);
    },

    copyLink: function () {
      var P = QuillopPanel, text = P.link.value;
      var copied = function () { P.say('Link copied'); };
      var fallback = function () {
        P.link.select();
        if (document.execCommand('copy')) copied();
      };
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).then(copied, fallback);
      } else {
        fallback();
      }
      P.refocus();
    },

    // The connection's line: state 0 to 4 (duel_page.h), and the friend named once gone.
    state: function (state, roundTrip) {
      var P = QuillopPanel;
      var text = P.words[state];
      if (state === 2) text = 'Connected: ' + roundTrip + ' ms';
      if (state === 4) text = (P.player === 1 ? 'Red' : 'Yellow') + ' left: back to one screen';
      var said = state === 2 ? 'Connected' : text;
      P.line.hidden = false;
      P.line.textContent = text;
      if (P.line.getAttribute('data-state') !== String(state)) {
        P.line.setAttribute('data-state', String(state));
        P.say(said);
      }
      if (state >= 2) P.room.hidden = true;
      if (state === 4) P.ended();
    },

    begun: function (player) {
      var P = QuillopPanel;
      P.player = player;
      P.you.textContent = player === 1 ? 'You: yellow, left' : 'You: red, right';
      P.you.hidden = false;
      P.choice.hidden = true;
      P.say(P.you.textContent);
    },

    ended: function () {
      var P = QuillopPanel;
      P.you.hidden = true;
      P.room.hidden = true;
      P.choice.hidden = false;
    },

    problem: function (reason) {
      var P = QuillopPanel, text = P.problems[reason] || P.problems.relay;
      P.line.hidden = false;
      P.line.textContent = text;
      P.line.setAttribute('data-state', 'problem');
      P.line.setAttribute('data-problem', reason);
      P.say(text);
    },
  },

  quillop_duel_listen__deps: ['$QuillopPanel', '$QuillopJoin'],
  quillop_duel_listen: function () {
    if (location.protocol !== 'http:' && location.protocol !== 'https:') return;
    if (!window.RTCPeerConnection || !window.WebSocket || !QuillopRoom.usable()) return;
    QuillopPanel.build();
    QuillopJoin.listen();
  },

  quillop_duel_show__deps: ['$QuillopPanel'],
  quillop_duel_show: function (state, roundTrip, player) {
    if (!QuillopPanel.root) return;
    if (player !== QuillopPanel.player) QuillopPanel.begun(player);
    QuillopPanel.state(state, roundTrip);
  },
});
