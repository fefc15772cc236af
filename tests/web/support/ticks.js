// The page's own clock for the browser tests: its ticks, counted as they run, and the birds'
// tops as each tick leaves them on the canvas, so that a test waits for the game to get
// somewhere rather than for a span of the machine's time. A busy machine only makes the
// ticks come later; a deadline of the machine's time bounds every wait.
//
// Counts every run of the page's one timer (QuillopTimer.fire): a tick, the end of a death's
// flash where it is not due with one, or a poll of the controllers (none in these tests). Not for Firefox or WebKit's
// drivers (playwright's pages only).
'use strict';

const BIRD_COLUMNS = [220, 320];  // the birds' middle columns, in scene pixels

// From now on the page counts its ticks (window.__ticks.count) and keeps each tick's birds'
// tops, in scene px, read from the canvas after the tick's repaint: __ticks.tops[i] is what
// tick i left; __ticks.downs, the count as each finger landed since. A top is null for a bird
// not there or above the 100th row (where the title's texts are read as no bird), 'flash'
// while a death's white flash hides it.
function watchTicks(page) {
  return page.evaluate((columns) => {
    if (window.__ticks) return;
    const T = window.QuillopTimer, P = window.QuillopScreen, w = window.__ticks = {count: 0, tops: []};
    const top = (x) => {
      const c = P.canvas, scale = c.width / P.sceneWidth, column = Math.round(x * scale);
      const pixels = c.getContext('2d').getImageData(column, 0, 1, c.height).data;
      const white = (y) => pixels[4 * y] === 255 && pixels[4 * y + 1] === 255 && pixels[4 * y + 2] === 255;
      if (white(Math.round(50 * scale)) && white(Math.round(c.height / 2))) return 'flash';
      for (let y = Math.round(100 * scale), end = c.height - Math.round(2 * scale); y < end; ++y) if (pixels[4 * y + 2] < 200) return y / scale;
      return null;
    };
    // The tick count as each finger lands (before the page's own listener).
    w.downs = [];
    document.addEventListener('pointerdown', () => w.downs.push(w.count), true);
    const fire = T.fire;
    T.fire = function () {
      fire();
      w.tops.push(columns.map(top));
      ++w.count;
    };
    // The armed timer calls the old function: it is armed anew, to count from its next run.
    if (T.timer) {
      clearTimeout(T.timer);
      T.timer = setTimeout(T.fire, Math.max(0, T.due - performance.now()));
    }
  }, BIRD_COLUMNS);
}

// How many ticks have run since watchTicks.
const tickCount = (page) => page.evaluate(() => window.__ticks.count);

// Waits until the page has run tick number `n` (counted from watchTicks); `ms` of the
// machine's time bound it.
async function untilTick(page, n, ms = 30000) {
  await page.waitForFunction((n) => window.__ticks.count >= n, n, {timeout: ms, polling: 10});
}

// Waits for `ticks` more ticks of the page.
async function ticksPass(page, ticks, ms = 30000) {
  await untilTick(page, (await tickCount(page)) + ticks, ms);
}

// The birds' tops that ticks `from` up to (not including) `to` left.
const topsOf = (page, from, to) =>
  page.evaluate(([from, to]) => window.__ticks.tops.slice(Math.max(0, from), to ?? undefined), [from, to === Infinity ? null : to]);

// How far above the other bird `bird` (0 or 1) got, at best, in the ticks since tick `from`
// (scene px, negative for above; null if no tick since showed both).
async function aboveOther(page, bird, from) {
  const tops = await topsOf(page, from, Infinity);
  const apart = tops.filter((t) => t.every((y) => typeof y === 'number')).map((t) => t[bird] - t[1 - bird]);
  return apart.length ? Math.min(...apart) : null;
}

// Waits until the page has seen finger number `n` land (counted from watchTicks, from 0);
// resolves to the count of ticks then (null where `ms` ended the wait first).
async function landed(page, n, ms = 30000) {
  const {until} = require('./wait.js');
  const downs = await until(() => page.evaluate(() => window.__ticks.downs), (d) => d.length > n, ms);
  return downs.length > n ? downs[n] : null;
}

// Waits until bird `bird` (0 or 1) is falling below `y`, as the last two ticks left it, or
// has gone (two ticks without it, no flash), looked at inside the page every 5 ms; resolves
// to the count of ticks then and the bird's top (null for a bird gone, or for a wait that
// `ms` ended).
async function untilFalling(page, bird, y, ms = 30000) {
  // Where the last two ticks left the bird: 'falling' below y, 'gone', or neither.
  const state = (last, bird, y) => {
    if (last.length < 2) return 'none';
    const [a, b] = last.map((tops) => tops[bird]);
    if (a === null && b === null) return 'gone';
    return typeof a === 'number' && typeof b === 'number' && b > a && b > y ? 'falling' : 'none';
  };
  try {
    await page.waitForFunction(([bird, y, state]) => new Function(`return ${state}`)()(window.__ticks.tops.slice(-2), bird, y) !== 'none',
                               [bird, y, state.toString()], {timeout: ms, polling: 5});
  } catch (e) {
    if (e.name !== 'TimeoutError') throw e;
  }
  const seen = await page.evaluate(() => ({count: window.__ticks.count, last: window.__ticks.tops.slice(-2)}));
  return {count: seen.count, top: state(seen.last, bird, y) === 'falling' ? seen.last[1][bird] : null};
}

module.exports = {watchTicks, tickCount, untilTick, ticksPass, topsOf, untilFalling, landed, aboveOther};
