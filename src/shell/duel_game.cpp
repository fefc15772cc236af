// The duel's tick on this peer: its own bird stepped at once with its own presses, the
// friend's bird drawn where the session predicts it, its death shown once confirmed, and
// the pipe field of each tick handed to the session for simulating the friend's bird again.
// The pipes are moved by the local game's own step, so the field is the same as alone.
#include "duel/duel_session.h"
#include "shell/hovra2_player.h"

namespace quillop {

namespace {

// How soon a tick held back by the friend's missing presses is tried again. A duel whose
// friend has gone, or whose round is void, will not be back that soon: it waits a whole
// tick between tries, so that it rests until the page ends it.
constexpr int kStallRetryMs = 4;

int stall_retry_ms(const DuelStatus& status) {
  return status.state == DuelState::left || status.round_void ? kDuelTickMs : kStallRetryMs;
}

}  // namespace

// The pairs' boxes, oldest first, in one pass over the surface's shapes: both are kept in
// creation order, so each id is found by walking on from the last. An id not found on the way
// is looked up as usual.
void Hovra2Player::pipe_boxes(std::vector<std::pair<Box, Box>>& out) const {
  const std::vector<Shape>& shapes = canvas.shapes();
  auto at = shapes.begin();
  const auto box_of = [&](ShapeId id) {
    while (at != shapes.end() && at->id < id) ++at;
    return at != shapes.end() && at->id == id ? at->box : get_coords(id).value_or(Box{});
  };
  for (const auto& [top, bottom] : pipes) {
    const Box top_box = box_of(top);
    out.emplace_back(top_box, box_of(bottom));
  }
}

void Hovra2Player::join_duel(DuelSession& session) {
  duel = &session;
  intro = false;
  canvas.clear();
  reset_game();
}

void Hovra2Player::duel_tick() {
  if (!duel->may_run()) {
    duel->poll();
    loop_id = root.after(stall_retry_ms(duel->status()), [this] { game_loop(); });
    return;
  }
  const TickPlan plan = duel->begin_tick();
  if (plan.fresh_game) {
    set_up_game();
    duel_void_shown = false;
  }
  if (plan.start && !started) {
    started = true;
    canvas.remove(start_text);
  }

  const int me = duel->player(), other = duel->friend_player();
  bool& my_alive = me == 1 ? p1_alive : p2_alive;
  bool& other_alive = other == 1 ? p1_alive : p2_alive;
  double& my_vel = me == 1 ? bird1_vel : bird2_vel;
  long long& my_score = me == 1 ? score1 : score2;
  long long& other_score = other == 1 ? score1 : score2;
  const ShapeId my_bird = me == 1 ? bird1 : bird2, other_bird = other == 1 ? bird1 : bird2;

  const bool running = started && (my_alive || other_alive) && !duel_void_shown;
  FieldTick field{duel->next_tick(), started, gravity, std::move(duel_pipe_boxes)};
  field.pipes.clear();
  const bool flap = duel_flap && running && my_alive;
  duel_flap = false;
  BirdState own{get_coords(my_bird).value_or(Box{}), my_vel, my_alive, my_score};
  if (running) {
    update_pipes();
    pipe_boxes(field.pipes);
    const BirdState before = own;
    own = step_bird(own, flap, field, HEIGHT);
    // By the velocity itself, as the step moved the box: the canvas then holds its very bits.
    if (before.alive) canvas.move(my_bird, 0, own.vel);
    my_vel = own.vel;
    my_score = own.score;
    if (before.alive && !own.alive) kill_bird(me);
    pipe_speed += SPEED_INCREASE;
    gravity += SPEED_INCREASE / 10;
  }
  duel->end_tick(field, flap, own);
  duel_pipe_boxes = std::move(field.pipes);

  // The friend's bird: drawn where predicted while it lives, dead only once confirmed so.
  const BirdState& confirmed = duel->friend_confirmed();
  other_score = confirmed.score;
  if (other_alive) {
    if (!confirmed.alive) {
      kill_bird(other);
    } else if (const auto drawn = get_coords(other_bird)) {
      canvas.move(other_bird, 0, duel->friend_predicted().box.y1 - drawn->y1);
    }
  }
  if (started && !p1_alive && !p2_alive && !game_over_shown) {
    show_game_over();
    game_over_shown = true;
  }
  if (duel->status().round_void && !duel_void_shown) {
    show_void_text();
    duel_void_shown = true;
  }
  update_score_text();
  loop_id = root.after(duel->next_tick_delay_ms(), [this] { game_loop(); });
}

}  // namespace quillop
