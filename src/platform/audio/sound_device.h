// What DeviceTones needs of a sound backend's device: open it fed by a mixer, close it, and
// hear from it when it goes away. Plain C++, no sound library.
#pragma once

#include <functional>
#include <string>

namespace quillop {

class ToneMixer;

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Opens the default device, whose own thread calls mixer.mix for every block from then on,
  // and `gone` once, from any thread, if the device goes away while open (pulled out, its
  // server ended). False, with one line for the player in `problem`, if there is none.
  virtual bool open(ToneMixer& mixer, std::function<void()> gone, std::string* problem) = 0;
  // Closes what open opened; once it returns, nothing mixes or calls `gone` any more.
  virtual void close() = 0;
  // Sound is over for now, no device open: what open keeps between openings may go too.
  virtual void end() {}
};

}  // namespace quillop
