// Game controllers' seats and buttons, shared by the desktop and the page. See
// controller_seats.h.
#include "platform/input/controller_seats.h"

#include <algorithm>
#include <iterator>

#include "platform/api/player_keys.h"

namespace quillop {

// A face button is, for each bird, the key its player flaps with.
static_assert(std::size(kPlayerKeys) == ControllerSeats::kPlayers);

// Seats go to the lowest free bird: if bird 1's controller left and nobody was waiting, the next
// controller plugged takes player 0 even while bird 2 keeps its own. With both birds held, the new
// controller is kept with player -1, behind any that already wait.
int ControllerSeats::plug(std::int64_t id) {
  // A repeated id adds no second seat and returns what it already has, which is -1 for a
  // controller still waiting.
  if (known(id)) return player(id);  // announced twice: one seat each
  for (int p = 0; p < kPlayers; ++p) {
    const bool taken =
        std::any_of(seats_.begin(), seats_.end(), [p](const Seat& s) { return s.player == p; });
    if (!taken) {
      seats_.push_back({id, p});
      return p;
    }
  }
  // The waiting seat stays in seats_, so its place in the vector is its place in the queue that
  // unplug serves.
  seats_.push_back({id, -1});
  return -1;
}

// An unknown id returns nothing and changes nothing. Otherwise the seat is erased before the
// search, so the first waiting seat found is the earliest plugged of those left.
std::optional<ControllerSeats::Handover> ControllerSeats::unplug(std::int64_t id) {
  const auto gone =
      std::find_if(seats_.begin(), seats_.end(), [id](const Seat& s) { return s.id == id; });
  if (gone == seats_.end()) return std::nullopt;
  const int freed = gone->player;
  seats_.erase(gone);
  // A waiting controller leaving frees no bird, so no other controller moves up.
  if (freed < 0) return std::nullopt;
  const auto waiting =
      std::find_if(seats_.begin(), seats_.end(), [](const Seat& s) { return s.player < 0; });
  if (waiting == seats_.end()) return std::nullopt;
  waiting->player = freed;
  return Handover{waiting->id, freed};
}

bool ControllerSeats::known(std::int64_t id) const {
  return std::any_of(seats_.begin(), seats_.end(), [id](const Seat& s) { return s.id == id; });
}

int ControllerSeats::player(std::int64_t id) const {
  const auto found =
      std::find_if(seats_.begin(), seats_.end(), [id](const Seat& s) { return s.id == id; });
  return found == seats_.end() ? -1 : found->player;
}

// Start and Back also give nullptr for a waiting controller, because the player check comes before
// the switch. p is only ever 0 or 1, as plug assigns below kPlayers, so it indexes kPlayerKeys
// within bounds.
const char* ControllerSeats::key_for(std::int64_t id, PadButton button) const {
  const int p = player(id);
  if (p < 0) return nullptr;
  switch (button) {
    case PadButton::a:
    case PadButton::b:
    case PadButton::x:
    case PadButton::y: return kPlayerKeys[p];
    case PadButton::start: return "space";
    case PadButton::back: return "Escape";
    case PadButton::other: return nullptr;
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return nullptr;
}

}  // namespace quillop
