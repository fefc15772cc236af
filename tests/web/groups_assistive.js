// The page for a player with a screen reader, end to end, as Chromium's accessibility tree
// shows it (CDP's Accessibility.getFullAXTree): the canvas an image with a name, and the
// polite live region beside it that says what the scene shows, in the words the scene
// draws. A group for e2e.js (assistive), given e2e.js's run; and `regionLines`, for other
// groups that read the region too.
'use strict';
const {firstFrame} = require('./support/browser.js');
const pilot = require('./support/pilot.js');
const {watchTicks, ticksPass} = require('./support/ticks.js');
const {until} = require('./support/wait.js');

// The accessibility tree's nodes by id.
async function axTree(cdp) {
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  return new Map(nodes.map((n) => [n.nodeId, n]));
}

const value = (n, what) => n[what] && n[what].value;
const property = (n, name) => {
  const p = (n.properties || []).find((q) => q.name === name);
  return p && p.value.value;
};
// Lines as a screen reader gets them: blank ones gone, runs of spaces one.
const lines = (text) => text.split('\n').map((l) => l.replace(/\s+/g, ' ').trim()).filter(Boolean);

// The region's node, and the lines of its text in the tree: its static texts in order.
async function regionOf(cdp) {
  const tree = await axTree(cdp);
  const region = [...tree.values()].find((n) => !n.ignored && value(n, 'role') === 'status');
  if (!region) return {region: null, lines: []};
  const texts = [];
  const walk = (n) => {
    if (!n) return;
    if (value(n, 'role') === 'StaticText') texts.push(value(n, 'name') || '');
    else for (const id of n.childIds || []) walk(tree.get(id));
  };
  walk(region);
  return {region, lines: lines(texts.join('\n')), tree};
}

// The region's lines in the accessibility tree once they are `want` (a frame or two after a
// key), or as they are after `ms` (long: a busy machine may hold the page's frames back).
async function regionLines(cdp, want = null, ms = 10000) {
  const wanted = want && JSON.stringify(lines(want.join('\n')));
  const read = await until(() => regionOf(cdp), (r) => !want || JSON.stringify(r.lines) === wanted, ms);
  return read.lines;
}

const groups = {};

groups.assistive = async (t) => {
  const {page, context} = await t.open();
  await firstFrame(page);
  const cdp = await context.newCDPSession(page);

  // The element other code relies on, as the page has it.
  const element = await page.evaluate(() => {
    const e = document.getElementById('scene-words');
    return e && {role: e.getAttribute('role'), live: e.getAttribute('aria-live')};
  });
  t.check(element && element.role === 'status' && element.live === 'polite',
          `the region #scene-words is ${JSON.stringify(element)}`);

  // Each screen's texts, in drawing order, their lines as drawn; the region's textContent the
  // same lines exactly, the score line's spaces kept.
  const screens = [
    ['title', null, ['QUILLOP', 'A duel of two birds on one keyboard', 'Controls:', 'Player 1: W to flap',
                     'Player 2: \u2191 to flap', 'Press ANY KEY to continue']],
    ['a fresh game', 'a', ['P1: 0     P2: 0', 'Press W or \u2191 to START', 'Press SPACE to Reset']],
    // Nobody flaps: both birds fall out at once, no point scored, the line said as drawn.
    ['GAME OVER', 'w', ['P1: 0     P2: 0', 'GAME OVER', 'Tie!', 'Press SPACE to Restart'], 20000],
    ['Space', 'Space', ['P1: 0     P2: 0', 'Press W or \u2191 to START', 'Press SPACE to Reset']],
  ];
  for (const [name, key, want, ms = 10000] of screens) {
    if (key) await page.keyboard.press(key);
    const said = await regionLines(cdp, want, ms);
    t.check(JSON.stringify(said) === JSON.stringify(lines(want.join('\n'))),
            `${name}: the region says ${JSON.stringify(said)}`);
    const text = await page.evaluate(() => document.getElementById('scene-words').textContent);
    t.check(text === want.join('\n') + '\n', `${name}: the region's textContent is ${JSON.stringify(text)}`);
  }

  // Polite, and read whole; the canvas an image with a short name, and nothing the region
  // says told again as its description.
  const {region, tree} = await regionOf(cdp);
  t.check(region && property(region, 'live') === 'polite', `the region's live is ${region && property(region, 'live')}`);
  const canvas = [...tree.values()].find((n) => value(n, 'role') === 'image');
  const name = canvas && value(canvas, 'name');
  t.check(name === 'QUILLOP, a duel of two birds', `the canvas's accessible name is ${JSON.stringify(name)}`);
  const described = (canvas && value(canvas, 'description')) || '';
  t.check(!lines(described).length, `the canvas is described as ${JSON.stringify(described)}`);

  // In play, nothing the region says moves with the ticks: the prompt is dropped and the
  // words stay put while the pipes come in.
  // (A busy machine may let the game end before the region is read: then a fresh game is
  // looked at, three at most.)
  await watchTicks(page);
  let first = null, later = null;
  for (let attempt = 0; attempt < 3 && !(later && !later.includes('GAME OVER')); ++attempt) {
    if (attempt) await page.keyboard.press('Space');
    await page.keyboard.press('w');
    first = await regionLines(cdp, ['P1: 0     P2: 0']);
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.press('w');
      await ticksPass(page, 6);
    }
    later = await regionLines(cdp);
  }
  t.check(JSON.stringify(first) === '["P1: 0 P2: 0"]' && JSON.stringify(later) === JSON.stringify(first),
          `in play the region says ${JSON.stringify(first)}, then ${JSON.stringify(later)}`);

  await roundsWithPoints(t);
};

// A round with points, by `input`: the pilot keeps both birds up until the score line
// counts (the region drops it), then lets them fall. At GAME OVER the region says the final
// score in the words drawn, then the panel in the input's words, each line once.
async function roundWithPoints(t, page, cdp, input, tap) {
  const say = {keys: 'Press W or \u2191 to START', touch: 'Tap your half to START'}[input];
  const restart = {keys: 'Press SPACE to Restart', touch: 'Tap New game to Restart'}[input];
  await regionLines(cdp, ['P1: 0     P2: 0', say, ...(input === 'keys' ? ['Press SPACE to Reset'] : ['Tap New game to Reset'])]);
  await tap();  // starts the game
  await pilot.start(page, input);
  const counting = await until(() => regionOf(cdp), (r) => !r.lines.some((l) => l.startsWith('P1:')), 60000);
  const flown = await pilot.stop(page);
  t.check(!counting.lines.some((l) => l.startsWith('P1:')), `${input}: no point scored, the pilot ${JSON.stringify(flown)}`);
  const over = await until(() => regionOf(cdp), (r) => r.lines.includes('GAME OVER'), 30000);
  const drawn = await page.evaluate(() => document.getElementById('scene-words').textContent);
  const score = over.lines[0] || '';
  t.check(/^P1: [1-9]\d* P2: \d+$/.test(score) && over.lines[1] === 'GAME OVER' && over.lines[3] === restart &&
          over.lines.length === 4, `${input}: at GAME OVER the region says ${JSON.stringify(over.lines)}`);
  t.check(/^P1: \d+     P2: \d+\n/.test(drawn), `${input}: the score is not said as drawn: ${JSON.stringify(drawn)}`);
  t.check(new Set(over.lines).size === over.lines.length, `${input}: a line said twice: ${JSON.stringify(over.lines)}`);
}

// Rounds with points, by keys on a desktop's page and by touch on a phone's.
async function roundsWithPoints(t) {
  {
    const {page, context} = await t.open();
    await firstFrame(page);
    const cdp = await context.newCDPSession(page);
    await page.keyboard.press('a');
    await roundWithPoints(t, page, cdp, 'keys', () => page.keyboard.press('w'));
  }
  {
    const context = await t.browser.newContext({viewport: {width: 844, height: 390}, screen: {width: 844, height: 390},
                                                deviceScaleFactor: 2, hasTouch: true, isMobile: true});
    const page = await context.newPage();
    const game = {context, page, console: [], errors: []};
    page.on('console', (m) => game.console.push({type: m.type(), text: m.text()}));
    page.on('pageerror', (e) => game.errors.push(e.message));
    t.games.push(game);
    await page.goto(t.url);
    await firstFrame(page);
    const cdp = await context.newCDPSession(page);
    const tap = async () => {
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: 600, y: 200, id: 1}]});
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    };
    await tap();  // leaves the title
    await roundWithPoints(t, page, cdp, 'touch', tap);
  }
}

module.exports = {groups, regionLines};
