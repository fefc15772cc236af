// Debian's Chromium, headless, in one side of a network path (net_path.js): launched by
// playwright-core through a wrapper that enters the side's namespace first (playwright
// speaks to the browser over pipes, which cross into a namespace unchanged). As root it runs
// without its sandbox, as the rest of the suite's Chromium does. Its host candidates are
// the browser's own choice (mDNS names), as for a player: the path carries multicast.
'use strict';
const {chromium} = require('playwright-core');

const CHROMIUM = process.env.QUILLOP_CHROMIUM || '/usr/bin/chromium';

// `args`: more of the browser's switches, after the suite's own.
function launchIn(net, side, args = []) {
  return chromium.launch({
    executablePath: net.wrapper(side, CHROMIUM),
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', ...args],
  });
}

module.exports = {launchIn};
