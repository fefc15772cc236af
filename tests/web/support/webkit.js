// Debian's WebKitGTK, the engine of every browser on an iPhone or iPad: its MiniBrowser on an
// Xvfb of its own (it has no headless mode; scripts/lib/xvfb.sh keeps the server), driven
// by selenium-webdriver through the WebKitWebDriver that this file starts itself (selenium's
// own driver manager would try to download one). The session's page is given the
// evaluate(fn, arg) and keyboard.press(key) of puppeteer's and playwright's pages, so that
// the same readers serve every engine. Classic WebDriver tells nothing of a page's errors
// or console: the page's are watched from inside it once it has loaded (before that, the
// page's own message says what failed).
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');
const readline = require('readline');
const {Builder, Key} = require('selenium-webdriver');

const {sleep} = require('./browser.js');
const {stopThenKill} = require('./wait.js');

const DRIVER = process.env.QUILLOP_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const XVFB = path.join(__dirname, '..', '..', '..', 'scripts', 'lib', 'xvfb.sh');

// MiniBrowser comes with libwebkit2gtk-4.1-0, in the folder of its architecture.
function miniBrowser() {
  if (process.env.QUILLOP_MINIBROWSER) return process.env.QUILLOP_MINIBROWSER;
  for (const dir of fs.readdirSync('/usr/lib')) {
    const file = path.join('/usr/lib', dir, 'webkit2gtk-4.1', 'MiniBrowser');
    if (fs.existsSync(file)) return file;
  }
  throw new Error('no MiniBrowser under /usr/lib/*/webkit2gtk-4.1 (Debian\'s libwebkit2gtk-4.1-0)');
}

// Starts what an end to end run takes, the logs in `dir`: Xvfb with a screen of width x
// height, the driver, and a session of MiniBrowser whose window is that large; resolves to
// {driver, version, open(url), close()}.
async function launchWebKit(dir, {width = 1920, height = 1080} = {}) {
  const stops = [];
  const close = async () => {
    for (const stop of stops.reverse()) await stop().catch(() => {});
  };
  try {
    const xvfb = await startXvfb(`${width}x${height}x24`, path.join(dir, 'xvfb.log'));
    stops.push(xvfb.stop);
    const server = await startDriver({...process.env, DISPLAY: xvfb.display}, path.join(dir, 'webkitwebdriver.log'));
    stops.push(server.stop);
    const driver = await new Builder().usingServer(server.url).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': {binary: miniBrowser(), args: ['--automation']},
    }).build();
    stops.push(() => driver.quit());
    await driver.manage().window().setRect({x: 0, y: 0, width, height});
    const version = `WebKitGTK ${(await driver.getCapabilities()).get('browserVersion')}`;
    return {driver, version, open: (url) => openInWebKit(driver, url), close};
  } catch (e) {
    await close();
    throw e;
  }
}

// Xvfb, kept by scripts/lib/xvfb.sh for as long as its standard input stays open.
async function startXvfb(screen, log) {
  const keeper = spawn('bash', [XVFB, screen, log], {stdio: ['pipe', 'pipe', 'inherit']});
  const exited = new Promise((resolve) => keeper.on('exit', resolve));
  const line = await Promise.race([
    new Promise((resolve) => readline.createInterface({input: keeper.stdout}).once('line', resolve)),
    exited.then(() => null),
  ]);
  if (!line) throw new Error(`Xvfb did not start: ${log}`);
  const stop = async () => {
    await stopThenKill(exited, () => keeper.stdin.end(), () => keeper.kill());
  };
  return {display: line.split(' ')[0], stop};
}

// WebKitWebDriver on a free port of 127.0.0.1, once it answers; {url, stop()}. A port taken
// between its choice and the driver's start is tried again with another.
async function startDriver(env, logFile, timeout = 30000) {
  const end = Date.now() + timeout;
  for (let attempt = 1; ; ++attempt) {
    const port = await freePort();
    const log = fs.openSync(logFile, 'a');
    const driver = spawn(DRIVER, [`--port=${port}`, '--host=127.0.0.1'], {env, stdio: ['ignore', log, log]});
    fs.closeSync(log);
    let exited = false;
    const ended = new Promise((resolve) => driver.on('exit', () => resolve(exited = true)));
    const url = `http://127.0.0.1:${port}`;
    while (!exited && Date.now() < end && !(await answers(`${url}/status`))) await sleep(50);
    if (!exited && Date.now() < end) {
      const orphaned = () => driver.kill('SIGKILL');  // never left behind by a test that dies
      process.once('exit', orphaned);
      return {url, stop: async () => {
        process.removeListener('exit', orphaned);
        await stopThenKill(ended, () => driver.kill('SIGTERM'), () => driver.kill('SIGKILL'));
      }};
    }
    if (!exited) driver.kill('SIGKILL');
    await ended;
    if (attempt === 3 || Date.now() >= end) throw new Error(`WebKitWebDriver did not start: ${logFile}`);
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer().once('error', reject).listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
  });
}

function answers(url) {
  return new Promise((resolve) => {
    http.get(url, (r) => {
      r.resume();
      resolve(r.statusCode === 200);
    }).on('error', () => resolve(false));
  });
}

// Keys by the names puppeteer gives them.
const KEYS = {ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, Escape: Key.ESCAPE, Enter: Key.ENTER};

// The page in the session's window: {page, context, console, errors, collect()} as e2e.js's
// games are, collect() reading what the page's watch has seen into console and errors.
async function openInWebKit(driver, url) {
  await driver.get(url);
  await driver.executeScript(watchPage);
  const page = {
    evaluate: (fn, arg) => driver.executeScript(`return (${fn}).apply(null, arguments);`,
                                                ...(arg === undefined ? [] : [arg])),
    keyboard: {press: (key) => driver.actions().sendKeys(KEYS[key] || key).perform()},
  };
  const game = {page, console: [], errors: [], context: {close: async () => {}}};
  game.collect = async () => {
    const seen = await driver.executeScript('return window.__watched;');
    game.console.push(...seen.console);
    game.errors.push(...seen.errors);
  };
  return game;
}

// In the page: its uncaught errors, rejections left unhandled, and console errors.
function watchPage() {
  const seen = window.__watched = {console: [], errors: []};
  window.addEventListener('error', (e) => seen.errors.push(e.message));
  window.addEventListener('unhandledrejection', (e) => seen.errors.push(String(e.reason)));
  const error = console.error;
  console.error = (...args) => {
    seen.console.push({type: 'error', text: args.join(' ')});
    error.apply(console, args);
  };
}

module.exports = {launchWebKit};
