#include "scenes/menu/coin_display.h"

#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "scripts/progress/updatecoins.h"

namespace game::ui {

updatecoins& coin_display(platform::Engine& e, platform::Object& parent, std::string name, const Rect& rect,
                          bool isPanel) {
  // As dark as a text plate: the figure reads over the 3D view behind the main menu too.
  platform::Image& box = text_plate(e, parent, std::move(name), rect);
  auto& display = box.object().add_component<updatecoins>(isPanel);
  const float h = rect.size.y;
  // The coin sits at the left end, the figure fills the rest.
  platform::Image& coin = image(e, box.object(), "coin", Rect::at({0, 0.5f}, {h * 0.5f, 0}, {h * 0.62f, h * 0.62f}),
                                {0.96f, 0.76f, 0.18f, 1});
  coin.sprite = "coin_circle";
  coin.raycast_target = false;
  Rect figure{{0, 0}, {1, 1}, {h * 0.45f, 0}, {-h * 1.1f, 0}, {0.5f, 0.5f}};
  platform::Text& t = text(e, box.object(), "coinstext", "", figure, static_cast<int>(h * 0.46f));
  t.color = {0.99f, 0.9f, 0.55f, 1};
  t.bold = true;
  display.coinstext = &t;
  return display;
}

}  // namespace game::ui
