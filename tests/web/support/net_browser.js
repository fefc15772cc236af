// Debian's Chromium, headless, in one side of a network path (net_path.js): launched by
// playwright-core through a wrapper that enters the side's namespace first (playwright
// speaks to the browser over pipes, which cross into a namespace unchanged). As root it runs
// without its sandbox, as the rest of the suite's Chromium does. Its host candidates are
// the browser's own choice (mDNS names), as for a player: the path carries multicast.
// And a page's every connection made to take a TURN server's relayed candidates alone.
'use strict';
const {chromium} = require('playwright-core');

const CHROMIUM = process.env.QUILLOP_CHROMIUM || '/usr/bin/chromium';

// `secureOrigins`: plain http origins the browser treats as secure (a page served from a
// side's address is no secure context, and has no crypto.subtle, unless named here);
// `args`: more of the browser's switches, after the suite's own.
function launchIn(net, side, {secureOrigins = [], args = []} = {}) {
  const secure = secureOrigins.length ? [`--unsafely-treat-insecure-origin-as-secure=${secureOrigins.join(',')}`] : [];
  return chromium.launch({
    executablePath: net.wrapper(side, CHROMIUM),
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync',
           ...secure, ...args],
  });
}

// Makes every RTCPeerConnection of a context's pages use `iceServers` with relayed
// candidates alone, whatever the page configures: await relayOnly(context, turn.iceServers)
// before the page opens; relayOnly(context) keeps the page's own servers, relayed alone.
function relayOnly(context, iceServers = null) {
  return context.addInitScript((iceServers) => {
    const Native = window.RTCPeerConnection;
    const relayed = (config) => ({...config, iceServers: iceServers || config.iceServers,
                                  iceTransportPolicy: 'relay'});
    window.RTCPeerConnection = class extends Native {
      constructor(config = {}, ...rest) {
        super(relayed(config), ...rest);
      }
      setConfiguration(config = {}) {
        return super.setConfiguration(relayed(config));
      }
    };
  }, iceServers);
}

module.exports = {launchIn, relayOnly};
