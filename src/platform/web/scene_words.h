// Which of the scene's texts the page's live region says to a screen reader, and when.
//
// Binds: nothing; plain C++, so that it runs in the unit tests under Node too. The renderer
// hands it every text the canvas measures and every frame it paints, and passes what it
// returns on to the page's region (web_page.h).
//
// Does: a text is said from the first frame that shows it until the first frame that no
// longer does, its words as drawn, in drawing order. A text whose words are ever replaced
// is a counter (the score line, every tick of play): it is dropped once its words move, so
// that a player does not hear each point, and, once heard, said again in its words of that
// moment whenever a frame brings a new text that is no counter (the game-over panel: the final
// score is heard with it).
//
// Not supported: a text said anew when its font or place changes (the game changes neither).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/canvas.h"

namespace quillop {

class SceneWords {
 public:
  // One change to what the region says: a text's words to say, kept in the order of the
  // ids (the drawing order), or, with no words, a text said so far to drop.
  struct Change {
    ShapeId id = 0;
    std::optional<std::string> words;
  };

  // A text as the canvas measures it: once it is created, again whenever its words change.
  void measured(const Shape& text);
  // What changes at a frame that shows `live` (sorted by id, as Canvas::shapes() is).
  std::vector<Change> shown(const std::vector<Shape>& live);

 private:
  struct Text {
    std::string words;  // as last measured
    bool counter = false;
    bool heard = false;               // said at some frame so far
    std::optional<std::string> said;  // the words the region holds for it, if any
  };
  std::map<ShapeId, Text> texts_;  // the texts measured and not yet seen gone, by id
};

}  // namespace quillop
