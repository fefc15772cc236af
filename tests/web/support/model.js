// The game's motion as the tests expect it, tick by tick, in the same arithmetic as the game
// (doubles, the same additions in the same order): where the birds and the first pipe pair
// stand after n Running ticks, so that a picture's pipe tells how many ticks have run and
// its birds can be held against that.
'use strict';

const GRAVITY_START = 0.4, FLAP = -12, SPEED_START = 2, SPEED_INCREASE = 0.002;
const PIPE_DISTANCE = 900;

// The state after each of `ticks` Running ticks of a game on a width x height screen, the
// birds never flapping: [{tick, birds: [{top, alive}, ...], pipeLeft}] (pipeLeft: the first
// pair's left edge, or null before it spawns).
function run(width, height, ticks) {
  let gravity = GRAVITY_START, speed = SPEED_START, distance = PIPE_DISTANCE;
  let pipeLeft = null;
  const top = Math.floor(height / 2) - 25;
  const birds = [{top, vel: 0, alive: true}, {top, vel: 0, alive: true}];
  const states = [];
  for (let tick = 1; tick <= ticks; ++tick) {
    if (!birds[0].alive && !birds[1].alive) {
      states.push(snapshot(tick));
      continue;
    }
    for (const b of birds) {
      if (!b.alive) continue;
      b.vel += gravity;
      b.top += b.vel;
    }
    if (pipeLeft !== null) pipeLeft -= speed;
    distance += speed;
    if (distance >= PIPE_DISTANCE) {
      if (pipeLeft === null) pipeLeft = width;
      distance = 0;
    }
    for (const b of birds) {
      if (b.alive && (b.top < 0 || b.top + 50 > height)) b.alive = false;
    }
    speed += SPEED_INCREASE;
    gravity += SPEED_INCREASE / 10;
    states.push(snapshot(tick));
  }
  return states;

  function snapshot(tick) {
    return {tick, birds: birds.map((b) => ({top: b.top, alive: b.alive})), pipeLeft};
  }
}

// The first pair's left edge after each of `ticks` Running ticks of a game whose birds stay
// alive: [{tick, pipeLeft}].
function pipeRun(width, ticks) {
  let speed = SPEED_START, distance = PIPE_DISTANCE, pipeLeft = null;
  const states = [];
  for (let tick = 1; tick <= ticks; ++tick) {
    if (pipeLeft !== null) pipeLeft -= speed;
    distance += speed;
    if (distance >= PIPE_DISTANCE) {
      if (pipeLeft === null) pipeLeft = width;
      distance = 0;
    }
    speed += SPEED_INCREASE;
    states.push({tick, pipeLeft});
  }
  return states;
}

// The tick whose first pair stands nearest `left`, and how far off that is; a tick of run()
// only while a bird lives.
function tickForPipe(states, left) {
  let best = null;
  for (const s of states) {
    if (s.pipeLeft === null || (s.birds && !s.birds.some((b) => b.alive))) continue;
    const off = Math.abs(s.pipeLeft - left);
    if (!best || off < best.off) best = {state: s, off};
  }
  return best;
}

// The Running tick at which both birds have died, never having flapped.
function deathTick(width, height) {
  const states = run(width, height, 400);
  return states.find((s) => !s.birds[0].alive && !s.birds[1].alive).tick;
}

module.exports = {run, pipeRun, tickForPipe, deathTick, FLAP};
