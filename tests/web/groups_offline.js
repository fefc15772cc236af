// The page away from a plain web server, end to end: its zip unzipped and opened from disk,
// offline after one visit, installable, and played with game controllers. Groups for
// e2e.js, which runs them in its harness (a group fails on any exception the page throws
// and any error in its console).
//
//   module.exports({birdTops, pipeLeft}) -> {disk, offline, install, controllers}
//
// birdTops and pipeLeft are e2e.js's readers of the 1920x1080 scene.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {pathToFileURL} = require('url');

const {openGame, firstFrame, screenshot, canvasLines, sleep} = require('./support/browser.js');
const {until} = require('./support/wait.js');
const {watchTicks, tickCount, aboveOther} = require('./support/ticks.js');

// What the folder holds, and what its service worker keeps: not itself, nor where a duel
// finds its relay, which a host may edit.
const FILES = ['icon-192.png', 'icon-512.png', 'icon.svg', 'index.html', 'manifest.webmanifest',
               'quillop.js', 'relay.json', 'service-worker.js'];
const KEPT = FILES.filter((f) => f !== 'service-worker.js' && f !== 'relay.json');
const PALETTE = ['#87CEEB', '#FFFF00', '#FF0000', '#008000', '#FFFFFF', '#000000'];
const MIDDLE = 1080 / 2 - 25;  // a bird's top in a fresh game

// The words the page shows in place of the game, or ''.
const message = (page) => page.evaluate(() => {
  const m = document.getElementById('message');
  return m && !m.hidden ? m.textContent : '';
});

module.exports = ({birdTops, pipeLeft}) => {
  const groups = {};

  // A game started with W plays: the pipe pair comes in and moves on.
  async function plays(t, page, what) {
    await page.keyboard.press('a');
    await page.keyboard.press('w');
    let first = null;
    for (const end = Date.now() + 4000; Date.now() < end && first === null;) {
      first = pipeLeft(await canvasLines(page));
      await sleep(50);
    }
    // Read again until the pair has moved on: a busy machine may take so long to show the
    // scene that the birds are already dead and a death's flash covers the pipes for a while.
    let later = null;
    for (const end = Date.now() + 4000; first !== null && Date.now() < end;) {
      await sleep(100);
      later = pipeLeft(await canvasLines(page));
      if (later !== null && later < first - 10) break;
    }
    t.check(first !== null && later !== null && later < first - 10,
            `${what}: no pipe pair moving in (${first}, then ${later})`);
  }

  // -------------------------------------------------------------------------------------
  // From disk: the zip unzipped, its index.html opened as a double-click opens it (file://).
  // Where the page cannot start, it says why in words.

  groups.disk = async (t) => {
    const zip = `${path.resolve(t.options.dist)}.zip`;
    const into = t.file('unzipped');
    fs.rmSync(into, {recursive: true, force: true});
    execFileSync('python3', ['-m', 'zipfile', '-e', zip, into]);
    const folder = path.join(into, path.basename(t.options.dist));
    const held = fs.readdirSync(folder).sort();
    t.check(JSON.stringify(held) === JSON.stringify(FILES), `the zip holds ${held}`);

    const game = await openGame(t.browser, pathToFileURL(path.join(folder, 'index.html')).href);
    t.games.push(game);
    await firstFrame(game.page);
    t.check((await message(game.page)) === '', 'from disk: the page shows a message');
    t.check(!(await game.page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.controller)),
            'from disk: a service worker runs');
    await plays(t, game.page, 'from disk');
    t.save('from-disk.png', await screenshot(game.page));

    // Only index.html, as a zip viewer opens a file out of the zip: the page says what to do.
    const alone = t.file('alone');
    fs.rmSync(alone, {recursive: true, force: true});
    fs.mkdirSync(alone);
    fs.copyFileSync(path.join(folder, 'index.html'), path.join(alone, 'index.html'));
    const lone = await openGame(t.browser, pathToFileURL(path.join(alone, 'index.html')).href);
    const said = await until(() => message(lone.page), (m) => /Unzip the whole folder/.test(m), 10000);
    t.check(/Unzip the whole folder/.test(said), `index.html alone: the page says "${said}"`);
    t.save('index-alone.png', await screenshot(lone.page));
    await lone.context.close();  // its console rightly has the missing script's error

    // A program that fails to start (its WebAssembly refused): words on the page, no black.
    const refused = await openGame(t.browser, t.url, {before: () => {
      WebAssembly.instantiate = () => Promise.reject(new Error('refused by the test'));
    }});
    for (const end = Date.now() + 5000; Date.now() < end && !(await message(refused.page));) await sleep(50);
    const why = await message(refused.page);
    t.check(/could not start/.test(why) && /refused by the test/.test(why),
            `WebAssembly refused: the page says "${why}"`);
    await refused.context.close();  // the program's own abort is expected there
  };

  // -------------------------------------------------------------------------------------
  // Offline: one visit keeps the page; with the network gone a reload plays. Each build's
  // cache replaces the one before, and only that.

  groups.offline = async (t) => {
    const scope = t.url;  // the folder's own address
    const game = await t.open({before: () => {
      // Caches a browser might hold from before: an older build of this folder, the game in
      // another folder of the same site, and another site's.
      if (location.protocol !== 'http:' || sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      const scope = new URL('./', location.href).href;
      for (const name of [`quillop ${scope} 0.9.0-old`, `quillop ${scope}other/ 1.0.0-x`, 'another']) {
        caches.open(name);
      }
    }});
    const {page, context} = game;
    await firstFrame(page);
    // The worker takes the page over once it has kept every file.
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
                               null, {timeout: 15000, polling: 50});
    const caches = await page.evaluate(async () => {
      const names = await caches.keys();
      const kept = {};
      for (const n of names) kept[n] = (await (await caches.open(n)).keys()).map((r) => new URL(r.url).pathname);
      return kept;
    });
    const ours = Object.keys(caches).filter((n) => n.startsWith(`quillop ${scope} `) && !n.startsWith(`quillop ${scope}other/`));
    t.check(ours.length === 1 && /^quillop \S+ 1\.0\.0-[0-9a-f]{16}$/.test(ours[0]),
            `the caches of this folder: ${ours}`);
    t.check(`quillop ${scope}other/ 1.0.0-x` in caches && 'another' in caches,
            `another folder's or site's cache was deleted: ${Object.keys(caches)}`);
    const files = (caches[ours[0]] || []).map((p) => p.slice(1)).sort();
    t.check(JSON.stringify(files) === JSON.stringify(KEPT), `the cache keeps ${files}`);

    // The folder's own address, which the cache does not hold under that name, is its
    // index.html.
    await context.setOffline(true);
    await page.reload();
    await firstFrame(page);
    await plays(t, page, 'offline');
    await page.goto(new URL('index.html', scope).href);
    await firstFrame(page);
    t.check((await message(page)) === '', 'offline, index.html: the page shows a message');
    await context.setOffline(false);
  };

  // -------------------------------------------------------------------------------------
  // Installable: the manifest as Chromium reads it, its icons, and Chromium's own verdict.

  groups.install = async (t) => {
    const {page, context} = await t.open();
    await firstFrame(page);
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
                               null, {timeout: 15000, polling: 50});
    const cdp = await context.newCDPSession(page);
    const read = await cdp.send('Page.getAppManifest');
    t.check(read.url === new URL('manifest.webmanifest', t.url).href, `the manifest read is ${read.url}`);
    t.check(!read.errors.length, `the manifest's errors: ${JSON.stringify(read.errors)}`);
    const m = JSON.parse(read.data || '{}');
    t.check(m.name === 'QUILLOP' && m.short_name === 'QUILLOP', `named ${m.name}, ${m.short_name}`);
    t.check(m.display === 'fullscreen' && m.orientation === 'landscape',
            `shown ${m.display}, ${m.orientation}`);
    t.check(m.start_url === './' && m.scope === './' && m.id === './', 'start, scope or id not relative');
    t.check([m.background_color, m.theme_color].every((c) => PALETTE.includes(c)),
            `colours ${m.background_color}, ${m.theme_color} not the game's`);
    const sizes = Object.fromEntries(m.icons.map((i) => [i.src, i.sizes]));
    t.check(sizes['icon-192.png'] === '192x192' && sizes['icon-512.png'] === '512x512' &&
            sizes['icon.svg'] === 'any', `icons ${JSON.stringify(sizes)}`);

    // The icons are the game's: the sky between the corners, the birds, the pipes.
    const icons = await page.evaluate(async () => {
      const seen = {};
      for (const size of [192, 512]) {
        const img = new Image();
        img.src = `icon-${size}.png`;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = c.height = size;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        const at = (x, y) => Array.from(g.getImageData(Math.round(x * size), Math.round(y * size), 1, 1).data);
        seen[size] = {width: img.naturalWidth, height: img.naturalHeight, corner: at(0.005, 0.005),
                      sky: at(0.5, 0.1), yellow: at(0.29, 0.58), red: at(0.51, 0.42), pipe: at(0.79, 0.2)};
      }
      return seen;
    });
    for (const [size, i] of Object.entries(icons)) {
      const is = (px, rgb) => px[3] === 255 && px.slice(0, 3).every((v, k) => Math.abs(v - rgb[k]) <= 8);
      t.check(i.width === Number(size) && i.height === Number(size), `icon-${size}.png is ${i.width}x${i.height}`);
      t.check(i.corner[3] === 0 && is(i.sky, [0x87, 0xce, 0xeb]) && is(i.yellow, [255, 255, 0]) &&
              is(i.red, [255, 0, 0]) && is(i.pipe, [0, 0x80, 0]),
              `icon-${size}.png is not the game's icon: ${JSON.stringify(i)}`);
    }

    // Every automated context is incognito to Chromium; nothing else may stand in the way.
    const {installabilityErrors: errors} = await cdp.send('Page.getInstallabilityErrors');
    const ids = errors.map((e) => e.errorId);
    t.check(ids.every((id) => id === 'in-incognito'), `not installable: ${JSON.stringify(errors)}`);
  };

  // -------------------------------------------------------------------------------------
  // Game controllers, through a stand-in navigator.getGamepads that the test plugs pads
  // into, presses and pulls out, announcing each as the browser does.

  function standInPads() {
    const pads = [];
    window.__pads = {polls: 0, fired: 0};
    const announce = (type, pad) => {
      const e = new Event(type);
      e.gamepad = pad;
      window.dispatchEvent(e);
    };
    window.__pads.plug = (index) => {
      pads[index] = {index, id: `stand-in ${index}`, mapping: 'standard', connected: true,
                     timestamp: 0, axes: [0, 0, 0, 0],
                     buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
      announce('gamepadconnected', pads[index]);
    };
    window.__pads.unplug = (index) => {
      const pad = pads[index];
      pad.connected = false;
      pads[index] = null;
      announce('gamepaddisconnected', pad);
    };
    window.__pads.set = (index, button, down) => {
      Object.assign(pads[index].buttons[button], {pressed: down, touched: down, value: down ? 1 : 0});
    };
    Object.defineProperty(Navigator.prototype, 'getGamepads', {configurable: true, value: () => {
      ++window.__pads.polls;
      return [0, 1, 2, 3].map((i) => pads[i] || null);
    }});
    // Every browser timer that fires: the page's passes.
    const setTimeout = window.setTimeout;
    window.setTimeout = (f, ms, ...rest) => setTimeout(() => { ++window.__pads.fired; f(); }, ms, ...rest);
  }

  const A = 0, B = 1, Y = 3, BACK = 8, START = 9;

  groups.controllers = async (t) => {
    const {page} = await t.open({before: standInPads});
    await firstFrame(page);
    await watchTicks(page);
    const pads = (f, ...args) => page.evaluate(([f, args]) => window.__pads[f](...args), [f, args]);
    const counts = () => page.evaluate(() => ({polls: window.__pads.polls, fired: window.__pads.fired,
                                                now: performance.now()}));
    // Inside the page, looked at each frame (the page's own timers are what is counted): a
    // button held until the page has polled the controllers twice, then let go for two polls
    // more; `n` more of the page's timers fired (its passes: the ticks).
    const inPage = (what, f, arg) => Promise.race([page.evaluate(f, arg), sleep(10000).then(() => {
      throw new Error(`${what} did not happen within 10 s`);
    })]);
    const press = (index, button) => inPage('a press read', ([index, button]) => new Promise((resolve) => {
      const P = window.__pads;
      const after = (n, then) => {
        const until = P.polls + n;
        const look = () => (P.polls >= until ? then() : requestAnimationFrame(look));
        look();
      };
      P.set(index, button, true);
      after(2, () => {
        P.set(index, button, false);
        after(2, resolve);
      });
    }), [index, button]);
    const passes = (n) => inPage(`${n} passes`, (n) => new Promise((resolve) => {
      const until = window.__pads.fired + n;
      const look = () => (window.__pads.fired >= until ? resolve() : requestAnimationFrame(look));
      look();
    }), n);
    const tops = async () => birdTops(await canvasLines(page));
    const waiting = async (what) => {
      const [a, b] = await tops();
      t.check(a !== null && b !== null && Math.abs(a - MIDDLE) < 0.3 && Math.abs(b - MIDDLE) < 0.3,
              `${what}: not a fresh game waiting (birds at ${a}, ${b})`);
    };
    // After the press that starts the game (no jump), a flap of one bird: it stays above the
    // other, which only falls.
    // (Seen at some tick of those that follow: a busy machine may let both fall after.)
    const flies = async (index, bird, what) => {
      const from = await tickCount(page);
      await press(index, A);
      await press(index, bird === 0 ? B : Y);
      await passes(9);
      const above = await aboveOther(page, bird, from);
      t.check(above !== null && above < -40, `${what}: bird ${bird + 1} got ${above} px above the other, not 40`);
    };

    // Nothing plugged in: nothing polled (the title arms no timer: looked at over 300 ms of
    // the machine's time, which a busy machine cannot make fail).
    await sleep(300);
    t.check((await counts()).polls === 0, `no controller: polled ${(await counts()).polls} times`);

    // The first controller leaves the title (no tick runs there: it is polled on its own).
    await pads('plug', 0);
    await press(0, A);
    await passes(6);
    await waiting('the first controller\'s A at the title');

    // The second flies red, the first yellow; Start on either is a fresh game.
    await pads('plug', 1);
    await flies(1, 1, 'the second controller');
    await press(0, START);
    await waiting('Start on the first');
    const before = await counts();
    await flies(0, 0, 'the first controller');
    // Polled once a tick: the page's passes are its ticks, never a second wake for the pads.
    await passes(60);
    const after = await counts();
    const polls = after.polls - before.polls, fired = after.fired - before.fired;
    const ms = after.now - before.now;
    // (A death adds a pass of its own, for the flash.)
    t.check(polls <= fired && polls >= fired - 2 && fired <= ms / 16 + 5,
            `in play: ${polls} polls and ${fired} browser timers fired in ${ms.toFixed(0)} ms`);
    await press(1, START);
    await waiting('Start on the second');

    // A third waits; unplugging the first frees yellow, which the third takes, and red
    // stays with the second. A fourth plugged in later waits with no buttons at all.
    await pads('plug', 2);
    await press(2, START);
    await press(2, A);
    await passes(6);
    await waiting('the waiting third controller\'s Start and A');
    await pads('unplug', 0);
    await flies(2, 0, 'the third controller, after the first was unplugged');
    await press(1, START);
    await flies(1, 1, 'the second controller, still red');
    await press(1, START);

    // Back is Escape: out of full-screen (which a key brought; a controller's button is no
    // player's action to a browser).
    await page.keyboard.press('x');
    const fullscreen = () => page.evaluate(() => !!document.fullscreenElement);
    t.check(await until(fullscreen, (f) => f, 10000), 'a key did not bring full-screen');
    await press(2, BACK);
    t.check(!(await until(fullscreen, (f) => !f, 10000)), 'Back: still full-screen');

    // All unplugged: the polls stop.
    for (const i of [1, 2]) await pads('unplug', i);
    await passes(6);
    const stopped = await counts();
    await passes(24);
    t.check((await counts()).polls === stopped.polls, 'all unplugged: still polled');
  };

  return groups;
};
