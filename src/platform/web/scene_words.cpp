// What the live region says, frame by frame. See scene_words.h.
#include "platform/web/scene_words.h"

namespace quillop {

void SceneWords::measured(const Shape& text) {
  const auto [it, first] = texts_.try_emplace(text.id, Text{text.text});
  if (!first && text.text != it->second.first_words) it->second.counter = true;
}

std::vector<SceneWords::Change> SceneWords::shown(const std::vector<Shape>& live) {
  std::vector<Change> changes;
  auto shape = live.begin();
  for (auto it = texts_.begin(); it != texts_.end();) {
    while (shape != live.end() && shape->id < it->first) ++shape;
    Text& text = it->second;
    const bool gone = shape == live.end() || shape->id != it->first;
    const bool say = !gone && !text.counter;
    if (say && !text.said) changes.push_back({it->first, shape->text});
    if (!say && text.said) changes.push_back({it->first, std::nullopt});
    text.said = say;
    it = gone ? texts_.erase(it) : std::next(it);
  }
  return changes;
}

}  // namespace quillop
