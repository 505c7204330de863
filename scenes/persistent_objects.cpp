#include "scenes/persistent_objects.h"

#include "platform/audio/audio_source.h"
#include "content/sounds.h"
#include "platform/audio/clip_library.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"
#include "scenes/audio_helpers.h"
#include "scenes/service_objects.h"
#include "scenes/ui_helpers.h"
#include "scenes/ui_palette.h"
#include "scripts/play/GameManager.h"
#include "scripts/sound/soundManager1.h"

#include <string>

namespace game {

namespace {

using palette::kGold;

using platform::Color;
using platform::Engine;
using platform::Object;
using ui::Rect;

// A ball that drops passes the near-miss volume first: the two kinds of message sit apart.
Object& message(Engine& e, Object& parent, std::string name, std::string words, Color color, float height) {
  // The height is a fraction of the parent's height. Messages start hidden, and the two of a kind
  // share one height, so showing both at once would overlap them.
  platform::Text& t = ui::text(e, parent, std::move(name), std::move(words), Rect::at({0.5f, height}, {0, 0}, {700, 90}), 64);
  t.color = color;
  t.bold = true;
  t.object().set_active(false);
  return t.object();
}

}  // namespace

void build_game_manager(Engine& e) {
  if (!GameManager::singleton) e.create_object("GameManager").add_component<GameManager>();
}

void build_music_manager(Engine& e) {
  if (soundManager1::instance) return;
  using audio::child_source;
  using audio::clip;
  // Under the screens' canvas: praise shown as the ball drops stays up behind the complete panel.
  Object& root = ui::canvas(e, "soundManager1", -1);
  auto& music = root.add_component<soundManager1>();
  music.mainmenu = child_source(e, root, "mainmenu", clip(content::clips::music_menu), true, false);
  music.Gameplay = child_source(e, root, "Gameplay", clip(content::clips::music_gameplay), true, false);
  music.fail = child_source(e, root, "fail", clip(content::clips::music_fail), false, false);
  music.complete = child_source(e, root, "complete", clip(content::clips::music_complete), false, false);
  music.mysound = child_source(e, root, "mysound", nullptr, false, true);
  platform::AudioSource& click = child_source(e, root, "ballClicking", clip(content::clips::click), false, false);
  click.play_on_awake = true;
  music.ballClicking = &click.object();
  music.buttonOkclick = clip(content::clips::click);
  music.buttonBackclick = clip(content::clips::click_back);
  music.buttonstartclick = clip(content::clips::click_start);
  music.powerclip = clip(content::clips::pickup);
  music.Gethealth = clip(content::clips::pickup);
  music.shield = clip(content::clips::pickup);
  music.playerfire = clip(content::clips::thock);
  music.enemyDeath = clip(content::clips::wallhit);
  music.GoodJob = &message(e, root, "GoodJob", "Good job!", kGold, 0.62f);
  music.GoodJob1 = &message(e, root, "GoodJob1", "Great shot!", kGold, 0.62f);
  music.VeryClose = &message(e, root, "VeryClose", "So close!", {1, 1, 1, 1}, 0.76f);
  music.VeryClose1 = &message(e, root, "VeryClose1", "Very close!", {1, 1, 1, 1}, 0.76f);
}

void build_persistent_objects(Engine& e) {
  build_game_manager(e);
  build_music_manager(e);
  build_events_relay(e);
}

}  // namespace game
