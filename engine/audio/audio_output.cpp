/*
 * Turns the engine's plain voice and buffer ids into OpenAL calls. open() or openLoopback() sets
 * up a device and a context; after that a voice from newVoice() is started on a buffer from
 * upload(), adjusted with apply() and setRunning(), and finally stopped and deleted. Calls that
 * touch OpenAL objects go through makeCurrent() first, because another world's context may be the
 * current one. OpenAL keeps an error until it is read, so the code clears old ones where it must
 * judge a single call.
 */
#include "engine/audio/audio_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace ember {
namespace {

// The game uses no effects, and each auxiliary send costs every one of the
// context's voices its own mixing state (about 0.8 MB for the default two).
const int kContextAttributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};

ALCdevice* asDevice(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* asContext(void* p) {
    return static_cast<ALCcontext*>(p);
}

// OpenAL's frame is right-handed; ours is left-handed with z forward.
void toAl(const Vec3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // A point 5 units ahead, (0, 0, 5), becomes (0, 0, -5), since OpenAL looks down negative z.
    out[2] = -v.z;
}

// A one-shot may be louder than its source (a volume scale above 1).
constexpr ALfloat kMaxSourceGain = 4.f;
constexpr int kMaxLoggedErrors = 8;

}  // namespace

AudioOutput::~AudioOutput() {
    close();
}

bool AudioOutput::open(const std::string& deviceName) {
    close();
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) return false;
    device_ = device;
    if (!createContext(kContextAttributes)) return false;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "unnamed";
    return true;
}

bool AudioOutput::openLoopback(int sampleRate) {
    close();
    // Asked of the null device, because the loopback device can only be opened through the
    // function this extension provides.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openLoopbackDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples_ = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopbackDevice || !renderSamples_) return false;
    ALCdevice* device = openLoopbackDevice(nullptr);
    if (!device) return false;
    device_ = device;
    // Key and value pairs ended by a single 0; the 0 before it is the number of sends. Stereo
    // floats must match the buffer that renderLoopback() fills.
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                              ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT,
                              ALC_FLOAT_SOFT,
                              ALC_FREQUENCY,
                              sampleRate,
                              ALC_MAX_AUXILIARY_SENDS,
                              0,
                              0};
    if (!createContext(attributes)) return false;
    deviceName_ = "loopback";
    return true;
}

// Needs device_ to be set. On failure it closes the device again, so isOpen() does not report a
// device that has no context.
bool AudioOutput::createContext(const int* attributes) {
    ALCcontext* context = alcCreateContext(asDevice(device_), attributes);
    if (!context) {
        alcCloseDevice(asDevice(device_));
        device_ = nullptr;
        return false;
    }
    context_ = context;
    makeCurrent();
    // Past the minimum distance the gain is minDistance / distance: with a minDistance of 2, a
    // voice 8 units away plays at a quarter of its gain.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

void AudioOutput::close() {
    if (context_) {
        // A context should not be current when destroyed, but one that belongs to another world is
        // left in place. The device is closed last, as it cannot close while it still has a
        // context.
        if (alcGetCurrentContext() == asContext(context_)) alcMakeContextCurrent(nullptr);
        alcDestroyContext(asContext(context_));
        context_ = nullptr;
    }
    if (device_) alcCloseDevice(asDevice(device_));
    device_ = nullptr;
    renderSamples_ = nullptr;
    deviceName_.clear();
}

void AudioOutput::renderLoopback(float* stereo, int frames) {
    if (!renderSamples_ || !device_) {
        // Two floats per frame, so the caller's buffer must hold 2 * frames values.
        std::fill(stereo, stereo + 2 * frames, 0.f);
        return;
    }
    makeCurrent();
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(asDevice(device_), stereo, frames);
}

bool AudioOutput::makeCurrent() {
    if (!context_) return false;
    // Several worlds may each hold a context; the current one is process-wide.
    if (alcGetCurrentContext() != asContext(context_)) alcMakeContextCurrent(asContext(context_));
    return true;
}

void AudioOutput::logErrors(const char* what) {
    const ALenum error = alGetError();
    // The error has already been read above, so it is cleared even once the log limit is reached.
    // close() does not reset the count.
    if (error == AL_NO_ERROR || loggedErrors_ >= kMaxLoggedErrors) return;
    ++loggedErrors_;
    const ALchar* text = alGetString(error);
    logWarning("audio: OpenAL error '", text ? text : "unknown", "' in ", what);
}

uint32_t AudioOutput::newVoice() {
    if (!makeCurrent()) return 0;
    // Drops any error left by earlier calls, so the check below judges only alGenSources.
    alGetError();
    ALuint voice = 0;
    alGenSources(1, &voice);
    if (alGetError() != AL_NO_ERROR) return 0;
    // AL_MAX_GAIN starts at 1, which would cut a gain of 2.5 down to 1.
    alSourcef(voice, AL_MAX_GAIN, kMaxSourceGain);
    return voice;
}

void AudioOutput::deleteVoice(uint32_t voice) {
    if (!voice || !makeCurrent()) return;
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    alDeleteSources(1, &voice);
    logErrors("deleting a voice");
}

uint32_t AudioOutput::upload(const AudioClip& clip) {
    // Asking for the samples makes those of a deferred clip, so the first upload of one can take
    // as long as its maker.
    if (!makeCurrent() || clip.samples().empty()) return 0;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL copies the samples and wants their size in bytes: 1000 samples are 2000 bytes.
    alBufferData(buffer, format, clip.samples().data(),
                 ALsizei(clip.samples().size() * sizeof(int16_t)), clip.sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        logWarning("audio: clip '", clip.name(), "' could not be uploaded");
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

void AudioOutput::deleteBuffer(uint32_t buffer) {
    if (!buffer || !makeCurrent()) return;
    alDeleteBuffers(1, &buffer);
    logErrors("deleting a buffer");
}

void AudioOutput::start(uint32_t voice, uint32_t buffer, const VoiceParams& params,
                        float offsetSeconds) {
    if (!voice || !makeCurrent()) return;
    // OpenAL refuses a new buffer on a voice that is playing or paused, so it is stopped first.
    // The parameters and the offset go in before play, so that the first sound heard already has
    // them.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, ALint(buffer));
    apply(voice, params);
    alSourcef(voice, AL_SEC_OFFSET, offsetSeconds);
    alSourcePlay(voice);
    logErrors("starting a voice");
}

void AudioOutput::apply(uint32_t voice, const VoiceParams& params) {
    if (!voice || !makeCurrent()) return;
    alSourcef(voice, AL_GAIN, std::clamp(params.gain, 0.f, kMaxSourceGain));
    // OpenAL wants a positive pitch; a frozen source is paused instead.
    alSourcef(voice, AL_PITCH, std::max(params.pitch, 0.01f));
    alSourcei(voice, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    alSourcei(voice, AL_SOURCE_RELATIVE, params.spatial ? AL_FALSE : AL_TRUE);
    // A sound that is not spatial sits at the origin relative to the listener, which leaves it
    // with no distance and no direction.
    ALfloat position[3] = {0.f, 0.f, 0.f};
    if (params.spatial) toAl(params.position, position);
    alSourcefv(voice, AL_POSITION, position);
    alSourcef(voice, AL_REFERENCE_DISTANCE, std::max(params.minDistance, 0.001f));
    // The maximum is kept from falling below the minimum: 10 and 5 become 10 and 10.
    alSourcef(voice, AL_MAX_DISTANCE, std::max(params.maxDistance, params.minDistance));
    logErrors("setting voice parameters");
}

void AudioOutput::setRunning(uint32_t voice, bool running) {
    if (!voice || !makeCurrent()) return;
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    // A voice that already ran out must not start over on resume.
    if (running && state == AL_PAUSED) alSourcePlay(voice);
    if (!running && state == AL_PLAYING) alSourcePause(voice);
}

void AudioOutput::stop(uint32_t voice) {
    if (!voice || !makeCurrent()) return;
    alSourceStop(voice);
    // Letting go of the buffer matters as well as the silence: OpenAL will not delete a buffer
    // still attached to a voice.
    alSourcei(voice, AL_BUFFER, 0);
}

void AudioOutput::setListener(const Vec3& position, const Vec3& forward, const Vec3& up,
                              float gain) {
    if (!makeCurrent()) return;
    ALfloat p[3];
    toAl(position, p);
    ALfloat orientation[6];
    toAl(forward, orientation);
    // OpenAL takes the orientation as six floats, forward first and then up.
    toAl(up, orientation + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, gain);
}

}  // namespace ember
