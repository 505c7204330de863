#pragma once
// Small builders for sound: a clip of the shared library, an audio source on a child object.
#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"

#include <string>
#include <string_view>

namespace platform {
class AudioSource;
}

namespace game::audio {

platform::ClipPtr clip(std::string_view name);
// A source on a new child of `parent`, shown or hidden (a hidden track is silent).
platform::AudioSource& child_source(platform::Engine& engine, platform::Object& parent, std::string name,
                                    platform::ClipPtr clip, bool loop, bool shown);

}  // namespace game::audio
