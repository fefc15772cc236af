// What the live region says, frame by frame. See scene_words.h.
#include "platform/web/scene_words.h"

#include <algorithm>

namespace quillop {

void SceneWords::measured(const Shape& text) {
  const auto [it, first] = texts_.try_emplace(text.id, Text{text.text, false, false, std::nullopt});
  if (first || text.text == it->second.words) return;
  it->second.counter = true;
  it->second.words = text.text;
}

std::vector<SceneWords::Change> SceneWords::shown(const std::vector<Shape>& live) {
  // The texts this frame shows, by id; the ones it does not are forgotten once dropped.
  std::map<ShapeId, bool> on_screen;
  for (const auto& [id, text] : texts_) {
    const auto shape = std::lower_bound(live.begin(), live.end(), id,
                                        [](const Shape& s, ShapeId i) { return s.id < i; });
    on_screen[id] = shape != live.end() && shape->id == id;
  }
  // A new text that is no counter: every counter shown is said again with it.
  const bool news = std::any_of(texts_.begin(), texts_.end(), [&](const auto& t) {
    return on_screen[t.first] && !t.second.counter && !t.second.said;
  });

  std::vector<Change> changes;
  for (auto it = texts_.begin(); it != texts_.end();) {
    Text& text = it->second;
    const bool shown = on_screen[it->first];
    const bool moved = text.said && *text.said != text.words;
    if (text.said && (!shown || moved)) {
      changes.push_back({it->first, std::nullopt});
      text.said.reset();
    }
    if (shown && !text.said && (!text.counter || (news && text.heard))) {
      changes.push_back({it->first, text.words});
      text.said = text.words;
      text.heard = true;
    }
    it = shown ? std::next(it) : texts_.erase(it);
  }
  return changes;
}

}  // namespace quillop
