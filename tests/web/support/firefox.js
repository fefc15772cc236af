// Debian's Firefox ESR, headless, driven by puppeteer-core over WebDriver BiDi (never a
// downloaded browser), its sound through a PulseAudio of the test's own; and the page in it,
// watched through its console and its errors as support/browser.js watches it in Chromium.
'use strict';
const puppeteer = require('puppeteer-core');

const {startSoundServer} = require('./sound_server.js');

const FIREFOX = process.env.QUILLOP_FIREFOX || '/usr/bin/firefox-esr';

// Launches it with a screen and a window of width x height CSS px, its sound server's log
// in `soundLog`; resolves to {browser, open(url), close()}.
async function launchFirefox(soundLog, {width = 1920, height = 1080} = {}) {
  const sound = await startSoundServer(soundLog);
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', executablePath: FIREFOX, headless: true,
      defaultViewport: {width, height},
      // A headless Firefox's screen is as large as these say (the game's world follows it).
      env: {...process.env, ...sound.env, MOZ_HEADLESS_WIDTH: String(width), MOZ_HEADLESS_HEIGHT: String(height)},
    });
  } catch (e) {
    await sound.stop();
    throw e;
  }
  return {
    browser,
    version: await browser.version(),
    open: (url) => openInFirefox(browser, url),
    close: async () => {
      await browser.close().catch(() => {});
      await sound.stop();
    },
  };
}

// The page in a tab of its own: {page, context, console, errors} as e2e.js's games are, the
// context's close() closing the tab, and collect() as support/webkit.js's games have it
// (here the console and the errors come as they happen).
async function openInFirefox(browser, url) {
  const page = await browser.newPage();
  const game = {page, console: [], errors: [], collect: async () => {},
                context: {close: () => page.close().catch(() => {})}};
  page.on('console', (m) => game.console.push({type: m.type(), text: m.text()}));
  page.on('pageerror', (e) => game.errors.push(e.message || String(e)));
  await page.goto(url);
  return game;
}

module.exports = {launchFirefox};
