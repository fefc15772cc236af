// The page in the other two engines, end to end: Firefox (Debian's firefox-esr, headless,
// over WebDriver BiDi) and WebKit (Debian's WebKitGTK MiniBrowser under Xvfb, over
// WebDriver). Groups for e2e.js (firefox, webkit), each given e2e.js's run: its checks,
// files and the page's address. Their pixels differ a little from Chromium's and the
// desktop's (text widths), so no picture is held against the desktop's here: the scene's
// words are read from the page's live region (#scene-words), the birds from the canvas's
// own pixels, the sound from the page's AudioContext.
'use strict';
const fs = require('fs');

const {launchFirefox} = require('./support/firefox.js');
const {launchWebKit} = require('./support/webkit.js');
const model = require('./support/model.js');
const pictures = require('./support/pictures.js');
const pilot = require('./support/pilot.js');
const {sceneOf, birdTops} = require('./support/scene.js');
const {canvasAndWhole, trailsAgainstDesktop} = require('./support/trails.js');
const {until} = require('./support/wait.js');

// The scene's words as drawn, by the input the players use.
const WORDS = {
  title: ['QUILLOP', 'A duel of two birds on one keyboard', 'Controls:', 'Player 1: W to flap',
          'Player 2: \u2191 to flap', 'Press ANY KEY to continue'],
  prompt: {keys: ['Press W or \u2191 to START', 'Press SPACE to Reset'],
           touch: ['Tap your half to START', 'Tap New game to Reset']},
  over: {keys: ['GAME OVER', 'Press SPACE to Restart'], touch: ['GAME OVER', 'Tap New game to Restart']},
  results: ['Player 1 Wins!', 'Player 2 Wins!', 'Tie!'],
};
// What no text shown to a touch player says: a key's name, or the keyboard.
const KEY_WORDS = /keyboard|Press|SPACE|\bW\b|\u2191/;
// The screen and window, in CSS px: smaller than Chromium's 1920x1080, whose scene WebKit's
// software rendering paints too slowly on a busy machine (its timers fire a few times a
// second), wide enough that the start prompt, keys' words or touch words, stays clear of
// the birds' middle columns.
const SCREEN = {width: 1600, height: 900};
// A phone's screen held sideways: a world of 1298x600, shown at a fraction of a device pixel
// a scene pixel, where every edge the page redraws falls between device pixels.
const PHONE = {width: 844, height: 390};

// What the page's live region says the scene shows ('' when it says nothing, null when the
// page has none).
const sceneWords = (page) => page.evaluate(() => {
  const region = document.getElementById('scene-words');
  return region ? region.textContent : null;
});
const says = (words, lines) => words !== null && lines.every((l) => words.includes(l));

// The birds' tops (null for one not flying) and where they wait, read in one go with the
// scene's scale, which full-screen changes.
async function birds(page) {
  const scene = await sceneOf(page);
  return {tops: await birdTops(page, scene), waiting: scene.world[1] / 2 - 25};
}
const waitingBirds = (b) => b.tops.every((y) => y !== null && Math.abs(y - b.waiting) < 1.5);

// The page's first frame, with no message on the page; how long after navigation it came,
// in ms.
async function shownFirstFrame(t, page) {
  const mark = () => page.evaluate(() => {
    const marks = performance.getEntriesByName('quillop-first-frame');
    return marks.length ? marks[0].startTime : null;
  });
  const ms = await until(mark, (v) => v !== null, 60000);
  t.check(ms !== null, 'no first frame in a minute');
  const message = await page.evaluate(() => {
    const m = document.getElementById('message');
    return m && !m.hidden ? m.textContent : '';
  });
  t.check(!message, `the page shows a message: "${message}"`);
  return Math.round(ms);
}

// The state of the page's AudioContext, polled until it runs: Firefox starts its output a
// second or more after the first key. How long that took, in ms.
async function soundRuns(t, page, after) {
  const started = Date.now();
  const state = await until(() => page.evaluate(() => {
    const audio = window.QuillopSound.audio;
    return audio ? audio.state : 'none';
  }), (s) => s === 'running', 30000);
  t.check(state === 'running', `after ${after} the AudioContext is ${state}`);
  return Date.now() - started;
}

// A game started, and its red bird lifted while the yellow one falls: `start` starts it,
// `flap` flaps the red bird, `again` sets up a fresh game; `what` names the first two. The
// flap waits for the start prompt to go (the game runs); then the yellow bird falls and the
// red one flies above it, or on alone (without a flap both die at the same tick). A busy
// machine may let the flap come after the red bird's end: then a fresh game is played
// (three at most).
async function startAndLift(t, page, input, {start, flap, again}, what) {
  const running = (w) => w !== null && !w.includes(WORDS.prompt[input][0]);
  const [yellow, red] = [0, 1];
  const lifted = (b) => b.tops[red] !== null &&
                        (b.tops[yellow] === null || (b.tops[red] < b.tops[yellow] - 20 && b.tops[yellow] > b.waiting + 2));
  let words = null, seen = null;
  for (let attempt = 0; attempt < 3; ++attempt) {
    if (attempt) {
      await again();
      await until(() => birds(page), waitingBirds, 10000);
    }
    await start();
    words = await until(() => sceneWords(page), running, 10000);
    if (!running(words)) break;
    await flap();
    seen = await until(() => birds(page), lifted, 10000);
    if (lifted(seen)) break;
  }
  if (!t.check(running(words), `${what[0]}: the start prompt stays: ${JSON.stringify(words)}`)) return;
  t.check(lifted(seen), `${what[1]}: the birds' tops are ${seen.tops} (they waited at ${seen.waiting})`);
}

// The round ends in GAME OVER: its panel says so in the words of `input`, no bird flies.
async function gameOver(t, page, input) {
  const words = await until(() => sceneWords(page), (w) => says(w, WORDS.over[input]), 30000);
  t.check(says(words, WORDS.over[input]) && WORDS.results.some((r) => words.includes(r)),
          `no GAME OVER panel in ${input} words: ${JSON.stringify(words)}`);
  if (input === 'touch') t.check(!KEY_WORDS.test(words), `the GAME OVER panel names a key: ${JSON.stringify(words)}`);
  const gone = (b) => b.tops.every((y) => y === null);  // once the flash of the last death is over
  const b = await until(() => birds(page), gone, 10000);
  t.check(gone(b), `at GAME OVER birds fly at ${b.tops}`);
}

// A fresh game: the start prompt in the words of `input`, the birds back where they wait.
async function freshGame(t, page, input, what) {
  const words = await until(() => sceneWords(page), (w) => says(w, WORDS.prompt[input]) && !w.includes('GAME OVER'), 10000);
  t.check(says(words, WORDS.prompt[input]) && !words.includes('GAME OVER'),
          `${what}: the scene says ${JSON.stringify(words)}, not the start prompt in ${input} words`);
  if (input === 'touch') t.check(!KEY_WORDS.test(words), `${what}: the start prompt names a key: ${JSON.stringify(words)}`);
  const b = await until(() => birds(page), waitingBirds, 10000);
  t.check(waitingBirds(b), `${what}: the birds are at ${b.tops}, not waiting at ${b.waiting}`);
}

// The title in the keyboard's words: a desktop's screen untouched yet.
async function titleSays(t, page) {
  const title = await until(() => sceneWords(page), (w) => says(w, WORDS.title), 10000);
  t.check(says(title, WORDS.title), `the title says ${JSON.stringify(title)}`);
}

// A round played by keys, as every engine must play it; its figures, in ms.
async function playByKeys(t, {page}) {
  const figures = {firstFrame: await shownFirstFrame(t, page)};
  await titleSays(t, page);

  await page.keyboard.press('a');  // any key leaves the title
  await freshGame(t, page, 'keys', 'a key on the title');
  figures.soundRuns = await soundRuns(t, page, 'the first key');

  const press = (key) => () => page.keyboard.press(key);
  await startAndLift(t, page, 'keys', {start: press('w'), flap: press('ArrowUp'), again: press(' ')}, ['W', 'Up']);

  await gameOver(t, page, 'keys');
  await page.keyboard.press(' ');  // Space: over WebDriver BiDi, the key ' '
  await freshGame(t, page, 'keys', 'Space after GAME OVER');
  return figures;
}

// Plays `rounds` in the `engine` launched, each in a page of its own, then closes it; the
// browser's version and every round's figures go to `file` (figures.txt) in the group's folder.
async function playIn(t, engine, rounds, file = 'figures.txt') {
  try {
    const figures = {};
    for (const round of rounds) {
      const game = await engine.open(t.url);
      t.games.push(game);
      Object.assign(figures, await round(t, game));
      await game.collect();
      await game.context.close();
    }
    const lines = Object.entries(figures).map(([what, ms]) => `${what}: ${ms} ms`);
    fs.writeFileSync(t.file(file), [engine.version, ...lines].join('\n') + '\n');
  } finally {
    await engine.close();
  }
}

// ---------------------------------------------------------------------------------------
// No trail: what the page's repaints leave where pipes have been is the sky, to the pixel.

// In the page: the first pipe pair's left and right edges and the centre of its opening, in
// scene px, to a fraction of a pixel: the row under the top finds its columns, and along its
// middle column the sky's share of each pixel says where the opening's outlines lie.
function pairOf() {
  const P = window.QuillopScreen, canvas = P.canvas, ctx = canvas.getContext('2d');
  const s = canvas.width / P.sceneWidth, h = canvas.height;
  const row = ctx.getImageData(0, Math.round(5 * s), canvas.width, 1).data;
  const green = (d, i) => d[i] < 40 && d[i + 1] > 90 && d[i + 2] < 40;
  let left = -1, right = -1;
  for (let x = 0; x < canvas.width && right < 0; ++x) {
    if (left < 0 && green(row, 4 * x)) left = x;
    else if (left >= 0 && !green(row, 4 * x)) right = x;
  }
  if (left < 0) return null;
  const col = ctx.getImageData(Math.round((left + (right < 0 ? canvas.width : right)) / 2), 0, 1, h).data;
  const skyShare = (y) => col[4 * y + 2] / 0xeb;
  let open = -1, shut = -1;
  for (let y = 0; y < h && shut < 0; ++y) {
    if (open < 0 && skyShare(y) > 0.98) open = y;
    else if (open >= 0 && skyShare(y) < 0.02) shut = y;
  }
  if (open < 0 || shut < 0) return null;
  // Where the sky starts under the top pipe, and ends over the bottom one, in device px.
  let starts = open + 1, ends = shut;
  for (let y = open - 4; y <= open; ++y) starts -= skyShare(y);
  for (let y = shut - 1; y < shut + 4; ++y) ends += skyShare(y) - (y < shut ? 1 : 0);
  return {left: left / s, right: right < 0 ? null : right / s, centre: (starts + ends) / 2 / s};
}

// A fresh game's start prompt said: on a world as narrow as a phone's it lies over the red
// bird, whose column then tells nothing.
async function promptShown(t, page, what) {
  const words = await until(() => sceneWords(page), (w) => says(w, WORDS.prompt.keys) && !w.includes('GAME OVER'), 10000);
  t.check(says(words, WORDS.prompt.keys), `${what}: the scene says ${JSON.stringify(words)}`);
}

// Where the captured canvas `seen` shows the first pair, in scene px: its left edge (from the
// row under the top: the sky ends half its outline before it) and the centre of its opening
// (along its middle column, the sky's share of each pixel says where the outlines lie).
function pairIn(seen) {
  const p = seen.picture, s = seen.scale, row = Math.round(5 * s);
  const c = pictures.skyEndsInRow(p, row, 0);
  if (c < 0) return null;
  const left = pictures.edgeAlongRow(p, row, Math.max(0, c - 4), Math.min(p.width, c + 4)) / s + 0.5;
  const x = Math.min(p.width - 1, Math.round((left + 30) * s));
  const share = (y) => (p.rgb(x, y) & 0xff) / 0xeb;
  let open = -1, shut = -1;
  for (let y = 0; y < p.height && shut < 0; ++y) {
    if (open < 0 && share(y) > 0.98) open = y;
    else if (open >= 0 && share(y) < 0.02) shut = y;
  }
  if (open < 0 || shut < 0) return null;
  let starts = open + 1, ends = shut;
  for (let y = Math.max(0, open - 4); y <= open; ++y) starts -= share(y);
  for (let y = shut - 1; y < Math.min(p.height, shut + 4); ++y) ends += share(y) - (y < shut ? 1 : 0);
  return {left, centre: (starts + ends) / 2 / s};
}

// Whether both birds show in the captured canvas: no death yet, whose flash repaints all.
function bothBirdsIn(seen) {
  const p = seen.picture;
  return [[220, 0xffff00], [320, 0xff0000]].every(([x, fill]) => {
    for (let y = 0; y < p.height; ++y) if (p.rgb(Math.round(x * seen.scale), y) === fill) return true;
    return false;
  });
}

// A round nobody flaps, at a phone's size, read as the pipe pair comes in while both birds
// fall (the first death's flash will repaint the whole scene): the canvas then is what a
// whole repaint makes of it, and every pixel that the desktop's picture of the same scene
// (the tick the pair's place says) has sky all around is the sky's own colour. A busy
// machine may read it too late: then a fresh game is read (three at most).
async function leavesNoTrail(t, {page}) {
  await shownFirstFrame(t, page);
  await titleSays(t, page);
  await page.keyboard.press('a');
  let seen = null;
  for (let attempt = 0; attempt < 3 && !seen; ++attempt) {
    if (attempt) await page.keyboard.press(' ');
    await promptShown(t, page, attempt ? 'Space' : 'a key on the title');
    await page.keyboard.press('w');
    seen = await canvasAndWhole(page, {moved: 40});
    if (seen && !bothBirdsIn(seen)) seen = null;
  }
  if (!t.check(seen !== null, 'the pipe pair never came in while both birds flew')) return {};
  t.save('trail-page.png', seen.picture);
  t.check(seen.count === 0, `${seen.count} pixels are not sky where a whole repaint has only sky around them ` +
                            `(x, y, then, whole): ${JSON.stringify(seen.differ)}`);
  const pair = pairIn(seen);
  const at = pair && model.tickForPipe(model.run(seen.world[0], seen.world[1], 200), pair.left);
  if (!t.check(at && at.off < 1, `the pair at ${JSON.stringify(pair)} is at no tick's place`)) return {};
  const desktop = t.desktop('trail', 'a,w', at.state.tick, [Math.round(pair.centre)], seen.world);
  const trails = trailsAgainstDesktop(seen, desktop.picture, desktop.shapes);
  t.check(trails.count === 0, `at tick ${at.state.tick}, ${trails.count} pixels are not sky where ` +
                              `the desktop's are: ${JSON.stringify(trails.found)}`);
  return {};
}

// A round whose birds the pilot keeps flying: read once the pair has come 200 px in (its
// right edge has redrawn itself 140 px into the sky), held against the desktop's picture of
// the same tick with its birds held in place (away from the birds' columns); and read again
// once the pair has passed the birds. Each time the canvas is what a whole repaint makes of it.
async function leavesNoTrailInPlay(t, {page}) {
  await shownFirstFrame(t, page);
  await page.keyboard.press('a');
  let seen = null;
  for (let attempt = 0; attempt < 3 && !seen; ++attempt) {
    if (attempt) await page.keyboard.press(' ');
    await promptShown(t, page, attempt ? 'Space' : 'a key on the title');
    await page.keyboard.press('w');
    await pilot.start(page, 'keys');
    seen = await canvasAndWhole(page, {moved: 200});
    if (seen && !bothBirdsIn(seen)) seen = null;
    if (!seen) await pilot.stop(page);
  }
  if (!t.check(seen !== null, 'the pipe pair never came 200 px in while both birds flew')) return {};
  t.save('trail-play-page.png', seen.picture);
  t.check(seen.count === 0, `in play ${seen.count} pixels are not sky where a whole repaint has only sky around them ` +
                            `(x, y, then, whole): ${JSON.stringify(seen.differ)}`);
  const pair = pairIn(seen);
  const at = pair && model.tickForPipe(model.pipeRun(seen.world[0], 600), pair.left);
  if (t.check(at && at.off < 1, `in play the pair at ${JSON.stringify(pair)} is at no tick's place`)) {
    const desktop = t.desktop('trail-play', 'a,w,=hover', at.state.tick, [Math.round(pair.centre)], seen.world);
    const trails = trailsAgainstDesktop(seen, desktop.picture, desktop.shapes, {columns: [[194, 246], [294, 346]]});
    t.check(trails.count === 0, `in play at tick ${at.state.tick}, ${trails.count} pixels are not sky where ` +
                                `the desktop's are: ${JSON.stringify(trails.found)}`);
  }

  const passed = (p) => p !== null && p.right !== null && p.right < 180;
  const gone = await until(() => page.evaluate(pairOf), passed, 60000);
  const later = await canvasAndWhole(page);
  const flown = await pilot.stop(page);
  t.check(passed(gone), `the first pair never passed the birds: ${JSON.stringify(gone)}, the pilot ${JSON.stringify(flown)}`);
  t.save('trail-passed-page.png', later.picture);
  t.check(later.count === 0, `the pair passed, ${later.count} pixels are not sky where a whole repaint has only ` +
                             `sky around them (x, y, then, whole): ${JSON.stringify(later.differ)}`);
  return {};
}

const groups = {};

// ---------------------------------------------------------------------------------------
// Firefox: a round by keys, then one by touch in a tab of its own.

groups.firefox = async (t) => {
  await playIn(t, await launchFirefox(t.file('pulseaudio.log'), SCREEN), [playByKeys, playByTouch]);
  await playIn(t, await launchFirefox(t.file('pulseaudio-phone.log'), PHONE), [leavesNoTrail, leavesNoTrailInPlay],
               'figures-phone.txt');
};

// A round by touch on a desktop's screen: the keyboard's words until the first finger, the
// touch words after it, a tap on a half flaps its bird, the button sets up a fresh game.
async function playByTouch(t, {page}) {
  const figures = {firstFrameTouch: await shownFirstFrame(t, page)};
  await titleSays(t, page);
  const {box} = await sceneOf(page);
  const tap = (x, y) => page.touchscreen.tap(box[0] + x * (box[2] - box[0]), box[1] + y * (box[3] - box[1]));
  await tap(0.75, 0.5);  // any touch leaves the title
  await freshGame(t, page, 'touch', 'the first tap');
  figures.soundRunsTouch = await soundRuns(t, page, 'the first tap');
  const button = await page.evaluate(() => {
    const b = document.getElementById('new-game'), r = b.getBoundingClientRect();
    return {shown: !b.hidden && r.width > 0, centre: [(r.left + r.right) / 2, (r.top + r.bottom) / 2]};
  });
  t.check(button.shown, 'the first tap did not show the New game button');

  const right = () => tap(0.75, 0.6), newGame = () => page.touchscreen.tap(...button.centre);
  await startAndLift(t, page, 'touch', {start: right, flap: right, again: newGame}, ['a tap', 'a tap on the right half']);

  await gameOver(t, page, 'touch');
  await newGame();
  await freshGame(t, page, 'touch', 'New game after GAME OVER');
  return figures;
}

// ---------------------------------------------------------------------------------------
// WebKit: a round by keys (its WebDriver makes touch into mouse events: touch stays with
// Chromium and Firefox).

groups.webkit = async (t) => {
  await playIn(t, await launchWebKit(t.file(''), SCREEN), [playByKeys]);
  await playIn(t, await launchWebKit(t.file(''), PHONE), [leavesNoTrail, leavesNoTrailInPlay], 'figures-phone.txt');
};

module.exports = groups;
