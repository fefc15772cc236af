// The page for every player who opens its link, end to end: on a phone by touch, held
// sideways and upright; inside another site's frame; with sound that a refusal does not
// silence; on keyboard layouts of other scripts; words and buttons for touch. Groups for
// e2e.js (touch, words, buttons, frame, resume, layouts), each given e2e.js's run: its
// checks, files, browser and the page's address.
'use strict';
const fs = require('fs');
const path = require('path');

const {firstFrame, screenshot, sleep} = require('./support/browser.js');
const pictures = require('./support/pictures.js');
const {sceneOf, birdTops} = require('./support/scene.js');
const {serve} = require('./support/static_server.js');
const sound = require('./support/sound.js');
const {until} = require('./support/wait.js');
const {watchTicks, tickCount, untilTick, ticksPass, topsOf, untilFalling, landed, aboveOther} = require('./support/ticks.js');

// The world of a phone 844x390 CSS px, either way up: the least one of its sideways
// proportions that the game's numbers fit.
const PHONE_WORLD = [1298, 600];
const [W, H] = [1920, 1080];
// The birds' tops while they wait for the game to start, in the phone's world.
const WAITING_TOP = PHONE_WORLD[1] / 2 - 25;

// Opens the page in a context of its own as `run.open` does, with touch and a phone's
// settings when `phone` is given ([width, height] CSS px, `ratio` device pixels each); `before`,
// one script or several (a function, or a function and its argument), runs in every frame
// before the page's own.
async function openPage(t, url, {phone = null, ratio = 3, before = null, width = 1920, height = 1080} = {}) {
  const [w, h] = phone || [width, height];
  const context = await t.browser.newContext({
    viewport: {width: w, height: h}, screen: {width: w, height: h},
    deviceScaleFactor: phone ? ratio : 1, hasTouch: !!phone, isMobile: !!phone,
  });
  const page = await context.newPage();
  const game = {context, page, console: [], errors: []};
  page.on('console', (m) => game.console.push({type: m.type(), text: m.text()}));
  page.on('pageerror', (e) => game.errors.push(e.message));
  t.games.push(game);
  for (const script of before ? [].concat(before) : []) {
    await page.addInitScript(...(Array.isArray(script) ? script : [script]));
  }
  await page.goto(url);
  return game;
}

// The browser's own touch input: fingers at CSS px points, all put down (or moved) in one
// event, or all lifted.
const fingers = (cdp, type, points = []) => cdp.send('Input.dispatchTouchEvent', {
  type, touchPoints: points.map(([x, y], id) => ({x, y, id, radiusX: 4, radiusY: 4, force: 1})),
});
async function tap(cdp, point) {
  await fingers(cdp, 'touchStart', [point]);
  await fingers(cdp, 'touchEnd');
}

// The line an upright phone shows in the bar under the scene: shown or not, its words, its
// lines, and whether it lies whole in the bar, inside the page's width.
const TURN_WORDS = 'Turn the screen sideways for a bigger game';
function turnLine(page) {
  return page.evaluate(() => {
    const p = document.getElementById('turn'), scene = document.getElementById('scene').getBoundingClientRect();
    const r = p.getBoundingClientRect(), range = document.createRange();
    range.selectNodeContents(p);
    const rects = [...range.getClientRects()], ink = range.getBoundingClientRect();
    const lines = new Set(rects.map((q) => Math.round(q.top))).size;
    return {shown: !p.hidden && r.height > 0, text: p.textContent, lines,
            inBar: ink.top >= scene.bottom && ink.bottom <= innerHeight && ink.left >= 0 &&
                   ink.right <= innerWidth && p.scrollWidth <= p.clientWidth};
  });
}

const groups = {};

// ---------------------------------------------------------------------------------------
// A phone, held sideways and upright: the world, the whole title, the halves, the button.

groups.touch = async (t) => {
  for (const [w, h] of [[844, 390], [390, 844]]) {
    const name = `${w}x${h}`;
    const game = await openPage(t, t.url, {phone: [w, h]}), {page, context} = game;
    await firstFrame(page);
    await watchTicks(page);
    const cdp = await context.newCDPSession(page);
    const scene = await sceneOf(page);
    t.check(scene.world.join('x') === PHONE_WORLD.join('x'), `${name}: a world of ${scene.world.join('x')}`);

    // The scene whole in the page, sideways filling it, upright letterboxed between bars;
    // the title and its prompt whole inside it, once the title is on the screen.
    const shownHeight = Math.min(h, w * PHONE_WORLD[1] / PHONE_WORLD[0]);
    const expected = [0, (h - shownHeight) / 2, w, (h + shownHeight) / 2];
    t.check(scene.box.every((v, i) => Math.abs(v - expected[i]) <= 1),
            `${name}: the scene lies at ${scene.box.map(Math.round)}, not ${expected.map(Math.round)}`);
    const titleOf = (shot) => {
      const sky = pictures.boxOf(shot, (c) => c === pictures.SKY);
      const prompt = pictures.boxOf(shot, pictures.near(0xffff00, 40));
      const title = pictures.boxOf(shot, pictures.near(0xffffff, 40), sky ? [sky[0], sky[1], sky[2] + 1, sky[3] + 1] : undefined);
      const inside = (box) => sky && box && box[0] > sky[0] + 2 && box[2] < sky[2] - 2 &&
                              box[1] > sky[1] + 2 && box[3] < sky[3] - 2;
      return {shot, sky, prompt, title, promptInside: inside(prompt), titleInside: inside(title)};
    };
    const intro = await until(async () => titleOf(await screenshot(page)), (i) => i.promptInside && i.titleInside, 10000);
    t.save(`intro-${name}.png`, intro.shot);
    t.check(intro.promptInside, `${name}: the title's prompt at ${intro.prompt} is cut off by the scene at ${intro.sky}`);
    t.check(intro.titleInside, `${name}: the title's texts at ${intro.title} are cut off by the scene at ${intro.sky}`);

    // Any touch leaves the title; sound and full-screen come with the tap's end.
    await tap(cdp, [w * 0.75, h * 0.5]);
    const left = await until(() => waitingNow(page, scene), (l) => l.waiting && l.fullscreen && l.sound === 'running', 10000);
    t.check(left.waiting, `${name}: after the first tap the birds are at ${left.tops}, not waiting at ${WAITING_TOP}`);
    t.check(left.fullscreen && left.sound === 'running',
            `${name}: after the first tap full-screen and sound are ${left.fullscreen},${left.sound}; ` +
            `the console said ${JSON.stringify(game.console.map((m) => m.text))}`);

    // Upright, one line in the bar under the scene says sideways is bigger; sideways, none.
    const turn = await turnLine(page);
    if (h > w) {
      t.check(turn.shown && turn.text === TURN_WORDS && turn.lines === 1 && turn.inBar,
              `${name}: upright the bar's line is ${JSON.stringify(turn)}`);
    } else {
      t.check(!turn.shown, `${name}: sideways the bar's line shows: ${JSON.stringify(turn)}`);
    }

    // The button, a real one with its name, shown now that touch is used, in no play's way:
    // above the scene or in its corner left of the birds.
    const newGame = () => page.evaluate(() => {
      const b = document.getElementById('new-game'), r = b.getBoundingClientRect();
      return {tag: b.tagName, name: b.textContent, shown: !b.hidden && r.width > 0, box: [r.left, r.top, r.right, r.bottom]};
    });
    const button = await newGame(), shown = await sceneOf(page);  // full-screen may have moved it
    const cssScale = (shown.box[2] - shown.box[0]) / PHONE_WORLD[0];
    const clear = button.box[3] <= shown.box[1] || button.box[2] <= shown.box[0] + 200 * cssScale;
    t.check(button.tag === 'BUTTON' && button.name === 'New game' && button.shown && clear,
            `${name}: the New game button: ${JSON.stringify(button)}, the scene at ${shown.box}`);
    // The button pressed: the birds back at their place, waiting.
    const pressButton = async () => {
      const b = (await newGame()).box;
      await tap(cdp, [(b[0] + b[2]) / 2, (b[1] + b[3]) / 2]);
      return until(() => birdsWaiting(page, scene), (r) => r.waiting, 10000);
    };

    // Nothing scrolls, zooms, selects or opens a menu: a slide, a pinch and a long press.
    await fingers(cdp, 'touchStart', [[w / 2, h / 2]]);
    for (let i = 1; i <= 5; ++i) await fingers(cdp, 'touchMove', [[w / 2 - 20 * i, h / 2 - 30 * i]]);
    await fingers(cdp, 'touchEnd');
    await fingers(cdp, 'touchStart', [[w / 2 - 20, h / 2], [w / 2 + 20, h / 2]]);
    for (let i = 1; i <= 5; ++i) await fingers(cdp, 'touchMove', [[w / 2 - 20 - 25 * i, h / 2], [w / 2 + 20 + 25 * i, h / 2]]);
    await fingers(cdp, 'touchEnd');
    const still = await page.evaluate(() => {
      const menu = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});
      document.getElementById('scene').dispatchEvent(menu);
      const v = window.visualViewport;
      // Safari's pinch, as it announces it (other engines have no such event: one is made).
      const pinch = ['gesturestart', 'gesturechange'].map((type) => {
        const e = new Event(type, {bubbles: true, cancelable: true});
        document.getElementById('scene').dispatchEvent(e);
        return e.defaultPrevented;
      });
      return {scroll: [window.scrollX, window.scrollY], zoom: v ? v.scale : 1,
              offset: v ? [v.offsetLeft, v.offsetTop] : [0, 0], menu: menu.defaultPrevented,
              selected: String(window.getSelection()), pinch,
              touchAction: getComputedStyle(document.documentElement).touchAction,
              userSelect: getComputedStyle(document.body).userSelect,
              overscroll: [document.documentElement, document.body].map((e) => getComputedStyle(e).overscrollBehavior)};
    });
    t.check(still.scroll.every((v) => v === 0) && still.zoom === 1 && still.offset.every((v) => v === 0),
            `${name}: the page moved under the fingers: ${JSON.stringify(still)}`);
    t.check(still.menu && !still.selected && still.touchAction === 'none' && still.userSelect === 'none',
            `${name}: a long press may select or open a menu: ${JSON.stringify(still)}`);
    t.check(still.pinch.every((p) => p) && still.overscroll.every((o) => o === 'none'),
            `${name}: a browser gesture may take the game: ${JSON.stringify(still)}`);

    // The slide and the pinch started a game: the button sets up a fresh one. A tap starts
    // it (the birds begin to fall); then two thumbs at the same moment, one on each half: both
    // birds rise, within the ticks of a flap's rise.
    const reset = await pressButton();
    t.check(reset.waiting, `${name}: after New game mid-play the birds are at ${reset.tops}`);
    await tap(cdp, [w * 0.25, h * 0.6]);
    const falling = await untilFalling(page, 0, WAITING_TOP + 2, 10000);
    t.check(falling.top !== null, `${name}: a tap did not start the game: the birds stay at ${await birdTops(page, scene)}`);
    const thumbs = await landing(page, () => fingers(cdp, 'touchStart', [[w * 0.2, h * 0.7], [w * 0.8, h * 0.7]]));
    const risen = await rise(page, thumbs, FLAP_TICKS);
    await fingers(cdp, 'touchEnd');
    t.check(risen.before.every((y, i) => y !== null && risen.highest[i] < y - 20),
            `${name}: two thumbs at once: in ${FLAP_TICKS} ticks the birds went from ${risen.before} to ${risen.highest}`);

    // A finger held down and slid is one press: its bird rises once and falls back below
    // where it was soon after the press (that takes some 52 ticks): 7 ticks after the press,
    // pressed once bird 1 falls below the middle, and again after a slide of 12 steps 6
    // ticks apart.
    await untilFalling(page, 0, PHONE_WORLD[1] / 2);
    const press = await landing(page, () => fingers(cdp, 'touchStart', [[w * 0.2, h * 0.7]]));
    await untilTick(page, press + 7);
    const [jumped] = await birdTops(page, scene);
    for (let i = 1; i <= 12; ++i) {
      await fingers(cdp, 'touchMove', [[w * 0.2 + 5 * i, h * 0.7 - 5 * i]]);
      await ticksPass(page, 6);
    }
    const [held] = await birdTops(page, scene);
    await fingers(cdp, 'touchEnd');
    t.check(jumped !== null && (held === null || held > jumped),
            `${name}: a held finger flapped again: bird 1 went from ${jumped} to ${held}`);

    // Game over (the birds left to fall), then the button sets up a fresh game.
    const over = await until(() => birdTops(page, scene), (tops) => tops.every((y) => y === null), 20000);
    t.check(over.every((y) => y === null), `${name}: the birds are still flying at ${over}`);
    const fresh = await pressButton();
    t.check(fresh.waiting, `${name}: after New game the birds are at ${fresh.tops}`);
    t.save(`fresh-${name}.png`, await screenshot(page));
  }

  // Turned sideways and back: the line goes and comes back, and the game plays on.
  {
    const {page, context} = await openPage(t, t.url, {phone: [390, 844]});
    await firstFrame(page);
    await watchTicks(page);
    const cdp = await context.newCDPSession(page);
    await tap(cdp, [300, 420]);
    const shown = [];
    for (const [w, h] of [[844, 390], [390, 844]]) {
      await page.setViewportSize({width: w, height: h});
      shown.push((await until(() => turnLine(page), (line) => line.shown === (h > w), 10000)).shown);
    }
    const scene = await sceneOf(page);
    await until(() => birdsWaiting(page, scene), (r) => r.waiting, 10000);
    await tap(cdp, [100, 420]);  // starts the game
    await untilFalling(page, 0, WAITING_TOP + 2, 10000);
    const flap = await landing(page, () => tap(cdp, [100, 420]));  // bird 1 rises
    const {highest: [top1], before: [, top2]} = await rise(page, flap, FLAP_TICKS);
    t.check(shown.join() === 'false,true' && top1 !== null && top2 !== null && top1 < top2 - 20,
            `turned sideways and back: the line shown ${shown}; bird 1 up to ${top1}, bird 2 at ${top2}`);
  }

  await turnedTablets(t);

  // Every touch moves its bird, on the phone as it is and on one six times slower (CDP's
  // CPU throttling): a touch whenever bird 1 has fallen past FALLEN, each seen in the
  // ticks after the page saw it land (the time it takes: bench_touch.js).
  for (const slowdown of [1, 6]) {
    const {lost, judged} = await touchesLost(t, slowdown, 4);
    t.check(judged > 0 && !lost.length,
            `CPU slowed ${slowdown}x: of ${judged} touches, those whose bird never moved: ${JSON.stringify(lost)}`);
  }
};

// A tablet turned as the device turns it: the screen's sizes, its orientation and the page
// at once (CDP's Emulation.setDeviceMetricsOverride).
const turnTo = (cdp, [w, h], ratio) => cdp.send('Emulation.setDeviceMetricsOverride', {
  width: w, height: h, deviceScaleFactor: ratio, mobile: true, screenWidth: w, screenHeight: h,
  screenOrientation: w > h ? {angle: 90, type: 'landscapePrimary'} : {angle: 0, type: 'portraitPrimary'},
});

// Tablets turned: a game in play keeps its world to its end, shown whole in the turned page;
// the next fresh game (the New game button; the title's first tap) gets the world of the
// screen's new shape, which fills it, with no line in a bar.
async function turnedTablets(t) {
  const ratio = 2;
  const fills = (scene, [w, h]) => scene.box.every((v, i) => Math.abs(v - [0, 0, w, h][i]) <= 1);
  {
    const {page, context} = await openPage(t, t.url, {phone: [1024, 1366], ratio});
    await firstFrame(page);
    const cdp = await context.newCDPSession(page);
    const upright = await sceneOf(page);
    t.check(upright.world.join('x') === '1024x1366' && fills(upright, [1024, 1366]),
            `a tablet upright: a world of ${upright.world.join('x')} at ${upright.box}`);
    await tap(cdp, [700, 700]);  // leaves the title
    await tap(cdp, [700, 700]);  // starts the game
    await turnTo(cdp, [1366, 1024], ratio);
    // The game in play keeps its world, shown whole in the sideways page.
    const inPlay = await until(() => sceneOf(page), (s) => Math.abs(s.box[3] - s.box[1] - 1024) <= 1, 10000);
    t.check(inPlay.world.join('x') === '1024x1366' && Math.abs(inPlay.box[3] - inPlay.box[1] - 1024) <= 1,
            `turned in play: a world of ${inPlay.world.join('x')} at ${inPlay.box}`);
    const b = await page.evaluate(() => {
      const r = document.getElementById('new-game').getBoundingClientRect();
      return [(r.left + r.right) / 2, (r.top + r.bottom) / 2];
    });
    await tap(cdp, b);
    const fresh = await until(() => sceneOf(page), (s) => s.world.join('x') === '1366x1024', 10000);
    t.check(fresh.world.join('x') === '1366x1024' && fills(fresh, [1366, 1024]),
            `turned, then New game: a world of ${fresh.world.join('x')} at ${fresh.box}`);
    t.check(!(await turnLine(page)).shown, 'turned, then New game: the bar\'s line shows');
    // The fresh game plays in its world: a tap on the left half starts it and lifts bird 1.
    await tap(cdp, [300, 600]);
    const lifted = (tops) => tops[0] !== null && tops[1] !== null && tops[0] < tops[1] - 20;
    const tops = await until(async () => {
      await tap(cdp, [300, 600]);
      return birdTops(page, await sceneOf(page));
    }, lifted, 10000);
    t.check(lifted(tops), `the fresh game in the new world: the birds at ${tops}`);
    t.save('tablet-turned.png', await screenshot(page));
  }
  {
    // Started sideways, turned upright on the title: its first tap brings the upright world.
    const {page, context} = await openPage(t, t.url, {phone: [1366, 1024], ratio});
    await firstFrame(page);
    const cdp = await context.newCDPSession(page);
    await turnTo(cdp, [1024, 1366], ratio);
    await until(() => sceneOf(page), (s) => Math.abs(s.box[2] - s.box[0] - 1024) <= 1, 10000);
    await tap(cdp, [700, 700]);
    const fresh = await until(() => sceneOf(page), (s) => s.world.join('x') === '1024x1366', 10000);
    t.check(fresh.world.join('x') === '1024x1366' && fills(fresh, [1024, 1366]),
            `turned upright on the title, then a tap: a world of ${fresh.world.join('x')} at ${fresh.box}`);
    const words = await page.evaluate(() => document.getElementById('scene-words').textContent);
    t.check(words.includes('Tap your half to START'), `after the title's tap the scene says ${JSON.stringify(words)}`);
  }
}

// Puts fingers down by `send`: the count of ticks the page had run when it saw the first of
// them land (null if it never did).
async function landing(page, send) {
  const seen = await page.evaluate(() => window.__ticks.downs.length);
  await send();
  return landed(page, seen);
}

// Where a falling bird is touched to keep it flying: a flap lifts it 180 px from there, clear
// of the top edge, and it has some 25 ticks (400 ms) before it reaches the bottom.
const FALLEN = 200;

// The ticks a flap's rise lasts at the start's gravity (12 px a tick less 0.4 each tick).
const FLAP_TICKS = 30;

// Whether the birds wait at their place: both there, and still there three ticks on (a game
// in play only passes through it); their tops.
async function birdsWaiting(page, scene) {
  const there = (tops) => tops.every((y) => y !== null && Math.abs(y - WAITING_TOP) < 1.5);
  const first = await birdTops(page, scene);
  if (!there(first)) return {waiting: false, tops: first};
  await ticksPass(page, 3);
  const then = await birdTops(page, scene);
  return {waiting: there(then), tops: then};
}

// The state after the first tap: the birds waiting, full-screen and the sound.
async function waitingNow(page, scene) {
  const {waiting, tops} = await birdsWaiting(page, scene);
  const [fullscreen, sound] = await page.evaluate(() => [!!document.fullscreenElement, QuillopSound.audio && QuillopSound.audio.state]);
  return {waiting, tops, fullscreen, sound};
}

// Once `ticks` ticks have run after the first `from` (a touch after them): the birds' last
// tops before the touch, and the highest each got in the ticks after (Infinity for a bird
// not seen in them: gone, or under a death's flash).
async function rise(page, from, ticks) {
  if (from === null) return {before: [null, null], highest: [Infinity, Infinity]};
  await untilTick(page, from + ticks);
  const earlier = await topsOf(page, from - 10, from), after = await topsOf(page, from, from + ticks);
  const seen = (y) => typeof y === 'number';
  const before = [0, 1].map((i) => earlier.map((t) => t[i]).filter(seen).pop() ?? null);
  const highest = [0, 1].map((i) => Math.min(...after.map((t) => (seen(t[i]) ? t[i] : Infinity))));
  return {before, highest};
}

// A fresh phone page, slowed `slowdown` times, its game started and bird 1 kept in the air by
// `count` touches, each once it has fallen past FALLEN: the touches after which it never rose
// in the ticks that followed, and what those ticks left. A touch that lands only once the
// bird is down at the bottom (a test too slow to touch it in time) judges nothing: a fresh
// game is started and the touch made again, `count` times at most.
async function touchesLost(t, slowdown, count) {
  const [w, h] = [844, 390];
  const {page, context} = await openPage(t, t.url, {phone: [w, h]});
  const cdp = await context.newCDPSession(page);
  if (slowdown > 1) await cdp.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
  await firstFrame(page, 60000);
  await watchTicks(page);
  const scene = await sceneOf(page);
  await tap(cdp, [w * 0.25, h * 0.6]);  // leaves the title
  await until(() => birdsWaiting(page, scene), (r) => r.waiting, 30000);
  const start = async () => {
    await tap(cdp, [w * 0.25, h * 0.6]);
    await untilFalling(page, 0, WAITING_TOP + 2, 30000);
  };
  const restart = async () => {
    const b = await page.evaluate(() => {
      const r = document.getElementById('new-game').getBoundingClientRect();
      return [(r.left + r.right) / 2, (r.top + r.bottom) / 2];
    });
    await tap(cdp, b);
    await until(() => birdsWaiting(page, scene), (r) => r.waiting, 30000);
    await start();
  };
  await start();
  const lost = [];
  let judged = 0;
  for (let again = 0; judged < count && again <= count;) {
    const {top} = await untilFalling(page, 0, FALLEN);
    const at = top === null ? null : await landing(page, () => tap(cdp, [w * 0.25, h * 0.6]));
    const {before, highest} = await rise(page, at, 10);
    if (top !== null && at === null) {
      lost.push({touch: judged + 1, page: 'never saw it land'});
      ++judged;
    } else if (top === null || before[0] === null || before[0] > PHONE_WORLD[1] - 60) {
      ++again;  // the bird gone or at the bottom before the touch: nothing to judge
      await until(() => birdTops(page, scene), (tops) => tops.every((y) => y === null), 30000);
      await restart();
    } else {
      if (!(highest[0] < before[0] - 5)) lost.push({touch: judged + 1, from: before[0], highest: highest[0]});
      ++judged;
    }
  }
  if (slowdown > 1) await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
  return {lost, judged};
}

// ---------------------------------------------------------------------------------------
// Words for touch: a touch screen at a desktop's size, its texts held against the desktop's
// pictures of the same scenes with the window saying touch; a keyboard's key brings the
// keys' words back at the next text drawn, and a finger on the New game button touch's.

groups.words = async (t) => {
  // The title is the first frame; each picture after it is taken once the page has run two
  // ticks after what it shows.
  const {page, context} = await openPage(t, t.url, {phone: [W, H], ratio: 1});
  await firstFrame(page);
  await watchTicks(page);
  await page.addStyleTag({content: '#new-game { visibility: hidden; }'});  // not the game's
  t.compare('intro-touch', await screenshot(page), t.desktop('intro-touch', '=touch', 0));
  await tap(await context.newCDPSession(page), [W * 0.75, H * 0.5]);  // the right half: Up
  await ticksPass(page, 2);
  t.compare('waiting-touch', await screenshot(page), t.desktop('waiting-touch', '=touch,Up', 0));
  await page.keyboard.press('Space');  // a fresh game, its texts drawn for keys
  await ticksPass(page, 2);
  t.compare('waiting-keys', await screenshot(page), t.desktop('waiting-keys', '=touch,Up,=keys,space', 0));
  // Hidden from the pictures, the button is shown only for the finger on it.
  const button = await page.evaluate(() => {
    const b = document.getElementById('new-game'), r = b.getBoundingClientRect();
    b.style.visibility = 'visible';
    return [(r.left + r.right) / 2, (r.top + r.bottom) / 2];
  });
  await tap(await context.newCDPSession(page), button);
  await page.evaluate(() => { document.getElementById('new-game').style.visibility = ''; });
  await ticksPass(page, 2);
  t.compare('new-game-touch', await screenshot(page),
            t.desktop('new-game-touch', '=touch,Up,=keys,space,=touch,space', 0));
};

// ---------------------------------------------------------------------------------------
// Buttons a thumb can use, on screens small and large, upright and sideways, at device pixel
// ratios whole and not: at least 44x44 CSS px, the label inside, and no play under it.

groups.buttons = async (t) => {
  const screens = [[844, 390, 3], [390, 844, 3], [568, 320, 2], [320, 568, 2], [740, 360, 2.625],
                   [360, 740, 1.5], [1280, 800, 1], [800, 1280, 1.5], [1920, 1080, 1]];
  for (const [w, h, ratio] of screens) {
    const name = `${w}x${h}@${ratio}`;
    const {page, context} = await openPage(t, t.url, {phone: [w, h], ratio});
    await firstFrame(page);
    await tap(await context.newCDPSession(page), [w * 0.75, h * 0.5]);
    const b = await until(() => page.evaluate(() => {
      const button = document.getElementById('new-game'), r = button.getBoundingClientRect();
      const scene = document.getElementById('scene').getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(button);
      const border = parseFloat(getComputedStyle(button).borderLeftWidth);
      const inside = [...range.getClientRects()].every((q) =>
          q.left >= r.left + border - 0.01 && q.right <= r.right - border + 0.01 &&
          q.top >= r.top + border - 0.01 && q.bottom <= r.bottom - border + 0.01);
      return {shown: !button.hidden, box: [r.left, r.top, r.right, r.bottom],
              scene: [scene.left, scene.top, scene.right, scene.bottom], inside,
              overflow: button.scrollWidth > button.clientWidth || button.scrollHeight > button.clientHeight,
              font: getComputedStyle(button).fontSize, page: [innerWidth, innerHeight],
              scale: scene.width / QuillopScreen.sceneWidth};
    }), (b) => b.shown, 10000);  // shown once the tap is seen
    const [x1, y1, x2, y2] = b.box;
    t.check(b.shown && x2 - x1 >= 44 && y2 - y1 >= 44, `${name}: the button is ${JSON.stringify(b)}`);
    t.check(b.inside && !b.overflow, `${name}: the label runs past the button: ${JSON.stringify(b)}`);
    // Above the scene, or left of the first bird (200 scene px on), where only pipes already
    // passed go under it.
    const clear = y2 <= b.scene[1] || x2 <= b.scene[0] + 200 * b.scale;
    t.check(clear && x1 >= 0 && y1 >= 0 && x2 <= b.page[0] && y2 <= b.page[1],
            `${name}: the button is in play's way: ${JSON.stringify(b)}`);
  }
};

// ---------------------------------------------------------------------------------------
// Inside another site's frame: a host page of another origin (a second server, another
// port), long enough to scroll, the game in a frame not allowed full-screen.

groups.frame = async (t) => {
  const dir = t.file('host');
  fs.mkdirSync(dir, {recursive: true});
  fs.writeFileSync(`${dir}/index.html`, `<!doctype html><html><head><link rel="icon" href="data:,"></head>
<body style="margin:0">
<p>A site with a game in it.</p>
<iframe id="game" src="${t.url}" width="960" height="540" style="border:0"></iframe>
<p><a id="after" href="#end">after the game</a></p>
<div style="height:4000px"></div><p id="end">the end</p></body></html>`);
  // Served as "localhost", another site than the game's 127.0.0.1, as game sites are.
  const host = await serve(path.resolve(dir));
  try {
    await playInFrame(t, host.url.replace('127.0.0.1', 'localhost'));
  } finally {
    await host.close();
  }

  // A browser that refuses full-screen is asked once, not at every key.
  const {page} = await openPage(t, t.url, {before: () => {
    window.__asks = 0;
    Element.prototype.requestFullscreen = () => {
      ++window.__asks;
      return Promise.reject(new TypeError('refused'));
    };
  }});
  await firstFrame(page);
  for (const key of ['a', 'w', 'w', 'Space', 'ArrowUp']) await page.keyboard.press(key);
  const asks = await page.evaluate(() => window.__asks);
  t.check(asks === 1, `a refusing browser was asked for full-screen ${asks} times`);
};

async function playInFrame(t, hostUrl) {
  // Every ask for full-screen, counted in each frame before its own scripts run.
  const {page} = await openPage(t, hostUrl, {width: 1280, height: 800, before: () => {
    window.__asks = 0;
    const ask = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...args) {
      ++window.__asks;
      return ask.apply(this, args);
    };
  }});
  t.check(new URL(hostUrl).origin !== new URL(t.url).origin, 'the host and the game share an origin');
  let frame = null;
  for (const end = Date.now() + 10000; !frame && Date.now() < end; await sleep(50)) {
    frame = page.frames().find((f) => f.url().startsWith(t.url));
  }
  if (!t.check(frame, 'no frame of the game in the host page')) return;
  await firstFrame(frame);
  const scrolled = () => page.evaluate(() => window.scrollY);
  const state = () => frame.evaluate(() => ({cue: !document.getElementById('cue').hidden,
                                             focused: document.hasFocus(), asks: window.__asks,
                                             sound: QuillopSound.audio ? QuillopSound.audio.state : 'none',
                                             fullscreen: !!document.fullscreenElement}));

  // Before a click the keys are the host's, and the game says how to play.
  await page.keyboard.press('PageDown');
  t.check(await until(scrolled, (y) => y > 0, 10000) > 0, 'before a click: PageDown did not scroll the host page');
  await page.keyboard.press('Home');
  await until(scrolled, (y) => y === 0, 10000);
  const before = await state();
  t.check(before.cue && !before.focused, `before a click: ${JSON.stringify(before)}`);
  t.save('before-click.png', await screenshot(page));

  // The click gives the game the keyboard and the sound; the title stays for a key.
  const box = await page.locator('#game').boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  const clicked = await until(state, (s) => !s.cue && s.focused && s.sound === 'running', 10000);
  t.check(!clicked.cue && clicked.focused && clicked.sound === 'running',
          `after the click: ${JSON.stringify(clicked)}`);

  // Then keys play: Space does not scroll the host; W starts, bird 1 flies above bird 2.
  // Full-screen, which the host does not allow, is never asked for.
  const scene = await sceneOf(frame);
  await watchTicks(frame);
  await page.keyboard.press('Space');
  await page.keyboard.press('w');
  for (let i = 0; i < 6; ++i) {
    await ticksPass(frame, 4);
    await page.keyboard.press('w');
  }
  await page.keyboard.press('Space');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('w');
  await ticksPass(frame, 9);
  const tops = await birdTops(frame, scene);
  t.check(tops[0] !== null && tops[1] !== null && tops[0] < tops[1] - 10,
          `in the frame: W did not lift bird 1 (${tops[0]}) above bird 2 (${tops[1]})`);
  t.check(await scrolled() === 0, 'in the frame: Space scrolled the host page');
  const played = await state();
  t.check(played.asks === 0 && !played.fullscreen,
          `a frame not allowed full-screen asked for it ${played.asks} times`);

  // Tab leaves the game for the host's next link; the cue is back, and the keys scroll the
  // host again.
  await page.keyboard.press('Tab');
  const left = await until(state, (s) => s.cue, 10000);
  const where = await page.evaluate(() => document.activeElement.id);
  t.check(where === 'after' && left.cue, `Tab: the host's focus is on "${where}", ${JSON.stringify(left)}`);
  await page.keyboard.press('PageDown');
  t.check(await until(scrolled, (y) => y > 0, 10000) > 0, 'after Tab: PageDown did not scroll the host page');
}

// ---------------------------------------------------------------------------------------
// Sound that stays: a resume refused once, a context interrupted by the system.

// Before the page's scripts: an AudioContext (the recording one of sound.js) held back in
// `state` ("suspended", or "interrupted" as Safari says during a call) until a resume is
// granted; with `refuseFirst`, the first resume asked for is refused.
function heldAudio({state, refuseFirst}) {
  const Base = window.AudioContext;
  window.__resumes = 0;
  window.AudioContext = class extends Base {
    get state() {
      return this.__granted ? super.state : state;
    }
    resume() {
      if (++window.__resumes === 1 && refuseFirst) return Promise.reject(new DOMException('not now', 'NotAllowedError'));
      this.__granted = true;
      return super.resume();
    }
  };
}

groups.resume = async (t) => {
  for (const [name, held, resumes] of [['refused once', {state: 'suspended', refuseFirst: true}, 2],
                                       ['interrupted', {state: 'interrupted', refuseFirst: false}, 1]]) {
    const game = await openPage(t, t.url, {before: [sound.tapAudio, [heldAudio, held]]});
    const {page} = game;
    await firstFrame(page);
    await page.keyboard.press('a');  // the first action: the context made, its resume asked for
    if (held.refuseFirst) {  // the refusal seen, as the page says
      await until(async () => game.console.some((m) => m.text.includes('held the sound back')), (said) => said, 10000);
    }
    await page.keyboard.press('w');  // the next: asked again where refused
    // Both birds fall: the jingle, heard once the context runs.
    const {sounds} = await until(() => sound.recordedSounds(page), (r) => r.sounds.length >= 1, 20000);
    const asked = await page.evaluate(() => window.__resumes);
    t.check(asked === resumes && sounds.length >= 1,
            `${name}: ${asked} resumes asked for, ${sounds.length} jingles heard`);
    const said = game.console.filter((m) => m.text.startsWith('quillop:')).map((m) => m.text);
    const heldBack = said.filter((m) => m.includes('held the sound back')).length;
    t.check(!said.some((m) => m.includes('silently')) && heldBack === (resumes - 1),
            `${name}: the console said ${JSON.stringify(said)}`);
  }
};

// ---------------------------------------------------------------------------------------
// Keyboard layouts of other scripts: the key in W's place types "ц" or "ς", and flaps.

groups.layouts = async (t) => {
  const {page, context} = await openPage(t, t.url);
  await firstFrame(page);
  await watchTicks(page);
  const cdp = await context.newCDPSession(page);
  const press = async (key, code, keyCode) => {
    for (const type of ['keyDown', 'keyUp']) {
      await cdp.send('Input.dispatchKeyEvent', {type, key, code, text: type === 'keyDown' ? key : undefined,
                                                 windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode});
    }
  };
  const scene = await sceneOf(page);
  await press('\u0444', 'KeyA', 65);  // Cyrillic "ф": leaves the title, as any key does
  await ticksPass(page, 2);
  await press('\u0430', 'KeyF', 70);  // Cyrillic "а" is no W: the game waits
  await ticksPass(page, 3);
  const waiting = await birdTops(page, scene);
  t.check(waiting.every((y) => y !== null && Math.abs(y - (1080 / 2 - 25)) < 1.5),
          `a Cyrillic key not in W's place started the game: the birds at ${waiting}`);
  // Bird 1 above bird 2 at some tick of those that follow (a busy machine may let it fly on
  // into the top edge after).
  const from = await tickCount(page);
  await press('\u0446', 'KeyW', 87);  // "ц" in W's place starts the game
  for (let i = 0; i < 8; ++i) {
    await ticksPass(page, 2);
    await press(i % 2 ? '\u0446' : '\u03c2', 'KeyW', 87);  // then "ц" and Greek "ς" flap
  }
  await ticksPass(page, 5);
  const above = await aboveOther(page, 0, from);
  t.check(above !== null && above < -50, `"ц" and "ς" in W's place: bird 1 got ${above} px above bird 2, not 50`);
};

module.exports = groups;
