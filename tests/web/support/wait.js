// Waiting in the browser tests without counting on a machine's speed: polling a reading
// until it is what a check wants, and ending a child process the test started.
'use strict';
const {sleep} = require('./browser.js');

// Polls `read` every 50 ms until `done` holds for what it read, or `ms` have passed;
// resolves to the last read (a busy machine only makes it wait longer).
async function until(read, done, ms) {
  let value;
  for (const end = Date.now() + ms; ;) {
    value = await read();
    if (done(value) || Date.now() >= end) return value;
    await sleep(50);
  }
}

// Asks a child to end (`ask`), gives it `ms` to do so (`ended`, a promise that settles as it
// exits), then ends it by force (`force`); resolves once it has exited.
async function stopThenKill(ended, ask, force, ms = 10000) {
  ask();
  if (await Promise.race([ended.then(() => true), sleep(ms)]) !== true) force();
  await ended;
}

module.exports = {until, stopThenKill};
