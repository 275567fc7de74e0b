/*
 * Keeps the playback state of sources and one-shots apart from the output and mirrors it onto
 * device voices and buffers, so the output can be replaced while sounds play. Once a frame,
 * afterLateUpdate moves the playheads, ends what ran out, re-sends voice settings that may have
 * changed and then sends the listener pose. Clips become device buffers on first use through
 * bufferFor. A change of output releases the old objects, opens the new output and restarts sounds
 * from their playheads, in that order.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system_impl.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace ember {

bool Playhead::advance(double seconds, float pitch, float length, bool loop) {
    if (justStarted) {
        justStarted = false;
        return true;
    }
    // For a 2 s clip at 1.75 s, a 0.5 s step at pitch 1 gives 2.25: a loop wraps to 0.25, a single
    // play ends.
    position += seconds * pitch;
    if (position < length) return true;
    // The length check keeps a looping empty clip out of fmod, where a zero divisor gives NaN.
    if (!loop || length <= 0.f) return false;
    position = std::fmod(position, double(length));
    return true;
}

AudioSystem::AudioSystem(World& world) : Subsystem(world), impl_(std::make_unique<Impl>()) {
    // The result is ignored on purpose: without a device the system still exists and runs silent.
    useDevice("");
}

AudioSystem::~AudioSystem() {
    // This must precede close, while the device that owns the objects is still open. It also
    // follows the raw pointers in sources, so every source still listed has to be alive.
    impl_->releaseOutputObjects();
    impl_->output.close();
}

void AudioSystem::setMasterVolume(float v) {
    // A NaN would pass through clamp unchanged, so non-finite values become 0. The new volume
    // reaches the output with the next updateListener.
    masterVolume_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

bool AudioSystem::hasDevice() const {
    return impl_->output.isOpen();
}

const std::string& AudioSystem::deviceName() const {
    return impl_->output.deviceName();
}

bool AudioSystem::useDevice(const std::string& name) {
    impl_->releaseOutputObjects();
    if (!impl_->output.open(name)) {
        logWarning("audio: no output device", name.empty() ? "" : " '" + name + "'",
                   "; the game runs silent");
        return false;
    }
    logInfo("audio: output on '", impl_->output.deviceName(), "'");
    impl_->restartAfterReopen();
    // Sends the pose and master volume now instead of leaving the restarted sounds without them
    // until the next afterLateUpdate.
    impl_->updateListener(masterVolume_);
    return true;
}

bool AudioSystem::useLoopback(int sampleRate) {
    impl_->releaseOutputObjects();
    if (sampleRate <= 0 || !impl_->output.openLoopback(sampleRate)) {
        logWarning("audio: loopback output at ", sampleRate, " Hz is not available; silent");
        return false;
    }
    impl_->restartAfterReopen();
    impl_->updateListener(masterVolume_);
    return true;
}

void AudioSystem::renderLoopback(float* stereo, int frames) {
    impl_->output.renderLoopback(stereo, frames);
}

void AudioSystem::afterLateUpdate(float /*frameTime*/) {
    // Sound runs in unscaled time: a paused game pauses its sounds itself.
    const double dt = world().time().unscaledFrameTime();
    Impl& s = *impl_;
    for (size_t i = 0; i < s.sources.size(); ++i) {
        AudioSource& source = *s.sources[i];
        AudioSource::Impl& state = *source.impl();
        if (!state.playing) continue;
        // The pause test comes first, so a paused source keeps its playhead. A playing source must
        // have a current clip, because its length is read here.
        if (!source.isPaused() &&
            !state.playhead.advance(dt, source.pitch(), state.current->length(), source.loop)) {
            state.playing = false;
            continue;
        }
        // A spatial source may have moved, so it is sent every frame, paused or not. loop is a
        // plain member without a setter, so a change is noticed by comparing it with the value
        // last applied.
        if (source.spatial || state.appliedLoop != source.loop) {
            state.appliedLoop = source.loop;
            s.output.apply(state.voice, voiceParamsOf(source, 1.f, source.loop));
        }
    }
    for (OneShot& shot : s.oneShots) {
        if (!shot.owner) continue;
        const AudioSource& owner = *shot.owner;
        // One-shots follow their owner's pause and pitch but never loop, so running out always
        // returns the slot.
        if (!owner.isPaused() &&
            !shot.playhead.advance(dt, owner.pitch(), shot.clip->length(), false)) {
            s.freeSlot(shot);
            continue;
        }
        if (owner.spatial)
            s.output.apply(shot.voice, voiceParamsOf(owner, shot.volumeScale, false));
    }
    s.updateListener(masterVolume_);
}

void AudioSystem::Impl::updateListener(float masterVolume) {
    for (AudioListener* listener : listeners) {
        // The first enabled listener in list order wins; later ones are ignored.
        if (!listener->isActiveAndEnabled()) continue;
        const SceneObject& o = listener->object();
        listenerPosition = o.position();
        listenerForward = o.forward();
        listenerUp = o.up();
        break;
    }
    // With no enabled listener the last pose stays: a camera switch that
    // briefly disables every listener must not cut the sound.
    output.setListener(listenerPosition, listenerForward, listenerUp, masterVolume);
}

void AudioSystem::sceneUnloaded() {
    // Unloading a scene may have dropped the last owners of some clips, whose buffers can now go.
    impl_->dropUnusedUploads();
}

// ---------------------------------------------------------------------------
// Uploads and the device's objects
// ---------------------------------------------------------------------------
uint32_t AudioSystem::Impl::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!output.isOpen() || !clip) return 0;
    auto found = uploads.find(clip.get());
    if (found != uploads.end()) {
        // The same address may now hold another clip.
        if (found->second.clip.lock() == clip) return found->second.buffer;
        // The entry belongs to a dead clip whose address was reused; keeping it would play the old
        // sound for the new clip.
        output.deleteBuffer(found->second.buffer);
        uploads.erase(found);
    }
    // Sweeping before the upload gives back the memory of dead clips before more is taken.
    dropUnusedUploads();
    const uint32_t buffer = output.upload(*clip);
    // A failed upload is not remembered, so the next use of the clip tries again. The entry holds
    // the clip weakly and does not keep it alive.
    if (buffer) uploads[clip.get()] = UploadedClip{clip, buffer};
    return buffer;
}

void AudioSystem::Impl::dropUnusedUploads() {
    // A clip nobody holds any more is bound to no voice: voices keep theirs alive.
    for (auto it = uploads.begin(); it != uploads.end();) {
        if (it->second.clip.expired()) {
            output.deleteBuffer(it->second.buffer);
            it = uploads.erase(it);
        } else {
            ++it;
        }
    }
}

// Voices go before buffers because OpenAL refuses to delete a buffer that a voice still uses.
// Playing flags, playheads and clips stay untouched, since restartAfterReopen rebuilds from them.
void AudioSystem::Impl::releaseOutputObjects() {
    for (AudioSource* source : sources) {
        AudioSource::Impl& state = *source->impl();
        output.deleteVoice(state.voice);
        state.voice = 0;
    }
    for (OneShot& shot : oneShots) {
        output.deleteVoice(shot.voice);
        shot.voice = 0;
    }
    for (auto& [clip, upload] : uploads) output.deleteBuffer(upload.buffer);
    uploads.clear();
}

void AudioSystem::Impl::restartAfterReopen() {
    // Every slot gets a voice, even a free one, because startOneShot uses the slot's voice without
    // creating it. Sources get one here only if they are playing.
    for (OneShot& shot : oneShots) shot.voice = output.newVoice();
    for (AudioSource* source : sources) {
        AudioSource::Impl& state = *source->impl();
        if (!state.playing) continue;
        state.voice = output.newVoice();
        output.start(state.voice, bufferFor(state.current),
                     voiceParamsOf(*source, 1.f, source->loop), float(state.playhead.position));
        // Set after start, so that a paused sound is placed at its old position but stays held.
        output.setRunning(state.voice, voiceRuns(*source));
    }
    for (OneShot& shot : oneShots) {
        if (!shot.owner) continue;
        output.start(shot.voice, bufferFor(shot.clip),
                     voiceParamsOf(*shot.owner, shot.volumeScale, false),
                     float(shot.playhead.position));
        output.setRunning(shot.voice, voiceRuns(*shot.owner));
    }
}

// ---------------------------------------------------------------------------
// One-shots
// ---------------------------------------------------------------------------
void AudioSystem::Impl::startOneShot(AudioSource& owner, std::shared_ptr<const AudioClip> clip,
                                     float scale) {
    auto slot =
        std::find_if(oneShots.begin(), oneShots.end(), [](const OneShot& s) { return !s.owner; });
    if (slot == oneShots.end())
        slot = std::min_element(
            oneShots.begin(), oneShots.end(),
            [](const OneShot& a, const OneShot& b) { return a.serial < b.serial; });
    // With all 16 slots taken, the one with the lowest serial is cut off here: a 17th sound
    // replaces the first if none has ended.
    freeSlot(*slot);
    slot->owner = &owner;
    slot->clip = std::move(clip);
    slot->volumeScale = scale;
    slot->serial = nextSerial++;
    // The true flag makes the first advance leave the position at 0.
    slot->playhead = Playhead{0.0, true};
    output.start(slot->voice, bufferFor(slot->clip), voiceParamsOf(owner, scale, false), 0.f);
    output.setRunning(slot->voice, voiceRuns(owner));
}

bool AudioSystem::Impl::hasOneShotsOf(const AudioSource& owner) const {
    return std::any_of(oneShots.begin(), oneShots.end(),
                       [&](const OneShot& s) { return s.owner == &owner; });
}

// Slots keep a raw pointer to their owner, so this has to run before a source is destroyed;
// otherwise afterLateUpdate would follow a dangling pointer.
void AudioSystem::Impl::stopOneShotsOf(const AudioSource& owner) {
    for (OneShot& shot : oneShots)
        if (shot.owner == &owner) freeSlot(shot);
}

// afterLateUpdate re-sends settings only for spatial owners, so other owners' changes reach
// sounding one-shots through this call.
void AudioSystem::Impl::refreshOneShotsOf(const AudioSource& owner) {
    for (OneShot& shot : oneShots) {
        if (shot.owner != &owner) continue;
        output.apply(shot.voice, voiceParamsOf(owner, shot.volumeScale, false));
        output.setRunning(shot.voice, voiceRuns(owner));
    }
}

void AudioSystem::Impl::freeSlot(OneShot& slot) {
    // The voice stops before the clip is let go, since an expired clip's buffer may be deleted at
    // the next sweep. The voice itself stays with the slot for reuse.
    if (slot.owner) output.stop(slot.voice);
    slot.owner = nullptr;
    slot.clip.reset();
}

}  // namespace ember
