/*
 * Keeps what a source is meant to be playing and passes it on to a device voice when there is one.
 * play(), pause() and stop() change the source's own state first, so isPlaying() also answers
 * without an open device. Volume, pitch, mute and pause changes reach the voices through
 * refreshVoices(), which uses voiceParamsOf() and voiceRuns() to turn the source's fields into
 * device settings. The link to the audio system exists only between onAttach() and onDetach().
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system_impl.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace ember {
namespace {

constexpr float kMaxPitch = 3.f;
// Below this a sound is held rather than crawled through.
constexpr float kSilentPitch = 0.001f;

bool canSound(const AudioSource& source, const char* what) {
    if (source.isActiveAndEnabled()) return true;
    logWarning("audio: ", what, " on '", source.object().name(),
               "' ignored: the source is disabled or its object inactive");
    return false;
}

}  // namespace

VoiceParams voiceParamsOf(const AudioSource& source, float volumeScale, bool loop) {
    VoiceParams p;
    // Muting sets the gain to 0 and leaves the voice running, so the sound keeps its place. A
    // scale above 1 can lift the gain past 1: volume 0.8 at scale 3 gives 2.4.
    p.gain = source.mute() ? 0.f : source.volume() * volumeScale;
    p.pitch = source.pitch();
    p.loop = loop;
    p.spatial = source.spatial;
    if (source.spatial) p.position = source.object().position();
    p.minDistance = source.minDistance;
    p.maxDistance = source.maxDistance;
    return p;
}

// A pitch of 0 has to pause the voice, because the output raises any pitch below 0.01 to 0.01 and
// the sound would creep on.
bool voiceRuns(const AudioSource& source) {
    return !source.isPaused() && source.pitch() > kSilentPitch;
}

namespace {
float clampedVolume(float v) {
    // A NaN or infinite volume turns to silence, while a pitch of that kind falls back to normal
    // speed.
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}
float clampedPitch(float p) {
    return std::isfinite(p) ? std::clamp(p, 0.f, kMaxPitch) : 1.f;
}
}  // namespace

AudioSource::AudioSource(const AudioSourceDef& def)
    : clip(def.clip),
      loop(def.loop),
      spatial(def.spatial),
      minDistance(def.minDistance),
      maxDistance(def.maxDistance),
      playOnAwake_(def.playOnAwake),
      volume_(clampedVolume(def.volume)),
      pitch_(clampedPitch(def.pitch)),
      mute_(def.mute),
      impl_(std::make_unique<Impl>()) {}

// The copy takes the settings but gets its own Impl, so the two never share a voice. paused_ is
// not copied and starts false.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      clip(other.clip),
      loop(other.loop),
      spatial(other.spatial),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      playOnAwake_(other.playOnAwake_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      mute_(other.mute_),
      impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr can only delete Impl where that type is complete.
AudioSource::~AudioSource() = default;

void AudioSource::onAttach() {
    impl_->system = &world().subsystem<AudioSystem>();
    impl_->system->impl().sources.push_back(this);
}

void AudioSource::onDetach() {
    if (!impl_->system) return;
    // stop() still needs the system link, so it runs before the link is cleared. Clearing it last
    // makes a second detach do nothing.
    stop();
    AudioSystem::Impl& s = impl_->system->impl();
    s.output.deleteVoice(impl_->voice);
    impl_->voice = 0;
    s.sources.erase(std::remove(s.sources.begin(), s.sources.end(), this), s.sources.end());
    impl_->system = nullptr;
}

void AudioSource::onActiveChanged(bool active) {
    if (!active) {
        stop();
        return;
    }
    if (playOnAwake_ && clip) play();
}

void AudioSource::setVolume(float v) {
    volume_ = clampedVolume(v);
    refreshVoices();
}

void AudioSource::setPitch(float p) {
    pitch_ = clampedPitch(p);
    refreshVoices();
}

void AudioSource::setMute(bool m) {
    mute_ = m;
    refreshVoices();
}

void AudioSource::play() {
    if (!clip) {
        logWarning("audio: play on '", object().name(), "' without a clip");
        return;
    }
    if (!canSound(*this, "play")) return;
    Impl& state = *impl_;
    // Holding the clip here keeps it alive while it sounds, even if the public clip field is
    // changed meanwhile.
    state.current = clip;
    state.playhead = Playhead{0.0, true};
    state.playing = true;
    state.appliedLoop = loop;
    paused_ = false;
    if (!state.system) return;
    AudioSystem::Impl& s = state.system->impl();
    if (!s.output.isOpen()) return;
    // The voice is created on the first play with an open device and reused after that.
    if (!state.voice) state.voice = s.output.newVoice();
    s.output.start(state.voice, s.bufferFor(state.current), voiceParamsOf(*this, 1.f, loop), 0.f);
    // start() always sets the voice going, so a source at pitch 0 is paused again straight away.
    s.output.setRunning(state.voice, voiceRuns(*this));
}

void AudioSource::pause() {
    // A source with only one-shots sounding can be paused too. One already paused reports that it
    // is not playing, so a second call changes nothing.
    if (!isPlaying()) return;
    paused_ = true;
    refreshVoices();
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    refreshVoices();
}

void AudioSource::stop() {
    Impl& state = *impl_;
    state.playing = false;
    paused_ = false;
    if (!state.system) {
        state.current.reset();
        return;
    }
    AudioSystem::Impl& s = state.system->impl();
    // The voice lets go of its buffer before the clip reference is dropped. The source's one-shots
    // end with it.
    s.output.stop(state.voice);
    state.current.reset();
    s.stopOneShotsOf(*this);
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    if (impl_->playing) return true;
    return impl_->system && impl_->system->impl().hasOneShotsOf(*this);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        logWarning("audio: playOneShot on '", object().name(), "' without a clip");
        return;
    }
    if (!canSound(*this, "playOneShot")) return;
    if (!impl_->system) return;
    // A negative or non-finite scale becomes 0. There is no upper limit here; the output caps the
    // final gain.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.f) : 0.f;
    impl_->system->impl().startOneShot(*this, std::move(oneShot), scale);
}

std::vector<AudioSource::SoundingOneShot> AudioSource::oneShots() const {
    std::vector<const OneShot*> mine;
    if (impl_->system)
        for (const OneShot& shot : impl_->system->impl().oneShots)
            if (shot.owner == this) mine.push_back(&shot);
    // Sorted by serial to give oldest first, whatever order the shared list is in.
    std::sort(mine.begin(), mine.end(),
              [](const OneShot* a, const OneShot* b) { return a->serial < b->serial; });
    std::vector<SoundingOneShot> out;
    for (const OneShot* shot : mine) out.push_back({shot->clip, shot->volumeScale});
    return out;
}

void AudioSource::refreshVoices() {
    Impl& state = *impl_;
    if (!state.system) return;
    AudioSystem::Impl& s = state.system->impl();
    if (!s.output.isOpen()) return;
    // Pausing leaves state.playing true, so a paused source still gets here and has its voice
    // held.
    if (state.playing) {
        s.output.apply(state.voice, voiceParamsOf(*this, 1.f, loop));
        s.output.setRunning(state.voice, voiceRuns(*this));
    }
    s.refreshOneShotsOf(*this);
}

}  // namespace ember
