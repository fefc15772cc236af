// The duel by a link end to end, groups for e2e.js: two browsers on one machine joined
// through quillop-relay (the debug build's, serving the page's folder on its own origin as
// play-web.sh runs it), each flying its own bird. duel: two Chromiums, a round by keys and one
// by touch, a fresh game, one page frozen (the other says unstable, then left) and one closed;
// a relay that alters an offer (the page says the link is not trusted); a page without
// WebCrypto's digests joining one with them. duel-firefox: a
// Chromium and a Firefox, a round by keys, a fresh game, one leaving.
//
// Every wait is for a state the pages report: the panel's connection line (#duel-state and
// its data-state: 0 waiting, 1 connecting, 2 connected, 3 unstable, 4 left), whom each flies
// (#duel-you), the scene's words in the live region (#scene-words) and the birds' pixels.
'use strict';
const {chromium} = require('playwright-core');

const {launchFirefox} = require('./support/firefox.js');
const {startRelay} = require('./support/relay.js');
const {sceneOf, birdTops} = require('./support/scene.js');
const {until} = require('./support/wait.js');

const CHROMIUM = process.env.QUILLOP_CHROMIUM || '/usr/bin/chromium';
const SCREEN = {width: 1280, height: 720};
const DEADLINE = 30000;  // a busy machine's bound on any one state; never a wait in itself
const LINK = /^http:\/\/\d+\.\d+\.\d+\.\d+:\d+\/index\.html#room=[0-9a-f]{32}&key=[0-9a-f]{32}$/;

// Each change of the connection line, with the page's clock: for the figures.
function recordStates() {
  window.quillopStates = [];
  new MutationObserver((changes) => {
    for (const c of changes) {
      if (c.target.id === 'duel-state') window.quillopStates.push([c.target.dataset.state, performance.now()]);
    }
  }).observe(document, {subtree: true, attributes: true, attributeFilter: ['data-state']});
}

// Chromium on its own, for each peer: a browser of its own, as two devices are. Its host
// candidates are given as addresses, not as names to be found by multicast DNS, which a
// machine without multicast would never resolve.
async function chromiumPeer(touch = false) {
  const browser = await chromium.launch({
    executablePath: CHROMIUM, headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync',
           '--disable-features=WebRtcHideLocalIpsWithMdns'],
  });
  const context = await browser.newContext({viewport: SCREEN, screen: SCREEN, hasTouch: touch});
  await context.addInitScript(recordStates);
  const open = async (url, before = null) => {
    const page = await context.newPage();
    if (before) await page.addInitScript(before);
    const game = {page, errors: [], console: []};
    page.on('pageerror', (e) => game.errors.push(e.message));
    page.on('console', (m) => game.console.push({type: m.type(), text: m.text()}));
    await page.goto(url);
    return game;
  };
  return {open, close: () => browser.close(), freeze: async (page) => {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Debugger.enable');
    await cdp.send('Debugger.pause');
  }};
}

async function firefoxPeer(t) {
  const firefox = await launchFirefox(t.file('pulseaudio.log'), SCREEN);
  const open = async (url) => {
    const page = await firefox.browser.newPage();
    const game = {page, errors: [], console: []};
    page.on('pageerror', (e) => game.errors.push(e.message || String(e)));
    await page.evaluateOnNewDocument(recordStates);
    await page.goto(url);
    return game;
  };
  return {open, close: () => firefox.close()};
}

// A page that is no secure context (plain http from another machine): no WebCrypto digests.
function noSubtle() {
  Object.defineProperty(Crypto.prototype, 'subtle', {get: () => undefined});
}

// What a page reports of its duel.
const panel = (page) => page.evaluate(() => {
  const line = document.getElementById('duel-state'), you = document.getElementById('duel-you');
  const words = document.getElementById('scene-words'), said = document.getElementById('duel-said');
  return {state: line && !line.hidden ? line.dataset.state : null, line: line ? line.textContent : '',
          problem: line ? line.dataset.problem || '' : '', you: you && !you.hidden ? you.textContent : '',
          said: said ? said.textContent : '', words: words ? words.textContent : ''};
});

// Waits until `done` holds for every page's panel; checks it did.
async function all(t, pages, done, what, ms = DEADLINE) {
  const seen = await Promise.all(pages.map((p) => until(() => panel(p), done, ms)));
  t.check(seen.every(done), `${what}: ${JSON.stringify(seen.map((s) => [s.state, s.line, s.words]))}`);
  return seen;
}

const RESULT = /P1: \d+ +P2: \d+\n(?:[^\n]*\n)*?(?:Player [12] Wins!|Tie!)/;
const over = (p) => /GAME OVER/.test(p.words) && RESULT.test(p.words);
const waitingForStart = (p) => /to START/.test(p.words) && !/GAME OVER/.test(p.words);
const playing = (p) => /P1: \d+/.test(p.words) && !/to START|GAME OVER/.test(p.words);

// Makes a room on `host`, opens its link on `guest`; both connected, each flying its own.
async function join(t, host, guestPeer, before = null) {
  await until(() => host.page.evaluate(() => !!document.getElementById('duel-online')), (v) => v, DEADLINE);
  await host.page.click('#duel-online');
  const link = await host.page.evaluate(() => document.getElementById('duel-link').value);
  t.check(LINK.test(link), `the room's link is ${link}`);
  const guest = await guestPeer.open(link, before);
  const [h, g] = await all(t, [host.page, guest.page], (p) => p.state === '2', 'never connected');
  t.check(h.you === 'You: yellow, left' && g.you === 'You: red, right', `whom each flies: "${h.you}", "${g.you}"`);
  t.check(/^Connected: \d+ ms$/.test(h.line) && /^Connected: \d+ ms$/.test(g.line), `the connection's line: "${h.line}", "${g.line}"`);
  const states = await guest.page.evaluate(() => window.quillopStates);
  const from = states.find((s) => s[0] === '0'), to = states.find((s) => s[0] === '2');
  return {guest, joinMs: from && to ? Math.round(to[1] - from[1]) : null};
}

// Both pages waiting for a start; `start()` starts it on both, `flap()` flies the host's
// own bird only; both end on the same scores and winner.
async function round(t, pages, {start, flap}, what) {
  await all(t, pages, waitingForStart, `${what}: no start prompt`);
  // The browser's first read of a canvas is slow: before the round, not in it.
  for (const page of pages) await birdTops(page, await sceneOf(page));
  await start();
  await all(t, pages, playing, `${what}: the press did not start both`);
  await flap();
  // The host's press flies the yellow bird on both screens, whichever key it was.
  for (const page of pages) {
    const scene = await sceneOf(page);
    const tops = await until(() => birdTops(page, scene), (b) => b[0] !== null && (b[1] === null || b[0] < b[1] - 20), DEADLINE);
    t.check(tops[0] !== null && (tops[1] === null || tops[0] < tops[1] - 20), `${what}: the host's press did not fly yellow alone (${tops})`);
  }
  const ends = await all(t, pages, over, `${what}: no GAME OVER`);
  const results = ends.map((p) => RESULT.exec(p.words)[0]);
  t.check(results[0] === results[1], `${what}: the screens end apart: ${JSON.stringify(results)}`);
  return results[0];
}

// A fresh game from the guest's Space: both wait for a start again, at 0 points.
async function freshGame(t, pages, press, what) {
  await press();
  await all(t, pages, (p) => waitingForStart(p) && /P1: 0 +P2: 0/.test(p.words), `${what}: no fresh game on both`);
}

// From a key's press to the page's yellow bird drawn higher than it was, in the page's own
// ms: the press dispatched in the page, the canvas's column read at every turn of its loop.
const pressToMove = (page, key) => page.evaluate((key) => new Promise((resolve) => {
  const canvas = document.getElementById('scene'), c = canvas.getContext('2d');
  const scale = canvas.width / QuillopScreen.sceneWidth, x = Math.round(220 * scale);
  const top = () => {
    const column = c.getImageData(x, 0, 1, canvas.height).data;
    for (let y = Math.round(100 * scale); y < canvas.height; ++y) {
      if (column[4 * y + 2] < 150) return y;  // the sky's blue ends at the bird's outline
    }
    return canvas.height;
  };
  const before = top(), pressed = performance.now();
  window.dispatchEvent(new KeyboardEvent('keydown', {key, code: key === 'w' ? 'KeyW' : key}));
  const look = () => {
    if (top() < before) resolve(performance.now() - pressed);
    else if (performance.now() - pressed > 5000) resolve(null);
    else setTimeout(look, 0);
  };
  look();
}), key);

// The bytes each way a second while a game runs, from the page's peer connection.
async function rate(page) {
  const read = () => page.evaluate(() => ({at: performance.now(), sent: QuillopPeer.bytesSent.slice(), got: QuillopPeer.bytesReceived.slice()}));
  const a = await read();
  const b = await until(read, (r) => r.at - a.at >= 1000, DEADLINE);
  const s = (b.at - a.at) / 1000;
  return {sentPerSecond: Math.round((b.sent[1] - a.sent[1]) / s), receivedPerSecond: Math.round((b.got[1] - a.got[1]) / s)};
}

// The host is told of a guest gone: named, and back to one screen.
async function told(t, host, gone, what) {
  const started = Date.now();
  await gone();
  const [h] = await all(t, [host], (p) => p.state === '4', `${what}: the host was never told`);
  const ms = Date.now() - started;
  t.check(h.line === 'Red left: back to one screen', `${what}: the host says "${h.line}"`);
  await all(t, [host], (p) => waitingForStart(p) && !p.you, `${what}: the host is not back to one screen`);
  return ms;
}

const groups = {};

groups.duel = async (t) => {
  const relay = await startRelay(t.options.relay, require('path').resolve(t.options.dist), t.file('relay.log'));
  const peers = [await chromiumPeer(true), await chromiumPeer(true)];
  const figures = {};
  try {
    const host = await peers[0].open(relay.url + 'index.html');
    const {guest, joinMs} = await join(t, host, peers[1]);
    figures.joinToConnectedMs = joinMs;
    t.check(joinMs !== null, 'the guest\'s states were not recorded');
    const pages = [host.page, guest.page];
    // A page's first key asks for full-screen and starts the sound, which take the browser
    // a while: a key the duel ignores does that before the round.
    await host.page.keyboard.press('a');
    const pressMs = {};
    figures.keys = await round(t, pages, {start: () => guest.page.keyboard.press('ArrowUp'),
                                           flap: async () => { pressMs.duel = await pressToMove(host.page, 'ArrowUp'); }}, 'keys');
    t.check(pressMs.duel !== null, 'keys: the host\'s press never moved its bird');
    await freshGame(t, pages, () => guest.page.keyboard.press('Space'), 'Space');
    figures.bytesPerSecond = await rate(host.page);  // while waiting for a start: the ticks still flow
    const tap = async (page, x) => page.touchscreen.tap(x * SCREEN.width, 0.4 * SCREEN.height);
    figures.touch = await round(t, pages, {start: () => tap(host.page, 0.3), flap: () => tap(host.page, 0.8)}, 'touch');
    const button = await guest.page.evaluate(() => {
      const r = document.getElementById('new-game').getBoundingClientRect();
      return [(r.left + r.right) / 2, (r.top + r.bottom) / 2];
    });
    await freshGame(t, pages, () => guest.page.touchscreen.tap(...button), 'New game');
    // A frozen guest: unstable after a second's silence, left after five.
    figures.frozenToLeftMs = await told(t, host.page, () => peers[1].freeze(guest.page), 'frozen');
    // Back on one screen: the same press, to the same move, in the game alone.
    await host.page.keyboard.press('w');
    await all(t, [host.page], playing, 'one screen: W did not start the game');
    pressMs.local = await pressToMove(host.page, 'w');
    figures.pressToMoveMs = pressMs;
    const states = (await host.page.evaluate(() => window.quillopStates)).map((s) => s[0]);
    t.check(states.includes('3') && states.indexOf('3') < states.indexOf('4'), `frozen: the host never said unstable first (${states})`);
    for (const g of [host, guest]) for (const e of g.errors) t.check(false, `the page threw: ${e}`);

    // Joined again, by a guest that signs with the page's own HMAC (no WebCrypto), and this
    // time closed.
    const again = await peers[0].open(relay.url + 'index.html');
    const second = await join(t, again, peers[1], noSubtle);
    figures.closedToLeftMs = await told(t, again.page, () => second.guest.page.close({runBeforeUnload: true}), 'closed');

    // A relay that alters an offer on its way: the guest drops it and says so.
    const third = await peers[0].open(relay.url + 'index.html');
    await third.page.evaluate(() => {
      const send = WebSocket.prototype.send;
      WebSocket.prototype.send = function (text) {
        const m = JSON.parse(text);
        if (m.data && m.data.type === 'offer') m.data.sdp = m.data.sdp.replace(/a=fingerprint:sha-256 ../, 'a=fingerprint:sha-256 00');
        return send.call(this, JSON.stringify(m));
      };
    });
    await third.page.click('#duel-online');
    const link = await third.page.evaluate(() => document.getElementById('duel-link').value);
    const victim = await peers[1].open(link, noSubtle);
    const [v] = await all(t, [victim.page], (p) => p.problem === 'untrusted', 'an altered offer was taken');
    t.check(v.line === 'This link is not trusted' && v.said === 'This link is not trusted', `an altered offer: "${v.line}"`);
  } finally {
    require('fs').writeFileSync(t.file('figures.json'), JSON.stringify(figures, null, 1) + '\n');
    console.log(`     figures: ${JSON.stringify(figures)}`);
    for (const p of peers) await p.close();
    await relay.stop();
  }
};

groups['duel-firefox'] = async (t) => {
  const relay = await startRelay(t.options.relay, require('path').resolve(t.options.dist), t.file('relay.log'));
  const peers = [await chromiumPeer(), await firefoxPeer(t)];
  const figures = {};
  try {
    const host = await peers[0].open(relay.url + 'index.html');
    const {guest, joinMs} = await join(t, host, peers[1]);
    figures.joinToConnectedMs = joinMs;
    const pages = [host.page, guest.page];
    figures.keys = await round(t, pages, {start: () => guest.page.keyboard.press('w'),
                                           flap: () => host.page.keyboard.press('w')}, 'keys');
    // Space, over WebDriver BiDi: the key ' '.
    await freshGame(t, pages, () => guest.page.keyboard.press(' '), 'Space');
    figures.closedToLeftMs = await told(t, host.page, () => guest.page.close({runBeforeUnload: true}), 'closed');
    for (const g of [host, guest]) for (const e of g.errors) t.check(false, `the page threw: ${e}`);
  } finally {
    require('fs').writeFileSync(t.file('figures.json'), JSON.stringify(figures, null, 1) + '\n');
    console.log(`     figures: ${JSON.stringify(figures)}`);
    for (const p of peers) await p.close();
    await relay.stop();
  }
};

// The groups, and the steps of a duel for the duel's other groups (groups_duel_net.js).
module.exports = {groups, recordStates, panel, all, join, round, freshGame, pressToMove, DEADLINE, SCREEN};
