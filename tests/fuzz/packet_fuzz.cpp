// The fuzz target of the duel's packet decoder, built with libFuzzer and the address and
// undefined-behaviour sanitizers by run_packet_fuzz.sh.
#include <cstdlib>

#include "support/packet_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!quillop::testing::packet_bytes_hold({data, size})) std::abort();
  return 0;
}
