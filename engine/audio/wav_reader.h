#pragma once
// RIFF/WAVE decoding into 16-bit PCM: 8-bit, 16-bit, 24-bit and 32-bit
// integer PCM and 32-bit float, mono or stereo.
#include <cstdint>
#include <string>
#include <vector>

namespace ember {

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
};

// False with a reason when the bytes are not a WAV file this reader takes.
bool decodeWav(const std::vector<uint8_t>& bytes, WavData& out, std::string& error);
bool readWavFile(const std::string& path, WavData& out, std::string& error);

}  // namespace ember
