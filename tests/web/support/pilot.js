// A pilot inside the page, for the tests that need a round to last: pipes to pass, points
// to score. Put into the page with start(page, input) (any engine's page with evaluate), it
// flies both birds at every animation frame from the canvas's own pixels: a bird below its
// mark flaps, through a key of its player (a keydown the page takes as any other) or, played
// by touch, a finger on its half (pointer events of type touch). The mark lies a little
// under the middle of the opening of the pair the bird has still to pass, or of the scene
// where none has come. It counts what it saw in window.__pilot: frames, flaps, and whether a
// bird still flies; stop(page) ends it.
'use strict';

// In the page: the pilot's loop. `input` is 'keys' or 'touch'.
function fly(input) {
  const P = window.QuillopScreen, canvas = P.canvas, ctx = canvas.getContext('2d');
  const pilot = window.__pilot = {frames: 0, flaps: [0, 0], flying: [false, false], on: true};
  const BIRDS = [{x: 220, left: 200, fill: [255, 255, 0], key: ['w', 'KeyW']},
                 {x: 320, left: 300, fill: [255, 0, 0], key: ['ArrowUp', 'ArrowUp']}];
  const GREEN = [0, 128, 0];
  const like = (d, i, c) => Math.abs(d[i] - c[0]) < 30 && Math.abs(d[i + 1] - c[1]) < 30 && Math.abs(d[i + 2] - c[2]) < 30;
  const sky = (d, i) => d[i + 2] >= 230 && d[i] < 180;
  let finger = 10;
  const flap = (b, i) => {
    ++pilot.flaps[i];
    if (input === 'keys') {
      window.dispatchEvent(new KeyboardEvent('keydown', {key: b.key[0], code: b.key[1], bubbles: true, cancelable: true}));
      return;
    }
    const r = canvas.getBoundingClientRect(), id = ++finger;
    const at = {pointerId: id, pointerType: 'touch', isPrimary: false, bubbles: true, cancelable: true,
                clientX: i === 0 ? r.left + r.width * 0.25 : r.left + r.width * 0.75, clientY: r.top + r.height * 0.6};
    canvas.dispatchEvent(new PointerEvent('pointerdown', at));
    canvas.dispatchEvent(new PointerEvent('pointerup', at));
  };
  const frame = () => {
    if (!pilot.on) return;
    ++pilot.frames;
    const scale = canvas.width / P.sceneWidth, height = canvas.height;
    // Row 5 holds the pipes' tops: each pair's columns, as runs of green.
    const row = ctx.getImageData(0, Math.round(5 * scale), canvas.width, 1).data;
    const pipes = [];
    for (let x = 0, start = -1; x <= canvas.width; ++x) {
      const green = x < canvas.width && like(row, 4 * x, GREEN);
      if (green && start < 0) start = x;
      if (!green && start >= 0) {
        pipes.push([start, x]);
        start = -1;
      }
    }
    BIRDS.forEach((b, i) => {
      const column = ctx.getImageData(Math.round(b.x * scale), 0, 1, height).data;
      let top = -1;
      for (let y = 0; y < height && top < 0; ++y) if (like(column, 4 * y, b.fill)) top = y;
      pilot.flying[i] = top >= 0;
      if (top < 0) return;
      let mark = height / 2;
      const pipe = pipes.find(([, right]) => right >= (b.left - 10) * scale);
      if (pipe) {
        const x = Math.min(canvas.width - 1, pipe[0] + 3), col = ctx.getImageData(x, 0, 1, height).data;
        let open = -1, shut = -1;
        for (let y = 0; y < height && shut < 0; ++y) {
          if (open < 0 && sky(col, 4 * y)) open = y;
          else if (open >= 0 && like(col, 4 * y, GREEN)) shut = y;
        }
        if (open >= 0 && shut > open) mark = (open + shut) / 2;
      }
      // A flap lifts a bird some 180 px: from 30 px under the middle it stays inside an
      // opening of 350 px, and has some 90 px of fall to spare for a late frame.
      if (top > mark + 30 * scale) flap(b, i);
    });
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

// Starts the pilot in `page`, flying by `input` ('keys' or 'touch').
const start = (page, input = 'keys') => page.evaluate(fly, input);
// Ends it; what it counted.
const stop = (page) => page.evaluate(() => {
  const pilot = window.__pilot;
  if (pilot) pilot.on = false;
  return pilot;
});
// What it has counted so far.
const seen = (page) => page.evaluate(() => window.__pilot);

module.exports = {start, stop, seen};
