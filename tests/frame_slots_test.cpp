// Which frames the X server must be done with before shared memory is drawn into again.
#include "platform/x11/frame_slots.h"

#include <gtest/gtest.h>

#include <string>

namespace quillop {
namespace {

// The presenter's side: before drawing into a slot (or, for -1, the whole image) it reads
// completion events in order until the frame that last used the memory is done, as
// X11SharedMemory does; with none to come it asks the server for an answer (a round trip).
// Returns how many events it read; `round_trips` counts the answers asked for.
int make_room(FrameSlots& slots, int slot, int& round_trips) {
  const FrameSlots::Frame needed = slot < 0 ? slots.last_sent() : slots.last_in(slot);
  int read = 0;
  while (slots.done() < needed) {
    if (!slots.awaited()) {
      ++round_trips;
      slots.all_done();
      break;
    }
    slots.completed();
    ++read;
  }
  return read;
}

TEST(FrameSlots, PackedFramesTakeTheSlotsInTurnAndOnlyTheLastAsks) {
  FrameSlots slots;
  int round_trips = 0, read = 0;
  for (int frame = 1; frame <= 100; ++frame) {
    const int slot = slots.next_slot();
    EXPECT_EQ(slot, (frame - 1) % FrameSlots::kSlots);
    read += make_room(slots, slot, round_trips);
    // Nothing still to be read from the server lies in the slot drawn into now.
    EXPECT_GE(slots.done(), slots.last_in(slot));
    slots.sent(slot);
  }
  // One event for every turn of the slots (the last turn's is still to come), no round trip.
  EXPECT_EQ(read, 100 / FrameSlots::kSlots - 1);
  EXPECT_EQ(round_trips, 0);
}

// Frames in the whole memory come between packed ones (the window was out of full-screen,
// or a frame was too large for a slot): the whole memory waits for every frame, a slot for
// the last frame that lay in it, a whole one included.
TEST(FrameSlots, TheWholeImageWaitsForEveryFrameSent) {
  struct Case {
    std::string frames;  // 'p' packed, 'w' from the whole image
    int round_trips;     // answers asked for: a whole-image frame after packed ones that
                         // did not ask
  };
  const Case cases[] = {{"wwww", 0},  {"pw", 1},     {"ppppw", 0},      {"pppppw", 1},
                        {"wpppw", 0}, {"pwpwpw", 3}, {"ppppppppppw", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    FrameSlots slots;
    FrameSlots::Frame last_whole = 0;
    int round_trips = 0;
    for (char f : c.frames) {
      const int slot = f == 'p' ? slots.next_slot() : -1;
      make_room(slots, slot, round_trips);
      EXPECT_GE(slots.done(), slot < 0 ? slots.last_sent() : slots.last_in(slot));
      EXPECT_GE(slots.done(), last_whole);
      const FrameSlots::Frame frame = slots.sent(slot);
      if (slot < 0) last_whole = frame;
    }
    EXPECT_EQ(round_trips, c.round_trips);
  }
}

}  // namespace
}  // namespace quillop
