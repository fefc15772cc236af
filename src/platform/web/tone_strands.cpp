// The strands of the page's tones: a stack of where each running strand's last tone ends,
// the page's own at the bottom. See tone_strands.h.
#include "platform/web/tone_strands.h"

#include <algorithm>

namespace quillop {

void ToneStrands::run_as_strand(const std::function<void()>& work) {
  ends_.push_back(kUnplaced);
  // The strand ends with its work, however the work ends.
  struct Pop {
    std::vector<std::int64_t>& ends;
    ~Pop() { ends.pop_back(); }
  } pop{ends_};
  work();
}

std::int64_t ToneStrands::place(const PassStamp& pass, std::int64_t earliest, std::int64_t frames) {
  std::int64_t& end = ends_.back();
  const std::int64_t start = end == kUnplaced
                                 ? passes_.frame_for(pass, [earliest] { return earliest; })
                                 : std::max(end, earliest);
  end = start + std::max<std::int64_t>(frames, 0);
  return start;
}

}  // namespace quillop
