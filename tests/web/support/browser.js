// Debian's Chromium, headless, driven by playwright-core (never a downloaded browser), and
// the page in it: opened fresh for each test, watched through its console, its errors, its
// screenshots and its canvas's own pixels.
'use strict';
const {chromium} = require('playwright-core');
const {decode, Picture} = require('./png.js');

const CHROMIUM = process.env.QUILLOP_CHROMIUM || '/usr/bin/chromium';

// A fresh profile each launch is playwright's own doing.
function launch() {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// Opens the page in a context of its own: a screen and window of width x height CSS pixels
// at `ratio` device pixels each; `before` runs in the page before any of its own scripts.
async function openGame(browser, url, {width = 1920, height = 1080, ratio = 1, before = null} = {}) {
  const context = await browser.newContext({
    viewport: {width, height}, screen: {width, height}, deviceScaleFactor: ratio,
  });
  const page = await context.newPage();
  const game = {context, page, console: [], errors: []};
  page.on('console', (m) => game.console.push({type: m.type(), text: m.text()}));
  page.on('pageerror', (e) => game.errors.push(e.message));
  if (before) await page.addInitScript(before);
  await page.goto(url);
  return game;
}

// Waits for the page's first frame; how long after navigation it came, in ms.
async function firstFrame(page, timeout = 20000) {
  await page.waitForFunction(() => performance.getEntriesByName('quillop-first-frame').length > 0,
                             null, {timeout, polling: 10});
  return page.evaluate(() => performance.getEntriesByName('quillop-first-frame')[0].startTime);
}

// What the player sees of the scene: the page's screenshot, without the duel's panel, which
// the page lays over the scene's corner and the desktop's pictures have not.
async function screenshot(page) {
  const hidden = await page.evaluate(() => {
    const panel = document.getElementById('duel');
    if (!panel || panel.style.visibility === 'hidden') return false;
    panel.style.visibility = 'hidden';
    return true;
  });
  try {
    return decode(await page.screenshot({type: 'png'}));
  } finally {
    if (hidden) await page.evaluate(() => { document.getElementById('duel').style.visibility = ''; });
  }
}

// The canvas's own pixels along the lines the game is read from (its row 5, under the
// pipes' tops, and the middle columns of the two birds, 220 and 320), in a picture of the
// canvas's size that holds nothing else, with the page's clock at that moment: the last
// frame painted, read between two of the page's events in about a millisecond of its time.
// The bytes come back as strings, one character a byte: WebDriver BiDi sends an array as
// one object a number, which takes Firefox half a second for a bird's columns.
async function canvasLines(page, rows = [5], columns = [220, 320]) {
  const lines = await page.evaluate(([rows, columns]) => {
    const canvas = document.getElementById('scene'), c = canvas.getContext('2d');
    const take = (x, y, w, h) => {
      const bytes = c.getImageData(x, y, w, h).data, parts = [];
      for (let i = 0; i < bytes.length; i += 8192) parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + 8192)));
      return parts.join('');
    };
    const now = performance.now();
    return {now, width: canvas.width, height: canvas.height,
            rows: rows.map((y) => take(0, y, canvas.width, 1)),
            columns: columns.map((x) => take(x, 0, 1, canvas.height))};
  }, [rows, columns]);
  const p = new Picture(lines.width, lines.height);
  rows.forEach((y, i) => Buffer.from(lines.rows[i], 'latin1').copy(p.rgba, y * p.width * 4));
  columns.forEach((x, i) => {
    const column = Buffer.from(lines.columns[i], 'latin1');
    for (let y = 0; y < p.height; ++y) column.copy(p.rgba, (y * p.width + x) * 4, y * 4, y * 4 + 4);
  });
  p.now = lines.now;
  return p;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

module.exports = {launch, openGame, firstFrame, screenshot, canvasLines, sleep};
