// A note, left by a wait on the X server that a signal cut short, for the loop's wait: the
// window's event queue turns signals into events (SIGTERM, Ctrl+C into a quit) only when it
// is asked for events, so the loop's wait asks it at once rather than sleeping on. Plain C++;
// for the loop's thread alone, which every wait on the X server runs on.
#pragma once

namespace quillop {

namespace detail {
inline bool signal_noted = false;
}  // namespace detail

// A signal cut a wait short.
inline void note_signal() {
  detail::signal_noted = true;
}
// Whether one did since the last time this was asked.
inline bool take_signal_note() {
  const bool noted = detail::signal_noted;
  detail::signal_noted = false;
  return noted;
}

}  // namespace quillop
