// Reading the game's scene from the page itself, in any engine: the world and where the
// canvas lies, and the birds from the canvas's own pixels. `page` is anything with the
// evaluate(fn, arg) of playwright's and puppeteer's pages (support/webdriver.js gives one
// to a WebDriver session).
'use strict';
const {canvasLines} = require('./browser.js');
const pictures = require('./pictures.js');

const BIRD_COLUMNS = [220, 320];  // the birds' middle columns, in scene pixels

// What the page shows of the game: the world's size, and where the canvas lies in the page
// (CSS px) with its backing store's pixels per scene pixel.
function sceneOf(page) {
  return page.evaluate(() => {
    const P = window.QuillopScreen, c = P.canvas, r = c.getBoundingClientRect();
    return {world: [P.sceneWidth, P.sceneHeight], box: [r.left, r.top, r.right, r.bottom],
            scale: c.width / P.sceneWidth};
  });
}

// The top of each bird still flying (null for one not there), in scene pixels, from the
// canvas's own pixels along the birds' middle columns.
async function birdTops(page, scene) {
  const columns = BIRD_COLUMNS.map((x) => Math.round(x * scene.scale));
  const lines = await canvasLines(page, [], columns);
  return columns.map((x) => {
    const y = pictures.skyEndsInColumn(lines, x, Math.round(100 * scene.scale));
    return y < 0 ? null : y / scene.scale;
  });
}

module.exports = {sceneOf, birdTops};
