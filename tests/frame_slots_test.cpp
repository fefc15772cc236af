// Which frames the X server must be done with before shared memory is drawn into again.
#include "platform/x11/frame_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillop {
namespace {

// The presenter's side: before drawing into a slot (or, for -1, the whole image) it reads
// completion events in order until the frame that last used the memory is done, as
// X11SharedMemory does; with none to come it asks the server for an answer (a round trip).
// Returns the frames whose events it read; `round_trips` counts the answers asked for.
std::vector<FrameSlots::Frame> make_room(FrameSlots& slots, int slot, int& round_trips) {
  const FrameSlots::Frame needed = slot < 0 ? slots.last_sent() : slots.last_in(slot);
  std::vector<FrameSlots::Frame> read;
  while (slots.done() < needed) {
    if (!slots.awaited()) {
      ++round_trips;
      slots.all_done();
      break;
    }
    read.push_back(slots.awaited());
    slots.completed();
  }
  return read;
}

// Packed frames take the slots in turn and only the frame of the last slot asks: once a turn
// the frame going into the first slot waits for the frame sent just before it, whose event
// tells that the whole turn before is done, and the other frames wait for nothing.
TEST(FrameSlots, OnceATurnTheFirstSlotWaitsForTheFrameJustBefore) {
  FrameSlots slots;
  int round_trips = 0;
  for (FrameSlots::Frame frame = 1; frame <= 100; ++frame) {
    SCOPED_TRACE(frame);
    const int slot = slots.next_slot();
    EXPECT_EQ(slot, int((frame - 1) % FrameSlots::kSlots));
    const std::vector<FrameSlots::Frame> read = make_room(slots, slot, round_trips);
    if (slot == 0 && frame > FrameSlots::kSlots) {
      EXPECT_EQ(read, std::vector<FrameSlots::Frame>{frame - 1});
    } else {
      EXPECT_TRUE(read.empty());
    }
    // Nothing still to be read from the server lies in the slot drawn into now.
    EXPECT_GE(slots.done(), slots.last_in(slot));
    EXPECT_EQ(slots.sent(slot), frame);
  }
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
