// The duel's window over the page's: see duel_window.h.
#include "platform/web/duel_window.h"

#include <utility>

namespace quillop {

DuelWindow::DuelWindow(Window& page, int width, int height, std::function<void()> after_event)
    : page_(page), width_(width), height_(height), after_event_(std::move(after_event)) {}

void DuelWindow::on_key_press(std::function<void(const KeyEvent&)> handler) {
  page_.on_key_press(
      [open = open_, handler = std::move(handler), after = after_event_](const KeyEvent& event) {
        if (!*open) return;
        handler(event);
        if (*open) after();
      });
}

TimerId DuelWindow::after(int ms, std::function<void()> fire) {
  // The game's pointer inside `fire` is only followed while the window is open.
  return page_.after(ms, [open = open_, fire = std::move(fire), after = after_event_] {
    if (!*open) return;
    fire();
    if (*open) after();
  });
}

}  // namespace quillop
