// The page end to end in Debian's Chromium: served by a plain static server that sends no
// special headers, played with real key events, watched through screenshots, the canvas's
// own pixels, the console and the sound leaving for the speakers.
//
//   node tests/web/e2e.js --dist DIR --scene-tool PROGRAM --workdir DIR [GROUP...]
//   node tests/web/e2e.js --list      (the groups' names, one a line)
//
// DIR is the page's folder (dist/quillop-<version>-web); PROGRAM is quillop_scene_picture,
// the desktop renderer's picture of a scene; pictures and sounds of every group stay in the
// workdir. Groups (all when none is named): pictures, motion, sound, keys, window,
// environments; disk, offline, install, controllers (groups_offline.js); touch, words,
// buttons, frame, resume, layouts (groups_touch.js); assistive; netpath (WebRTC over a
// delayed, lossy path of network namespaces and a TURN relay; needs root); firefox and
// webkit (groups_engines.js); duel, duel-firefox (groups_duel.js); duel-net (a duel over
// that path, then through TURN alone; needs root).
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');

const {launch, openGame, firstFrame, screenshot, canvasLines, sleep} =
    require('./support/browser.js');
const model = require('./support/model.js');
const pictures = require('./support/pictures.js');
const png = require('./support/png.js');
const {serve} = require('./support/static_server.js');
const sound = require('./support/sound.js');
const {watchTicks, ticksPass, tickCount, aboveOther} = require('./support/ticks.js');
const {until} = require('./support/wait.js');

const W = 1920, H = 1080;
const BLACK = 0x000000;

// ---------------------------------------------------------------------------------------
// Reading a scene of the game at 1920x1080 from a picture of it.

// The first pipe pair's left edge, from the row just under the top of the screen.
function pipeLeft(p) {
  const c = pictures.skyEndsInRow(p, 5, 400);
  return c < 0 ? null : pictures.edgeAlongRow(p, 5, c - 4, Math.min(p.width, c + 4));
}

// The centre of the first pair's opening: its top pipe's lower edge plus half the opening
// of the first pair (350 px).
function gapCentre(p, left) {
  const x = Math.min(p.width - 1, Math.ceil(left) + 3);
  const sky = pictures.skyStartsInColumn(p, x, 30);
  return Math.round(pictures.edgeIntoSkyAlongColumn(p, x, sky - 5, sky + 3) + 175);
}

// The top edge of each bird still flying (null for one not there), from its middle column.
function birdTops(p) {
  return [220, 320].map((x) => {
    const y = pictures.skyEndsInColumn(p, x, 100);
    return y < 0 ? null : pictures.edgeAlongColumn(p, x, y - 4, y + 4);
  });
}

// Whether the ticks between two readings of the scene came no sooner than the game's pace,
// 16 ms each: only a wrong loop runs them sooner, while a busy machine may run them later by
// any amount (the pace itself is measured in bench.js). A reading is taken up to a frame
// (60 Hz) after the tick it shows, so the span between two is known only to within that frame.
const FRAME_MS = 1000 / 60;
function atPace(ticks, span) {
  return ticks > 0 && span >= ticks * 16 - FRAME_MS;
}

// The GAME OVER panel on the screen, the flash gone and no bird left.
function gameOverShown(p) {
  return birdTops(p).every((y) => y === null) && pictures.count(p, (c) => c === pictures.SKY) > 0 &&
         pictures.count(p, pictures.near(0xffffff), [500, 380, 1420, 700]) > 20000;
}

// The Running tick a picture shows, from its pipe (the model's nearest tick).
function tickOf(p, states) {
  const left = pipeLeft(p);
  if (left === null) return null;
  return {...model.tickForPipe(states, left), left};
}

// ---------------------------------------------------------------------------------------
// The harness: one browser, one server, groups of checks.

class Run {
  constructor(options) {
    this.options = options;
    this.failures = [];
    this.group = '';
  }
  check(ok, what) {
    if (!ok) this.failures.push(`${this.group}: ${what}`);
    return ok;
  }
  file(name) {
    const dir = path.join(this.options.workdir, this.group);
    fs.mkdirSync(dir, {recursive: true});
    return path.join(dir, name);
  }
  save(name, picture) {
    png.write(this.file(name), picture);
  }
  async open(settings = {}) {
    const game = await openGame(this.browser, this.url, settings);
    this.games.push(game);
    return game;
  }
  // The desktop renderer's picture of the scene KEYS then TICKS ticks make, and its shapes.
  desktop(name, keys, ticks, gaps = [], size = [W, H]) {
    const out = this.file(`${name}-desktop.png`);
    const json = execFileSync(this.options.sceneTool,
                              [out, String(size[0]), String(size[1]), keys, String(ticks),
                               ...gaps.map(String)], {encoding: 'utf8'});
    return {picture: png.read(out), shapes: JSON.parse(json), scene: {keys, ticks, gaps}};
  }
  // Holds the page's picture against the desktop's within the stated tolerance.
  compare(name, web, desktop) {
    this.save(`${name}-page.png`, web);
    const {problems, figures, diff} = pictures.compareScenes(web, desktop.picture, desktop.shapes);
    if (diff) this.save(`${name}-difference.png`, diff);
    fs.writeFileSync(this.file(`${name}-figures.json`), JSON.stringify({...desktop.scene, ...figures}) + '\n');
    for (const p of problems) this.check(false, `${name}: ${p}`);
  }
}

const groups = {};

// ---------------------------------------------------------------------------------------
// The four screens, each held against the desktop's picture of the same scene.

groups.pictures = async (t) => {
  // The title is the first frame; each picture after it is taken once the page has run two
  // ticks or more after what it shows. The title arms no tick: that it stands still is
  // looked at over a second of the machine's time (a busy machine cannot make it change).
  const {page} = await t.open();
  await firstFrame(page);
  await watchTicks(page);
  const intro = await screenshot(page);
  t.compare('intro', intro, t.desktop('intro', '', 0));
  await sleep(1000);
  t.check((await screenshot(page)).rgba.equals(intro.rgba), 'intro: changes while nobody presses a key');

  await page.keyboard.press('a');
  await ticksPass(page, 2);
  const waiting = await screenshot(page);
  t.compare('waiting', waiting, t.desktop('waiting', 'a', 0));
  await page.keyboard.press('b');
  await page.keyboard.press('Enter');
  await ticksPass(page, 10);
  t.check((await screenshot(page)).rgba.equals(waiting.rgba), 'waiting: a key other than W or Up started the game');

  // Play: a picture once the pipe has come in, before the birds are down (a busy machine may
  // take too long: then a fresh game is looked at).
  const states = model.run(W, H, 400);
  let play = null, at = null;
  for (let attempt = 0; attempt < 3 && !(at && at.off < 0.5); ++attempt) {
    if (attempt) await page.keyboard.press('Space');
    await page.keyboard.press('w');
    for (const end = Date.now() + 3000; Date.now() < end;) {
      play = await screenshot(page);
      if (pipeLeft(play) !== null && pipeLeft(play) < W - 20) break;
    }
    at = tickOf(play, states);
  }
  if (t.check(at && at.off < 0.5, `play: no pipe where the model has one (${at && at.left})`)) {
    const gap = gapCentre(play, at.left);
    t.compare('play', play, t.desktop('play', 'a,w', at.state.tick, [gap]));

    const over = await until(() => screenshot(page), gameOverShown, 20000);
    const gapThen = gapCentre(over, pipeLeft(over));
    t.check(gapThen === gap, `game over: the opening moved from ${gap} to ${gapThen}`);
    t.compare('game-over', over, t.desktop('game-over', 'a,w', model.deathTick(W, H) + 20, [gap]));

    // The picture painted region by region is the one painted whole.
    const painted = await screenshot(page);
    await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
    const whole = await screenshot(page);
    t.check(painted.rgba.equals(whole.rgba), 'game over: the repainted regions differ from a whole repaint');
  }
};

// ---------------------------------------------------------------------------------------
// Motion: the birds' fall against the pipe's travel, and the pace over seconds.

groups.motion = async (t) => {
  const {page} = await t.open();
  await firstFrame(page);
  await canvasLines(page);  // the browser's first read of a canvas is slow: not mid-fall
  await page.keyboard.press('a');
  await page.keyboard.press('w');
  const states = model.run(W, H, 2000);
  // Two pictures of the fall, ten ticks or more apart, while the pipe comes in: wherever the
  // pipe says the game is, the birds are where that many ticks of growing gravity put them.
  // (A busy machine may let the game end first: then a fresh game is looked at.)
  const falls = [];
  for (let attempt = 0; attempt < 3 && falls.length < 2; ++attempt) {
    if (attempt) {
      await page.keyboard.press('Space');
      await page.keyboard.press('w');
    }
    falls.length = 0;
    for (const end = Date.now() + 3000; Date.now() < end && falls.length < 2;) {
      const p = await canvasLines(page), at = tickOf(p, states);
      if (at && at.off < 0.3 && at.state.tick >= 3 &&
          (!falls.length || at.state.tick >= falls[0].at.state.tick + 10))
        falls.push({p, at});
      await sleep(20);
    }
  }
  t.check(falls.length === 2, 'fall: the pipe was never seen at a tick\'s place twice in a game');
  for (const {p, at} of falls) {
    const expected = at.state.birds.map((b) => b.top), seen = birdTops(p);
    t.check(seen.every((y, i) => y !== null && Math.abs(y - expected[i]) < 0.3),
            `fall: at tick ${at.state.tick} the birds' tops are ${seen}, not ${expected}`);
  }

  // The pace: both birds kept in the air by watching them (W and Up whenever a bird sinks
  // below the middle), the pipe's travel counted in ticks over seconds of the page's clock.
  // It is checked for what only a wrong loop would give (ticks sooner than 16 ms apart, or
  // far slower than that on even a busy machine); the figures are in BENCHMARKS.md.
  await page.keyboard.press('Space');
  await page.keyboard.press('w');
  const hover = async (ms) => {
    for (const end = Date.now() + ms; Date.now() < end;) {
      const lines = await canvasLines(page, []);
      const [top1, top2] = [220, 320].map((x) => pictures.skyEndsInColumn(lines, x, 100));
      if (top1 > 540) await page.keyboard.press('w');
      if (top2 > 540) await page.keyboard.press('ArrowUp');
      await sleep(20);
    }
  };
  await hover(500);
  const first = await canvasLines(page);
  await hover(5000);
  const last = await canvasLines(page);
  const pipes = model.pipeRun(W, 2000);
  const a = tickOf(first, pipes), b = tickOf(last, pipes);
  if (t.check(a && b && a.off < 0.5 && b.off < 0.5, 'pace: the pipe is at no tick\'s place')) {
    const period = (last.now - first.now) / (b.state.tick - a.state.tick);
    t.check(atPace(b.state.tick - a.state.tick, last.now - first.now),
            `pace: a tick every ${period.toFixed(2)} ms (ticks ${a.state.tick} to ${b.state.tick})`);
    fs.writeFileSync(t.file('pace.txt'), `${period.toFixed(3)} ms a tick\n`);
  }
  const tops = birdTops(await canvasLines(page));
  t.check(tops.every((y) => y !== null), 'pace: a bird died while kept in the air');

  // Every load of the page draws other openings: the first pair's in three loads.
  const gaps = [];
  for (let i = 0; i < 3; ++i) {
    const other = (await t.open()).page;
    await firstFrame(other);
    await other.keyboard.press('a');
    await other.keyboard.press('w');
    let shot = null;
    for (const end = Date.now() + 3000; Date.now() < end;) {
      shot = await screenshot(other);
      if (pipeLeft(shot) !== null && pipeLeft(shot) < W - 20) break;
    }
    gaps.push(gapCentre(shot, pipeLeft(shot)));
  }
  t.check(new Set(gaps).size > 1, `three loads of the page drew the same first opening: ${gaps}`);
};

// ---------------------------------------------------------------------------------------
// Sound: the jingle's samples as they leave for the speakers.

groups.sound = async (t) => {
  const {page, console: messages} = await t.open({before: sound.tapAudio});
  await firstFrame(page);
  // Bird 1 jumps early, so that bird 2 dies first and alone, and bird 1 alone much later;
  // then a fresh game in which both die together.
  await watchTicks(page);
  const over = () => until(() => screenshot(page), gameOverShown, 20000);
  await page.keyboard.press('a');
  await page.keyboard.press('w');
  await ticksPass(page, 9);
  await page.keyboard.press('w');
  await over();
  await page.keyboard.press('Space');
  await page.keyboard.press('w');
  await over();
  // Every jingle's samples written, and none going on.
  const whole = 3 * sound.jingleSamples().length;
  const {rate, sounds} = await until(() => sound.recordedSounds(page), (r) => r.ended &&
                                     r.sounds.reduce((n, s) => n + s.samples.length, 0) >= whole, 20000);
  fs.writeFileSync(t.file('sounds.json'), JSON.stringify(sounds.map((s) => ({start: s.start, length: s.samples.length}))));
  t.check(rate === 48000, `the audio runs at ${rate} frames a second`);
  t.check(sounds.length === 3, `${sounds.length} stretches of sound, not three jingles: ${sounds.map((s) => s.samples.length)}`);
  if (sounds.length === 3) {
    [1, 1, 2].forEach((times, i) => {
      const wrong = sound.differsFromJingle(sounds[i], times);
      t.check(!wrong, `jingle ${i + 1}${times === 2 ? ' (two deaths at once)' : ''}: ${wrong}`);
    });
    const apart = (sounds[1].start - sounds[0].start) / rate;
    t.check(apart > 0.5, `the two deaths of the first game came ${apart.toFixed(3)} s apart`);
  }
  t.check(!messages.some((m) => m.text.includes('silently')), 'the page said it plays silently');
};

// ---------------------------------------------------------------------------------------
// Keys: Space, Escape and F11, held keys, and keys kept from the page's scrolling.

groups.keys = async (t) => {
  const {page} = await t.open();
  await firstFrame(page);
  // What the page let the browser do with each key: looked at after the page's listener.
  await page.evaluate(() => {
    window.__kept = {};
    window.addEventListener('keydown', (e) => { window.__kept[e.key] = e.defaultPrevented; });
  });
  await watchTicks(page);
  const fullscreen = () => page.evaluate(() => !!document.fullscreenElement);
  const becomes = (wanted) => until(fullscreen, (f) => f === wanted, 10000);
  t.check(!(await fullscreen()), 'full-screen before any key');
  await page.keyboard.press('a');
  t.check(await becomes(true), 'the first key did not bring full-screen');

  // Holding W: the first press starts the game, the repeats make bird 1 jump, above bird 2
  // at some tick of those that follow (a busy machine may let both fall after).
  const held = await tickCount(page);
  await page.keyboard.down('w');
  for (let i = 0; i < 8; ++i) {
    await ticksPass(page, 2);
    await page.keyboard.down('w');
  }
  await page.keyboard.up('w');
  await ticksPass(page, 6);
  const above = await aboveOther(page, 0, held);
  t.check(above !== null && above < -50, `held W: bird 1 got ${above} px above bird 2, not 50`);

  // Space in the middle of play: a fresh game, waiting, with one chain of ticks.
  await page.keyboard.press('Space');
  await ticksPass(page, 3);
  const fresh = await screenshot(page);
  t.check(pipeLeft(fresh) === null, 'Space: the pipes stayed');
  t.check(birdTops(fresh).every((y) => Math.abs(y - (H / 2 - 25)) < 0.3), `Space: the birds are not back at ${H / 2 - 25}`);
  t.check(pictures.count(fresh, pictures.near(0xffffff), [660, 440, 1260, 640]) > 3000, 'Space: no start prompt');
  await page.keyboard.press('ArrowUp');
  const states = model.pipeRun(W, 400);
  await ticksPass(page, 12);
  const a = await canvasLines(page);
  await ticksPass(page, 24);
  const b = await canvasLines(page);
  const ta = tickOf(a, states), tb = tickOf(b, states);
  const period = ta && tb ? (b.now - a.now) / (tb.state.tick - ta.state.tick) : NaN;
  t.check(ta && tb && atPace(tb.state.tick - ta.state.tick, b.now - a.now),
          `after Space: a tick every ${period.toFixed(2)} ms`);

  // Escape leaves full-screen and the game goes on; F11 brings it back and takes it away.
  await page.keyboard.press('Space');
  await page.keyboard.press('w');
  await ticksPass(page, 6);
  await page.keyboard.press('Escape');
  t.check(!(await becomes(false)), 'Escape: still full-screen');
  const moved = pipeLeft(await canvasLines(page));
  await ticksPass(page, 12);
  t.check(pipeLeft(await canvasLines(page)) < moved - 10, 'Escape: the game stopped');
  await page.keyboard.press('F11');
  t.check(await becomes(true), 'F11: not full-screen');
  await page.keyboard.press('Tab');  // full-screen: the game's key
  t.check(await page.evaluate(() => window.__kept.Tab === true && document.activeElement.id === 'scene'),
          'full-screen: Tab was left to the browser');
  await page.keyboard.press('F11');
  t.check(!(await becomes(false)), 'F11 again: still full-screen');

  for (const key of ['Space', 'ArrowUp', 'ArrowDown', 'PageDown', 'End']) await page.keyboard.press(key);
  const kept = await page.evaluate(() => window.__kept);
  for (const key of [' ', 'ArrowUp', 'ArrowDown', 'PageDown', 'End']) {
    t.check(kept[key] === true, `"${key}" was left to the browser`);
  }
  t.check(kept.Escape === false && kept.F11 === true, 'Escape is left to the browser, F11 is not');
  t.check(await page.evaluate(() => window.scrollY === 0 && document.activeElement.id === 'scene'),
          'the page scrolled, or the canvas lost the keyboard');
  // Out of full-screen Tab leaves the game: a keyboard player is never trapped in it.
  await page.keyboard.press('Tab');
  t.check(await page.evaluate(() => window.__kept.Tab === false && document.activeElement.id !== 'scene'),
          'out of full-screen: Tab did not leave the game');
};

// ---------------------------------------------------------------------------------------
// The window: resized, on a denser screen, hidden and shown again.

groups.window = async (t) => {
  const {page, context} = await t.open();
  await firstFrame(page);
  await watchTicks(page);
  const fullscreen = () => page.evaluate(() => !!document.fullscreenElement);
  await page.keyboard.press('a');
  await until(fullscreen, (f) => f, 10000);
  await page.keyboard.press('Escape');  // out of full-screen, where the page can be resized
  await until(fullscreen, (f) => !f, 10000);

  // Smaller pages show the whole scene scaled, aspect kept, black bars around it; a page
  // under 400 px high too, the game's own screen size unchanged.
  for (const [w, h, scene] of [[960, 700, [0, 80, 960, 620]], [1000, 300, [233, 0, 767, 300]]]) {
    await page.setViewportSize({width: w, height: h});
    const skyOf = (shot) => pictures.boxOf(shot, (c) => c === pictures.SKY);
    const fills = (sky) => sky && Math.abs(sky[0] - scene[0]) <= 1 && Math.abs(sky[1] - scene[1]) <= 1 &&
                           Math.abs(sky[2] + 1 - scene[2]) <= 1 && Math.abs(sky[3] + 1 - scene[3]) <= 1;
    // Once the page has followed its new size: the shot whose scene fills it.
    const shot = await until(() => screenshot(page), (p) => fills(skyOf(p)), 10000);
    t.save(`page-${w}x${h}.png`, shot);
    const sky = skyOf(shot);
    t.check(fills(sky), `${w}x${h}: the scene fills ${sky}, not ${scene}`);
    const bars = pictures.count(shot, (c) => c === BLACK);
    const barArea = w * h - (scene[2] - scene[0]) * (scene[3] - scene[1]);
    t.check(Math.abs(bars - barArea) < 0.02 * w * h, `${w}x${h}: ${bars} black pixels, ${barArea} expected`);
    const canvas = await page.evaluate(() => [document.getElementById('scene').width, document.getElementById('scene').height]);
    t.check(Math.abs(canvas[0] - (scene[2] - scene[0])) <= 1, `${w}x${h}: the canvas holds ${canvas} pixels`);
    // The birds, scaled with the scene.
    const s = (scene[2] - scene[0]) / W;
    const yellow = pictures.boxOf(shot, pictures.near(0xffff00, 40));
    t.check(yellow && Math.abs(yellow[0] - (scene[0] + 200 * s)) < 3 && Math.abs(yellow[1] - (scene[1] + 515 * s)) < 3,
            `${w}x${h}: bird 1 at ${yellow}`);
  }
  // A whole game played at a scale of no whole number of pixels: what the regions repainted
  // tick by tick leave is what a whole repaint paints.
  await page.keyboard.press('w');
  await ticksPass(page, 120);  // both birds are down, the flash is gone
  const played = await screenshot(page);
  await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  t.check(played.rgba.equals((await screenshot(page)).rgba),
          '1000x300: the repainted regions differ from a whole repaint');
  // A denser screen: the canvas holds the device's pixels, and follows the ratio again when
  // it changes (the window moving to another screen). The fresh game comes once the page has
  // its whole size again, so that it gets the world of that shape.
  await page.setViewportSize({width: W, height: H});
  await page.keyboard.press('Space');
  const cdp = await context.newCDPSession(page);
  const ratioed = async (ratio) => {
    await cdp.send('Emulation.setDeviceMetricsOverride',
                   {width: W, height: H, deviceScaleFactor: ratio, mobile: false, screenWidth: W, screenHeight: H});
    return until(() => page.evaluate(() => [document.getElementById('scene').width, devicePixelRatio]),
                 ([width]) => width === ratio * W, 10000);
  };
  const [dense] = await ratioed(2);
  t.check(dense === 2 * W, `ratio 2: the canvas holds ${dense} pixels across, not ${2 * W}`);
  // Crisp: bird 1's outline, a scene pixel wide on its top edge at 515, is two solid black
  // device pixels at its middle column, not a blur of four grey ones.
  // Read once the page has repainted at the new ratio: a busy machine may let the reading
  // come between the canvas taking its new size and the frame that fills it.
  const crisp = (o) => o.filter((c) => c === BLACK).length === 2;
  const outline = await until(async () => {
    const dense2 = await canvasLines(page, [], [2 * 220]);
    const column = [];
    for (let y = 2 * 515 - 3; y < 2 * 515 + 3; ++y) column.push(dense2.rgb(2 * 220, y));
    return column;
  }, crisp, 10000);
  t.check(crisp(outline),
          `ratio 2: bird 1's top edge is ${outline.map((c) => c.toString(16))}`);
  const [back] = await ratioed(1);
  t.check(back === W, `ratio 1 again: the canvas holds ${back} pixels across`);

  // Hidden, then shown again, while a game runs: the browser's throttling of a hidden tab is
  // a page whose timers fire late (here its thread kept busy for 1.5 s); the game simply
  // slows, shows the whole scene again, and goes on at its pace, with no rush to catch up.
  await page.keyboard.press('Space');
  await page.keyboard.press('w');
  await ticksPass(page, 6);
  const pipes = model.pipeRun(W, 400);
  const before = await canvasLines(page);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    document.dispatchEvent(new Event('visibilitychange'));
    for (const end = performance.now() + 1500; performance.now() < end;) {}
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const after = await canvasLines(page);
  await ticksPass(page, 18);
  const later = await canvasLines(page);
  const [t0, t1, t2] = [before, after, later].map((p) => tickOf(p, pipes));
  if (t.check(t0 && t1 && t2, 'hidden: no pipe to follow')) {
    const awake = (after.now - before.now - 1500) / 16;
    t.check(t1.state.tick - t0.state.tick <= awake + 2,
            `hidden: ${t1.state.tick - t0.state.tick} ticks ran in ${(after.now - before.now).toFixed(0)} ms of which 1500 busy`);
    const pace = (later.now - after.now) / (t2.state.tick - t1.state.tick);
    t.check(atPace(t2.state.tick - t1.state.tick, later.now - after.now),
            `shown: a tick every ${pace.toFixed(2)} ms after`);
  }
  t.check(!!birdTops(await canvasLines(page))[0], 'shown: bird 1 not on screen');
};

// ---------------------------------------------------------------------------------------
// Browsers without what the page needs.

groups.environments = async (t) => {
  // No WebAssembly: a plain message, never a blank page.
  const old = await t.open({before: () => { delete window.WebAssembly; }});
  const said = await until(() => old.page.evaluate(() => {
    const m = document.getElementById('message');
    return m && !m.hidden ? m.textContent : '';
  }), (text) => /WebAssembly/.test(text), 10000);
  t.check(/WebAssembly/.test(said), `no WebAssembly: the page says "${said}"`);
  t.save('no-webassembly.png', await screenshot(old.page));

  // No Web Audio: the game plays on silently, after one line in the console.
  const mute = await t.open({before: () => { delete window.AudioContext; delete window.webkitAudioContext; }});
  await firstFrame(mute.page);
  await mute.page.keyboard.press('a');
  await mute.page.keyboard.press('w');
  await until(() => screenshot(mute.page), gameOverShown, 20000);
  await mute.page.keyboard.press('x');
  const over = await screenshot(mute.page);
  t.save('no-audio-game-over.png', over);
  t.check(pictures.count(over, pictures.near(0xffffff), [500, 380, 1420, 700]) > 20000, 'no Web Audio: no GAME OVER panel');
  const lines = mute.console.filter((m) => m.text.startsWith('quillop:'));
  t.check(lines.length === 1 && lines[0].text === 'quillop: no Web Audio in this browser; playing on silently',
          `no Web Audio: the console said ${JSON.stringify(lines.map((m) => m.text))}`);
};

// From disk, offline, installable, with game controllers: groups of a file of their own.
Object.assign(groups, require('./groups_offline.js')({birdTops, pipeLeft}));
// The page for every player: touch on phones, another site's frame, sound that stays,
// keyboard layouts of other scripts.
Object.assign(groups, require('./groups_touch.js'));
// The page for a screen reader: its accessibility tree.
Object.assign(groups, require('./groups_assistive.js').groups);
// The network path the duel's pages play over: two namespaces, delay, loss and a TURN relay.
Object.assign(groups, require('./groups_netpath.js'));
// The other engines, Firefox and WebKit, after every group of Chromium's.
Object.assign(groups, require('./groups_engines.js'));
// The duel by a link: two browsers through the relay (--relay PROGRAM).
Object.assign(groups, require('./groups_duel.js').groups);
// The duel over a delayed, lossy path of network namespaces, then relayed by TURN alone.
Object.assign(groups, require('./groups_duel_net.js'));

// ---------------------------------------------------------------------------------------

function parse(argv) {
  const options = {groups: []};
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--dist') options.dist = argv[++i];
    else if (a === '--scene-tool') options.sceneTool = argv[++i];
    else if (a === '--workdir') options.workdir = argv[++i];
    else if (a === '--relay') options.relay = argv[++i];
    else if (groups[a]) options.groups.push(a);
    else throw new Error(`unknown argument ${a}`);
  }
  if (!options.dist || !options.sceneTool || !options.workdir) {
    throw new Error('usage: e2e.js --dist DIR --scene-tool PROGRAM --workdir DIR [GROUP...]');
  }
  if (!options.groups.length) options.groups = Object.keys(groups);
  return options;
}

async function main() {
  if (process.argv[2] === '--list') return console.log(Object.keys(groups).join('\n'));
  const run = new Run(parse(process.argv.slice(2)));
  const server = await serve(path.resolve(run.options.dist));
  run.url = server.url;
  run.browser = await launch();
  let failed = 0;
  try {
    for (const name of run.options.groups) {
      run.group = name;
      run.games = [];
      const before = run.failures.length, started = Date.now();
      fs.rmSync(path.join(run.options.workdir, name), {recursive: true, force: true});
      try {
        await groups[name](run);
      } catch (e) {
        run.check(false, e.stack || String(e));
      }
      for (const g of run.games) {
        for (const e of g.errors) run.check(false, `the page threw: ${e}`);
        for (const m of g.console.filter((m) => m.type === 'error')) {
          run.check(false, `the page's console has an error: ${m.text}`);
        }
        await g.context.close();
      }
      const mine = run.failures.slice(before);
      const seconds = ((Date.now() - started) / 1000).toFixed(1);
      if (mine.length) ++failed;
      console.log(`${mine.length ? 'FAIL' : 'ok  '} ${name} (${seconds} s)`);
      for (const f of mine) console.log(`     ${f}`);
    }
  } finally {
    await run.browser.close();
    await server.close();
  }
  console.log(failed ? `${failed} of ${run.options.groups.length} groups failed; files in ${run.options.workdir}`
                     : `all ${run.options.groups.length} groups passed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(2);
});
