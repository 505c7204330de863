/*
 * Fetches clips by name from the shared library and puts audio sources on child objects of their
 * own, so a track can be shown or hidden alone.
 */
#include "scenes/audio_helpers.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/engine/object.h"

namespace game::audio {

platform::ClipPtr clip(std::string_view name) { return platform::ClipLibrary::shared().get(name); }

platform::AudioSource& child_source(platform::Engine& e, platform::Object& parent, std::string name,
                                    platform::ClipPtr c, bool loop, bool shown) {
  platform::Object& o = e.create_object(std::move(name), &parent);
  auto& src = o.add_component<platform::AudioSource>();
  src.clip = std::move(c);
  src.loop = loop;
  // Set last, once the source has its clip and loop flag.
  o.set_active(shown);
  return src;
}

}  // namespace game::audio
