#include "platform/desktop/audio/mixer_audio.h"

#include "platform/audio/clip_library.h"
#include "platform/device/log.h"
#include "platform/engine/engine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace platform::desktop {

std::vector<std::int16_t> chunk_samples(const AudioClip& clip) {
  std::vector<std::int16_t> pcm = clip.to_int16();
  if (clip.channels() == 1) return pcm;
  std::vector<std::int16_t> mono(pcm.size() / 2);
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<std::int16_t>((pcm[2 * i] + pcm[2 * i + 1]) / 2);
  return mono;
}

namespace detail {

using Clock = std::chrono::steady_clock;

#ifdef __EMSCRIPTEN__
// The page is not cross-origin isolated, so it has no threads (app/web/main.cpp).
constexpr bool kThreaded = false;
#else
constexpr bool kThreaded = true;
#endif

struct MixerState {
  struct Entry {
    ClipPtr clip;  // keeps the key alive
    std::vector<std::int16_t> pcm;
    Mix_Chunk* chunk = nullptr;  // wraps pcm; made on the main thread at first play
  };
  struct Pending {
    ClipPtr clip;
    float volume;
    bool loop;
  };
  struct Playing {
    const AudioClip* clip;
    int channel;
    Clock::time_point started;
    double length;
    bool loop;
  };

  mutable std::mutex mutex;
  std::condition_variable work;
  mutable std::condition_variable settled;
  std::thread worker;
  bool open = false;
  bool opening = false;  // the worker is opening the device: voices wait for it
  bool stopping = false;
  bool busy = false;
  std::deque<ClipPtr> queue;                 // asked for by a voice: first
  std::deque<std::string> warm;              // the clip library's names, made ahead
  std::unordered_map<const AudioClip*, Entry> chunks;
  std::unordered_map<VoiceId, Pending> pending;
  std::unordered_map<VoiceId, Playing> playing;
  std::vector<VoiceId> channel_voice;
  bool warned_full = false;

  ~MixerState() { stop_worker(); }

  void start_worker() {
    if (!kThreaded || worker.joinable()) return;
    stopping = false;
    worker = std::thread([this] { run(); });
  }

  void stop_worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    work.notify_all();
    if (worker.joinable()) worker.join();
  }

  void run() {
    std::unique_lock lock(mutex);
    open_if_asked(lock);
    while (true) {
      work.wait(lock, [&] { return stopping || !queue.empty() || !warm.empty(); });
      if (stopping) return;
      make_next(lock);
    }
  }

  // The worker's jobs, under the lock: opening the device when asked, then one clip at a time.
  void open_if_asked(std::unique_lock<std::mutex>& lock) {
    if (!opening) return;
    lock.unlock();
    const bool ok = open_device();
    lock.lock();
    opening = false;
    // Voices that waited start on the next frame; without a device they are dropped.
    if (!ok) {
      pending.clear();
      warm.clear();
      queue.clear();
    }
    settled.notify_all();
  }

  void make_next(std::unique_lock<std::mutex>& lock) {
    ClipPtr clip;
    if (!queue.empty()) {
      clip = std::move(queue.front());
      queue.pop_front();
    } else {
      const std::string name = warm.front();
      warm.pop_front();
      busy = true;  // not idle while the clip is fetched unlocked
      lock.unlock();
      clip = ClipLibrary::shared().get(name);
      lock.lock();
      busy = false;
      // Music is made when it is first played: it renders in a few tens of milliseconds, and
      // held ahead it would be most of the sound's memory.
      if (clip && !kept_ahead(*clip)) clip.reset();
    }
    if (!clip || chunks.count(clip.get())) {
      settled.notify_all();
      return;
    }
    busy = true;
    lock.unlock();
    std::vector<std::int16_t> pcm = chunk_samples(*clip);  // renders a lazy clip: the slow part
    lock.lock();
    busy = false;
    chunks.try_emplace(clip.get(), Entry{clip, std::move(pcm), nullptr});
#ifndef __EMSCRIPTEN__  // a browser's wasm memory never shrinks
    // Rendering leaves megabytes of freed float samples in the allocator; hand them back once
    // the work is done, off the main thread.
    if (queue.empty() && warm.empty()) {
      lock.unlock();
      malloc_trim(0);
      lock.lock();
    }
#endif
    settled.notify_all();
  }

  // Without a worker thread, the main thread does one job a frame.
  void work_on_main_thread() {
    if (kThreaded) return;
    std::unique_lock lock(mutex);
    if (opening) return open_if_asked(lock);
    if (!queue.empty() || !warm.empty()) make_next(lock);
  }

  bool idle() const { return !opening && queue.empty() && warm.empty() && !busy; }

  // Starts SDL's audio and the mixer, unlocked; marks the state open when it worked.
  bool open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log::warning("no audio device ({}): the game runs silent", SDL_GetError());
      return false;
    }
    // No changes allowed: SDL converts to whatever the device wants, so chunks are always this format.
    // Mono, as every sound the game makes is: half the memory of stereo chunks.
    if (Mix_OpenAudioDevice(MixerAudio::kFrequency, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
      log::warning("no audio device ({}): the game runs silent", Mix_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    const int channels = Mix_AllocateChannels(MixerAudio::kChannels);
    std::lock_guard lock(mutex);
    channel_voice.assign(static_cast<std::size_t>(std::max(channels, 1)), 0);
    open = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    log::info("audio: SDL2_mixer at {} Hz mono, {} channels ({})", MixerAudio::kFrequency, channels, driver ? driver : "?");
    return true;
  }

  // Under the lock, main thread.
  Entry* entry(const ClipPtr& clip) {
    auto it = chunks.find(clip.get());
    if (it != chunks.end()) return &it->second;
    if (kept_ahead(*clip))  // a short clip renders in a millisecond or two
      return &chunks.try_emplace(clip.get(), Entry{clip, chunk_samples(*clip), nullptr}).first->second;
    return nullptr;
  }

  int free_channel() const {
    for (int ch = 0; ch < static_cast<int>(channel_voice.size()); ++ch)
      if (!Mix_Playing(ch)) return ch;
    return -1;
  }

  void play(VoiceId id, Entry& e, float volume, bool loop) {
    if (!e.chunk) {
      e.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(e.pcm.data()),
                                  static_cast<Uint32>(e.pcm.size() * sizeof(std::int16_t)));
      if (!e.chunk) {
        log::warning("mixer: cannot make a chunk of \"{}\": {}", e.clip->name(), Mix_GetError());
        return;
      }
    }
    const int ch = free_channel();
    if (ch < 0) {
      if (!warned_full) log::warning("mixer: all {} channels are busy; \"{}\" is dropped", channel_voice.size(), e.clip->name());
      warned_full = true;
      return;
    }
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, e.chunk, loop ? -1 : 0) < 0) {
      log::warning("mixer: cannot play \"{}\": {}", e.clip->name(), Mix_GetError());
      return;
    }
    channel_voice[static_cast<std::size_t>(ch)] = id;
    playing[id] = {e.clip.get(), ch, Clock::now(), e.clip->length(), loop};
    log::info("mixer: plays {} on channel {}{}", e.clip->name(), ch, loop ? ", looping" : "");
  }

  void start(const Voice& v, float volume) {
    std::lock_guard lock(mutex);
    if ((!open && !opening) || !v.clip) return;
    if (Entry* e = open ? entry(v.clip) : nullptr) return play(v.id, *e, volume, v.loop);
    pending[v.id] = {v.clip, volume, v.loop};
    if (std::find(queue.begin(), queue.end(), v.clip) == queue.end()) queue.push_front(v.clip);
    work.notify_all();
  }

  void stop(VoiceId id) {
    std::lock_guard lock(mutex);
    pending.erase(id);
    auto it = playing.find(id);
    if (it == playing.end()) return;
    const Playing p = it->second;
    playing.erase(it);
    if (!open || channel_voice[static_cast<std::size_t>(p.channel)] != id) return;
    channel_voice[static_cast<std::size_t>(p.channel)] = 0;
    // A one-shot told to stop when its time is up rings out its last few milliseconds in the mixer.
    const double ran = std::chrono::duration<double>(Clock::now() - p.started).count();
    if (!p.loop && ran >= p.length - 0.05) return;
    Mix_HaltChannel(p.channel);
  }

  void volume(VoiceId id, float v) {
    std::lock_guard lock(mutex);
    if (auto it = pending.find(id); it != pending.end()) it->second.volume = v;
    auto it = playing.find(id);
    if (!open || it == playing.end() || channel_voice[static_cast<std::size_t>(it->second.channel)] != id) return;
    Mix_Volume(it->second.channel, static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  }

  // Starts the voices whose clips the worker has made since.
  void pump() {
    std::lock_guard lock(mutex);
    if (!open) return;
    for (auto it = pending.begin(); it != pending.end();) {
      auto found = chunks.find(it->second.clip.get());
      if (found == chunks.end()) {
        ++it;
        continue;
      }
      const VoiceId id = it->first;
      const Pending p = it->second;
      it = pending.erase(it);
      play(id, found->second, p.volume, p.loop);
    }
    let_go_of_unplayed_music();
  }

  static bool kept_ahead(const AudioClip& clip) { return clip.length() <= kMakeAtOnceSeconds; }

  bool sounding(const AudioClip* clip) const {
    for (const auto& [id, p] : playing)
      if (p.clip == clip && channel_voice[static_cast<std::size_t>(p.channel)] == id && Mix_Playing(p.channel)) return true;
    for (const auto& [id, p] : pending)
      if (p.clip.get() == clip) return true;
    return false;
  }

  // A long clip's chunk goes once nothing plays it or waits for it; it is made again when next played.
  void let_go_of_unplayed_music() {
    for (auto it = chunks.begin(); it != chunks.end();) {
      if (kept_ahead(*it->second.clip) || sounding(it->first)) {
        ++it;
        continue;
      }
      if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
      log::info("mixer: lets go of {}", it->second.clip->name());
      it = chunks.erase(it);
    }
  }
};

}  // namespace detail

namespace {

class MixerBackend : public AudioBackend {
 public:
  explicit MixerBackend(std::shared_ptr<detail::MixerState> s) : state_(std::move(s)) {}
  void on_start(const Voice& voice, float volume) override { state_->start(voice, volume); }
  void on_stop(const Voice& voice) override { state_->stop(voice.id); }
  void set_volume(const Voice& voice, float volume) override { state_->volume(voice.id, volume); }

 private:
  std::shared_ptr<detail::MixerState> state_;
};

class MixerPump : public System {
 public:
  explicit MixerPump(std::shared_ptr<detail::MixerState> s) : state_(std::move(s)) {}
  void begin_frame() override {
    state_->work_on_main_thread();
    state_->pump();
  }

 private:
  std::shared_ptr<detail::MixerState> state_;
};

}  // namespace

MixerAudio::MixerAudio() : state_(std::make_shared<detail::MixerState>()) {}

MixerAudio::~MixerAudio() { close(); }

bool MixerAudio::open() {
  if (is_open()) return true;
  if (opening()) wait_prepared(60);
  return is_open() || state_->open_device();
}

bool MixerAudio::is_open() const {
  std::lock_guard lock(state_->mutex);
  return state_->open;
}

bool MixerAudio::opening() const {
  std::lock_guard lock(state_->mutex);
  return state_->opening;
}

void MixerAudio::open_in_background(Engine& engine) {
  if (is_open() || opening()) return;
  {
    std::lock_guard lock(state_->mutex);
    state_->opening = true;
  }
  install(engine);
}

void MixerAudio::install(Engine& engine) {
  AudioSystem::of(engine).set_backend(std::make_unique<MixerBackend>(state_));
  engine.add_system<MixerPump>(state_);
  {
    const auto names = ClipLibrary::shared().names();
    std::lock_guard lock(state_->mutex);
    state_->warm.assign(names.begin(), names.end());
  }
  state_->start_worker();
  state_->work.notify_all();
}

void MixerAudio::attach(Engine& engine) {
  if (is_open()) install(engine);
}

void MixerAudio::close() {
  state_->stop_worker();
  std::lock_guard lock(state_->mutex);
  state_->opening = false;
  state_->pending.clear();
  if (!state_->open) return;
  Mix_HaltChannel(-1);
  for (auto& [clip, e] : state_->chunks)
    if (e.chunk) Mix_FreeChunk(e.chunk);
  state_->chunks.clear();
  state_->pending.clear();
  state_->playing.clear();
  state_->queue.clear();
  state_->warm.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  state_->open = false;
}

int MixerAudio::channel_of(VoiceId voice) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->playing.find(voice);
  if (it == state_->playing.end() || state_->channel_voice[static_cast<std::size_t>(it->second.channel)] != voice)
    return -1;
  return it->second.channel;
}

bool MixerAudio::prepared(const AudioClip& clip) const {
  std::lock_guard lock(state_->mutex);
  return state_->chunks.count(&clip) > 0;
}

std::size_t MixerAudio::chunk_count() const {
  std::lock_guard lock(state_->mutex);
  return state_->chunks.size();
}

bool MixerAudio::wait_prepared(double timeout_seconds) const {
  if (!detail::kThreaded) {
    while (!state_->idle() && (state_->opening || !state_->queue.empty() || !state_->warm.empty()))
      state_->work_on_main_thread();
    return state_->idle();
  }
  std::unique_lock lock(state_->mutex);
  return state_->settled.wait_for(lock, std::chrono::duration<double>(timeout_seconds), [&] { return state_->idle(); });
}

}  // namespace platform::desktop
