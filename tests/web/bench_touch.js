// What the page costs on a phone, in Debian's Chromium, headless, with a phone's settings
// (844x390 CSS px, 3 device pixels each, touch, a mobile viewport): the first frame after
// navigation, and the time from a finger put down to the first frame that shows its bird
// moved, by the page's own clock.
//
//   node tests/web/bench_touch.js --dist DIR [--loads N] [--touches N] [--cpu-slowdown F]
//
// The first frame is the page's own mark (quillop-first-frame), in a fresh context each load.
// A touch runs from its pointerdown's timeStamp and its handler's time to the frame that
// shows the move (oneGame says how that frame is found). --cpu-slowdown slows the page's
// CPU by that factor (CDP's CPU throttling), as a slower phone would be.
'use strict';
const path = require('path');

const {launch, firstFrame, sleep} = require('./support/browser.js');
const {serve} = require('./support/static_server.js');

function parse(argv) {
  const options = {loads: 5, touches: 20, slowdown: 1};
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--dist') options.dist = argv[++i];
    else if (argv[i] === '--loads') options.loads = Number(argv[++i]);
    else if (argv[i] === '--touches') options.touches = Number(argv[++i]);
    else if (argv[i] === '--cpu-slowdown') options.slowdown = Number(argv[++i]);
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  if (!options.dist) throw new Error('usage: bench_touch.js --dist DIR [--loads N] [--touches N] [--cpu-slowdown F]');
  return options;
}

const PHONE = {width: 844, height: 390};

async function phonePage(browser, url, options) {
  const context = await browser.newContext({viewport: PHONE, screen: PHONE, deviceScaleFactor: 3,
                                            hasTouch: true, isMobile: true});
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (options.slowdown > 1) await cdp.send('Emulation.setCPUThrottlingRate', {rate: options.slowdown});
  await page.goto(url);
  return {context, page, cdp};
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))];

async function tap(cdp, x, y) {
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id: 0}]});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

// Six touches to a game, a jump every 59 ticks (the interval whose rise and fall cancel at
// the start's gravity): bird 1 stays clear of the edges and of the first pipe pair.
const TOUCHES_A_GAME = 6, JUMP_MS = 59 * 16.4;

async function touchLatencies(browser, url, options) {
  const all = [];
  while (all.length < options.touches) {
    all.push(...await oneGame(browser, url, options, Math.min(TOUCHES_A_GAME, options.touches - all.length)));
  }
  return all;
}

// One fresh page's touches. Each requestAnimationFrame reads bird 1's middle column of the
// canvas (from 3 scene px down, under a flash's outline); a touch's frame is the first whose
// reading shows the bird higher than the frame before.
async function oneGame(browser, url, options, count) {
  const {context, page, cdp} = await phonePage(browser, url, options);
  await firstFrame(page);
  const [x, y] = [PHONE.width * 0.25, PHONE.height * 0.6];
  await tap(cdp, x, y);  // leaves the title
  await sleep(300);
  await page.evaluate(() => {
    const P = window.QuillopScreen, T = window.QuillopTimer, c = P.canvas.getContext('2d');
    const scale = P.canvas.width / P.sceneWidth, column = Math.round(220 * scale);
    const w = window.__touch = {touches: [], frames: [], ticks: [], frame: null};
    document.addEventListener('pointerdown', (e) => w.touches.push([e.timeStamp, performance.now()]), true);
    // Each tick, and the frame it is drawn into when it runs among a frame's callbacks (the
    // page runs a tick held back there): this callback marks the frame begun, a message
    // (which comes once the frame is done) marks it ended.
    const fire = T.fire, after = new MessageChannel();
    after.port1.onmessage = () => { w.frame = null; };
    T.fire = function () {
      w.ticks.push([performance.now(), w.frame]);
      fire();
    };
    const top = () => {
      const pixels = c.getImageData(column, 0, 1, c.canvas.height).data;
      for (let y = Math.ceil(3 * scale); y < c.canvas.height; ++y) if (pixels[4 * y + 2] < 200) return y / scale;
      return null;
    };
    const frame = (now) => {
      w.frames.push([now, top()]);
      w.frame = now;
      after.port2.postMessage(0);
      if (!w.done) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  await tap(cdp, x, y);  // starts the game
  const start = Date.now() + 250;
  for (let i = 0; i < count; ++i) {
    await sleep(start + i * JUMP_MS - Date.now());
    await tap(cdp, x, y);
  }
  await sleep(300);
  const {touches, frames, ticks} = await page.evaluate(() => {
    window.__touch.done = true;
    return window.__touch;
  });
  await context.close();
  // The first frame whose reading shows bird 1 higher than the one before; the frame that
  // shows it is that one, or the one before where the tick that moved it ran among that
  // frame's callbacks, after the reading.
  const shown = (stamp, handled) => {
    let last = null;
    for (let i = 0; i < frames.length; ++i) {
      const [now, top] = frames[i];
      if (now >= stamp && top !== null && last !== null && top < last - 1) {
        const tick = ticks.find(([at]) => at >= handled);
        const before = i > 0 ? frames[i - 1][0] : null;
        return tick && tick[1] !== null && tick[1] === before ? before : now;
      }
      last = top;
    }
    return Infinity;
  };
  return touches.slice(1).map(([stamp, handled]) => {
    const at = shown(stamp, handled);
    return {fromTouch: at - stamp, fromHandler: at - handled, delivery: handled - stamp};
  });
}

module.exports = {touchLatencies};

async function main() {
  const options = parse(process.argv.slice(2));
  const server = await serve(path.resolve(options.dist));
  const browser = await launch();
  try {
    const firsts = [];
    for (let i = 0; i < options.loads; ++i) {
      const {context, page} = await phonePage(browser, server.url, options);
      firsts.push(await firstFrame(page));
      await context.close();
    }
    console.log(`phone, CPU slowed ${options.slowdown}x`);
    console.log(`first frame: median ${median(firsts).toFixed(0)} ms after navigation (${firsts.map((m) => m.toFixed(0)).join(', ')})`);
    if (!options.touches) return;
    const l = await touchLatencies(browser, server.url, options);
    const line = (what, key) => {
      const xs = l.map((v) => v[key]);
      return `${what}: median ${median(xs).toFixed(1)} / p90 ${quantile(xs, 0.9).toFixed(1)} / max ${Math.max(...xs).toFixed(1)} ms`;
    };
    console.log(`${l.length} touches`);
    console.log(line('touch to the bird\'s first move on screen', 'fromTouch'));
    console.log(line('  of which the browser\'s delivery to the page', 'delivery'));
    console.log(line('  and the page\'s handler to the move on screen', 'fromHandler'));
  } finally {
    await browser.close();
    await server.close();
  }
}

if (require.main === module) {
  main().catch((e) => {
    console.error(e);
    process.exit(2);
  });
}
