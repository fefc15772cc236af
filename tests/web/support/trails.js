// What the page's repaints leave on its canvas, in any engine (`page` with evaluate): the
// canvas as it stands, then the same scene repainted whole (the canvas's contextrestored
// event, which the page answers at once, within the same task: no tick comes between), and
// the pixels that are not sky where the whole repaint has nothing but sky within two device
// pixels (a trail). And the canvas held against the desktop's
// picture of the same scene: every pixel whose area, grown by a device pixel, is sky in that
// picture and far from every text is exactly the sky's colour on the canvas.
'use strict';
const {Picture} = require('./png.js');
const pictures = require('./pictures.js');

// In the page: the canvas's pixels (RGB, one character a byte) before a whole repaint, its
// size and scale, and the pixels that are not sky though the whole repaint has sky all round
// them (at most `most` listed, with how many).
// With `moved`, they are read at the first animation frame at which the first pipe pair has
// come that far in (scene px), or null when it has not within `ms`.
function readAndRepaint({most, moved = 0, ms = 20000}) {
  const P = window.QuillopScreen, canvas = P.canvas, ctx = canvas.getContext('2d');
  const read = () => {
    const [w, h] = [canvas.width, canvas.height];
    const before = ctx.getImageData(0, 0, w, h).data;
    canvas.dispatchEvent(new Event('contextrestored'));
    const after = ctx.getImageData(0, 0, w, h).data;
    const sky = (d, i) => d[i] === 0x87 && d[i + 1] === 0xce && d[i + 2] === 0xeb;
    // Near a shape: within two device pixels of one that the whole repaint does not paint
    // sky, where two ways of drawing the same edge may tint a pixel differently.
    const near = new Uint8Array(w * h), across = new Uint8Array(w * h);
    for (let k = 0; k < w * h; ++k) {
      if (sky(after, 4 * k)) continue;
      const x = k % w;
      for (let dx = -2; dx <= 2; ++dx) if (x + dx >= 0 && x + dx < w) across[k + dx] = 1;
    }
    for (let k = 0; k < w * h; ++k) {
      if (!across[k]) continue;
      for (let dy = -2; dy <= 2; ++dy) if (k + dy * w >= 0 && k + dy * w < w * h) near[k + dy * w] = 1;
    }
    const differ = [];
    let count = 0;
    const rgb = new Array(w * h);
    for (let i = 0, k = 0; k < w * h; i += 4, ++k) {
      rgb[k] = String.fromCharCode(before[i], before[i + 1], before[i + 2]);
      if (!near[k] && !sky(before, i) && ++count <= most) {
        differ.push([k % w, Math.floor(k / w), before[i], before[i + 1], before[i + 2], after[i], after[i + 1], after[i + 2]]);
      }
    }
    return {width: w, height: h, scale: w / P.sceneWidth, world: [P.sceneWidth, P.sceneHeight],
            pixels: rgb.join(''), differ, count};
  };
  if (!moved) return read();
  const s = canvas.width / P.sceneWidth, end = performance.now() + ms;
  const come = () => {
    const row = ctx.getImageData(0, Math.round(5 * s), canvas.width, 1).data;
    for (let x = 0; x < canvas.width; ++x) {
      if (row[4 * x] < 40 && row[4 * x + 1] > 90 && row[4 * x + 2] < 40) return x <= (P.sceneWidth - moved) * s;
    }
    return false;
  };
  return new Promise((resolve) => {
    const frame = () => {
      if (come()) resolve(read());
      else if (performance.now() > end) resolve(null);
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

// The canvas and its trails against a whole repaint: {picture, scale, world, differ,
// count}, the picture as support/pictures.js reads them; with `moved`, read once the first
// pair has come that far in (null if it does not).
async function canvasAndWhole(page, {most = 10, moved = 0} = {}) {
  const r = await page.evaluate(readAndRepaint, {most, moved});
  if (!r) return null;
  const rgba = Buffer.alloc(r.width * r.height * 4, 255);
  for (let k = 0; k < r.width * r.height; ++k) {
    for (let c = 0; c < 3; ++c) rgba[4 * k + c] = r.pixels.charCodeAt(3 * k + c);
  }
  delete r.pixels;
  return {...r, picture: new Picture(r.width, r.height, rgba)};
}

// The canvas's pixels that are not sky where the desktop's picture `desktop` (scene pixels,
// of the same scene) is wholly sky around them: each canvas pixel's area on the scene grown
// by a device pixel, away from every text's extent (grown by 4 px and 1 % of its width:
// the browser sets text a little apart from the desktop) and from the scene's `columns`
// ([x1, x2] scene px: where birds fly that the desktop does not fly alike). [{x, y, colour}],
// at most `most`, and how many in all.
function trailsAgainstDesktop(canvas, desktop, shapes, {most = 10, columns = []} = {}) {
  const {width: dw, height: dh} = desktop;
  // How many of the desktop's pixels are not sky, summed over the rectangle from the origin.
  const sums = new Int32Array((dw + 1) * (dh + 1));
  for (let y = 0; y < dh; ++y) {
    for (let x = 0, row = 0; x < dw; ++x) {
      row += desktop.rgb(x, y) === pictures.SKY ? 0 : 1;
      sums[(y + 1) * (dw + 1) + x + 1] = sums[y * (dw + 1) + x + 1] + row;
    }
  }
  const notSky = (x1, y1, x2, y2) => {
    [x1, x2] = [Math.max(0, x1), Math.min(dw, x2)];
    [y1, y2] = [Math.max(0, y1), Math.min(dh, y2)];
    if (x2 <= x1 || y2 <= y1) return 0;
    return sums[y2 * (dw + 1) + x2] - sums[y1 * (dw + 1) + x2] - sums[y2 * (dw + 1) + x1] + sums[y1 * (dw + 1) + x1];
  };
  const texts = shapes.filter((s) => s.kind === 'text').map((s) => {
    const [x1, y1, x2, y2] = s.extent, by = 4 + 0.01 * (x2 - x1);
    return [x1 - by, y1 - by, x2 + by, y2 + by];
  });
  const s = canvas.scale, found = [];
  let count = 0;
  for (let y = 0; y < canvas.height; ++y) {
    for (let x = 0; x < canvas.width; ++x) {
      const c = canvas.picture.rgb(x, y);
      if (c === pictures.SKY) continue;
      const area = [(x - 1) / s, (y - 1) / s, (x + 2) / s, (y + 2) / s];
      if (texts.some((t) => area[0] < t[2] && area[2] > t[0] && area[1] < t[3] && area[3] > t[1])) continue;
      if (columns.some(([x1, x2]) => area[0] < x2 && area[2] > x1)) continue;
      if (notSky(Math.floor(area[0]), Math.floor(area[1]), Math.ceil(area[2]), Math.ceil(area[3]))) continue;
      if (++count <= most) found.push({x, y, colour: c.toString(16)});
    }
  }
  return {found, count};
}

module.exports = {canvasAndWhole, trailsAgainstDesktop};
