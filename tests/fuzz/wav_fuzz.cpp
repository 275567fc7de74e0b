// The WAV reader over any bytes: a decoded clip is always well formed.
#include <cstdint>
#include <vector>

#include "engine/audio/wav_reader.h"
#include "fuzz_support.h"

using namespace ember;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    WavData wav;
    std::string error;
    if (!decodeWav(bytes, wav, error)) {
        EMBER_FUZZ_CHECK(!error.empty());
        return 0;
    }
    EMBER_FUZZ_CHECK(wav.channels == 1 || wav.channels == 2);
    EMBER_FUZZ_CHECK(wav.sampleRate > 0);
    EMBER_FUZZ_CHECK(wav.samples.size() % size_t(wav.channels) == 0);
    return 0;
}
