// What the browser page costs, in Debian's Chromium, headless: the page's own time per
// Running tick, the tick period, the download, the first frame, and the CPU of all the
// browser's processes per second of two-bird play, with the desktop build's game and X
// server measured in the same run where its scene run is built.
//
//   node tests/web/bench.js --dist DIR [--desktop build/bench/bench/quillop_scene_run]
//
// Each tick's time is that of the page's timer callback (the timer queue's pass, the game's
// step and the repaint's calls into Canvas 2D), taken by wrapping setTimeout in the page
// before its own scripts run; what the browser does with the canvas afterwards (rasterising,
// compositing) is in the processes' CPU. Both birds are kept in the air by W and Up pressed
// on a schedule worked out from the game's physics; nothing reads the page meanwhile.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const {launch, openGame, firstFrame, canvasLines, sleep} = require('./support/browser.js');
const pictures = require('./support/pictures.js');
const {serve} = require('./support/static_server.js');

function parse(argv) {
  const options = {};
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--dist') options.dist = argv[++i];
    else if (argv[i] === '--desktop') options.desktop = argv[++i];
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  if (!options.dist) throw new Error('usage: bench.js --dist DIR [--desktop SCENE_RUN]');
  return options;
}

// Times every timer callback of the page: when it started and how long it ran.
function timeCallbacks() {
  const setTimeoutOf = window.setTimeout.bind(window);
  const runs = (window.__quillopRuns = []);
  window.setTimeout = (callback, ms, ...rest) => setTimeoutOf(() => {
    const start = performance.now();
    callback(...rest);
    runs.push([start, performance.now() - start]);
  }, ms);
}

// The browser's processes: every descendant of the Chromium this node process started.
function browserProcesses() {
  const children = {};
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
      (children[ppid] = children[ppid] || []).push(entry);
    } catch (e) {
      // gone already
    }
  }
  const all = [], queue = [...(children[process.pid] || [])];
  while (queue.length) {
    const pid = queue.shift();
    all.push(pid);
    queue.push(...(children[pid] || []));
  }
  return all;
}

// CPU time (user + system) of the processes so far, in ms.
function cpuMs(pids) {
  const tick = 10;  // ms per clock tick (USER_HZ = 100)
  let total = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += (Number(fields[11]) + Number(fields[12])) * tick;
    } catch (e) {
      // gone
    }
  }
  return total;
}

// The CPU so far of each kind of process (browser, gpu-process, renderer, utility, ...).
function cpuByKind(pids) {
  const kinds = {};
  for (const pid of pids) {
    let kind = 'browser';
    try {
      const match = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([a-z-]+)/);
      if (match) kind = match[1];
    } catch (e) {
      continue;
    }
    kinds[kind] = (kinds[kind] || 0) + cpuMs([pid]);
  }
  return kinds;
}

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const median = (values) => quantile([...values].sort((a, b) => a - b), 0.5);

// Keeps both birds in the air for `ms` without reading the page (which would cost the page's
// thread its time): a jump every N ticks, N = 24 / gravity - 1, the interval whose rise and
// fall cancel, so that each bird circles about the height it had at the first jump.
async function keepBirdsUp(page, ms, tickMs = 16.4) {
  const start = Date.now();
  for (let tick = 0; Date.now() - start < ms;) {
    await page.keyboard.press('w');
    await page.keyboard.press('ArrowUp');
    const gravity = 0.4 + 0.0002 * (tick + 10);
    tick += Math.round(24 / gravity - 1);
    await sleep(Math.max(0, start + tick * tickMs - Date.now()));
  }
}

async function main() {
  const options = parse(process.argv.slice(2));
  const dist = path.resolve(options.dist);
  const lines = [];
  const say = (line) => {
    lines.push(line);
    console.log(line);
  };

  // The download: every file of the folder, gzipped as a web server would send it.
  let gzipped = 0, raw = 0;
  for (const file of fs.readdirSync(dist)) {
    const bytes = fs.readFileSync(path.join(dist, file));
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, {level: 9}).length;
  }
  say(`download: ${(gzipped / 1024).toFixed(1)} KB gzipped (${(raw / 1024).toFixed(1)} KB as files)`);

  const server = await serve(dist);
  const browser = await launch();
  try {
    // The first frame after navigation, each time in a fresh context (nothing cached).
    const frames = [];
    for (let i = 0; i < 5; ++i) {
      const game = await openGame(browser, server.url);
      frames.push(await firstFrame(game.page));
      await game.context.close();
    }
    say(`first frame: median ${median(frames).toFixed(0)} ms after navigation (${frames.map((f) => f.toFixed(0)).join(', ')})`);

    const {page, context} = await openGame(browser, server.url, {before: timeCallbacks});
    await firstFrame(page);
    const pids = browserProcesses();

    // At rest: waiting for W.
    await page.keyboard.press('a');
    await sleep(1000);
    let cpu0 = cpuMs(pids), t0 = Date.now();
    await sleep(5000);
    say(`at rest (waiting for W): ${((cpuMs(pids) - cpu0) / ((Date.now() - t0) / 1000)).toFixed(0)} ms/s of CPU, all ${pids.length} browser processes`);

    // Two birds in play, for ten seconds (the first pipe pair reaches them after twelve):
    // the first second not counted.
    await page.keyboard.press('w');
    await sleep(150);
    const flying = keepBirdsUp(page, 10000);
    await sleep(1000);
    const from = await page.evaluate(() => window.__quillopRuns.length);
    cpu0 = cpuMs(pids);
    const kinds0 = cpuByKind(pids);
    t0 = Date.now();
    await flying;
    const kinds = cpuByKind(pids);
    const seconds = (Date.now() - t0) / 1000, cpu = cpuMs(pids) - cpu0;
    const runs = await page.evaluate((from) => window.__quillopRuns.slice(from), from);
    const alive = await canvasLines(page, []);
    const bothUp = [220, 320].every((x) => pictures.skyEndsInColumn(alive, x, 100) > 0);
    const works = runs.map((r) => r[1]).sort((a, b) => a - b);
    const periods = runs.slice(1).map((r, i) => r[0] - runs[i][0]).sort((a, b) => a - b);
    say(`Running tick, the page's own time: median ${median(works).toFixed(3)} ms, p99 ${quantile(works, 0.99).toFixed(3)} ms (${runs.length} ticks at 1920x1080${bothUp ? '' : '; a bird died'})`);
    say(`tick period: median ${quantile(periods, 0.5).toFixed(2)} / p99 ${quantile(periods, 0.99).toFixed(2)} / min ${periods[0].toFixed(2)} / max ${periods[periods.length - 1].toFixed(2)} ms`);
    const parts = Object.keys(kinds).filter((k) => kinds[k] > kinds0[k])
        .map((k) => `${k} ${((kinds[k] - kinds0[k]) / seconds).toFixed(0)}`).join(', ');
    say(`CPU in play: ${(cpu / seconds).toFixed(0)} ms/s (${parts}), ${(cpu / runs.length).toFixed(2)} ms a tick, all ${pids.length} browser processes`);
    await context.close();
  } finally {
    await browser.close();
    await server.close();
  }

  if (options.desktop) {
    const line = execFileSync('bash', [path.join(__dirname, '../../bench/scene_run.sh'), options.desktop],
                              {encoding: 'utf8'}).trim();
    say(`the desktop build in the same run: ${line}`);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
