/*
 * Plays mono clips through OpenAL on a pool of sources made at opening, with no positioning or
 * distance falloff. Open builds the device, context and sources in a State, which releases
 * whatever exists if a step fails. Load converts a clip to 16-bit samples in a buffer kept at the
 * clip's index, and Play attaches that buffer to the first idle source.
 */
#include "platform/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// From the AL_SOFT_source_spatialize extension, which older headers lack.
#ifndef AL_SOURCE_SPATIALIZE_SOFT
#define AL_SOURCE_SPATIALIZE_SOFT 0x1214
#endif

namespace sr {

namespace {

// While a desktop device is being looked for, the sound libraries underneath
// OpenAL print a screenful about every backend that has no card; the caller
// reports the outcome in one line instead.
ALCdevice* OpenDefaultDevice() {
  // Text already buffered is flushed first so that it still reaches the real stderr.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  // Redirects only when the old descriptor was saved, as it could not be put back otherwise.
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
  ALCdevice* device = alcOpenDevice(nullptr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  return device;
}

}  // namespace

struct OpenAlDevice::State {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::vector<ALuint> sources;
  std::vector<ALuint> buffers;  // by clip index; 0: none loaded

  // Sources go before buffers because OpenAL refuses to delete a buffer still attached to a
  // source, and the context must stop being current before it is destroyed. The null checks let a
  // half-opened State clean up too.
  ~State() {
    if (context) {
      for (ALuint s : sources) alSourceStop(s);
      if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
      for (ALuint b : buffers) {
        if (b != 0) alDeleteBuffers(1, &b);
      }
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

OpenAlDevice::OpenAlDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

OpenAlDevice::~OpenAlDevice() = default;

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(int voices, std::string& problem) {
  auto state = std::make_unique<State>();
  state->device = OpenDefaultDevice();
  if (!state->device) {
    problem = "no sound device could be opened";
    return nullptr;
  }
  state->context = alcCreateContext(state->device, nullptr);
  if (!state->context || !alcMakeContextCurrent(state->context)) {
    problem = "the sound device refused a context";
    return nullptr;
  }
  alDistanceModel(AL_NONE);
  const bool flat = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
  // Clears any earlier error, so the first check in the loop sees only alGenSources.
  alGetError();
  for (int i = 0; i < std::max(1, voices); ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    // A device with fewer voices than asked for is still used with those it gave.
    if (alGetError() != AL_NO_ERROR) break;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    if (flat) alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_FALSE);
    state->sources.push_back(source);
  }
  if (state->sources.empty()) {
    problem = "the sound device has no voices";
    return nullptr;
  }
  return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(state)));
}

void OpenAlDevice::Load(int index, const SoundClip& clip) {
  if (index < 0 || clip.samples.empty() || clip.rate <= 0) return;
  auto& buffers = state_->buffers;
  // Gaps below a new index are filled with 0, which Play treats as not loaded.
  if (static_cast<std::size_t>(index) >= buffers.size())
    buffers.resize(static_cast<std::size_t>(index) + 1, 0);
  ALuint& buffer = buffers[static_cast<std::size_t>(index)];
  if (buffer == 0) alGenBuffers(1, &buffer);
  std::vector<std::int16_t> pcm(clip.samples.size());
  // Non-finite samples become silence, and clamping keeps the product within 16 bits: 0.5 gives
  // 16383.5, rounded to 16384, while 1.5 is held to 32767.
  std::transform(clip.samples.begin(), clip.samples.end(), pcm.begin(), [](float s) {
    return static_cast<std::int16_t>(
        std::lround(std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f) * 32767.0f));
  });
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
               clip.rate);
}

void OpenAlDevice::Play(int index, float gain) {
  const auto& buffers = state_->buffers;
  if (index < 0 || static_cast<std::size_t>(index) >= buffers.size() ||
      buffers[static_cast<std::size_t>(index)] == 0)
    return;
  // Finished and never-used sources both count as idle; when all are playing the sound is dropped,
  // not queued.
  for (ALuint source : state_->sources) {
    ALint playing = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &playing);
    if (playing == AL_PLAYING) continue;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffers[static_cast<std::size_t>(index)]));
    alSourcef(source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    alSourcePlay(source);
    return;
  }
}

}  // namespace sr
