/*
 * Turns a WAV file into interleaved 16-bit samples. readWavFile loads the whole file and passes it
 * to decodeWav, which walks the RIFF chunks, has parseFormat check the format and converts each
 * sample with toInt16. Every failure returns false with a reason in error, and out is written only
 * after all checks have passed.
 */
#include "engine/audio/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ember {
namespace {

// Larger than any sound this game ships; a bigger file is a mistake or an attack.
constexpr uintmax_t kMaxFileBytes = 256u << 20;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint32_t readU32(const uint8_t* p) {
    // Assembled byte by byte, so neither alignment nor the machine's byte order matters. The top
    // byte is widened first because shifting it as an int could overflow.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t readU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
};

bool parseFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
    if (size < 16) {
        error = "fmt chunk too short";
        return false;
    }
    f.tag = readU16(p);
    f.channels = readU16(p + 2);
    f.sampleRate = int(readU32(p + 4));
    f.bits = readU16(p + 14);
    // The extensible header names the real format in its sub-format GUID.
    if (f.tag == kFormatExtensible && size >= 26) f.tag = readU16(p + 24);
    if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
        error = "unsupported encoding " + std::to_string(f.tag) + " (only PCM and float)";
        return false;
    }
    if (f.channels < 1 || f.channels > 2) {
        error = "unsupported channel count " + std::to_string(f.channels);
        return false;
    }
    // Rates of 2^31 and above turn negative in the cast to int and are refused here too.
    if (f.sampleRate < 1000 || f.sampleRate > 384000) {
        error = "implausible sample rate " + std::to_string(f.sampleRate);
        return false;
    }
    // Later code divides by the frame size and picks a conversion by bits, so both rely on only
    // these sizes getting through.
    const bool pcmBits =
        f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    if (!pcmBits && !(f.tag == kFormatFloat && f.bits == 32)) {
        error = "unsupported sample size " + std::to_string(f.bits) + " bits";
        return false;
    }
    return true;
}

int16_t toInt16(const uint8_t* p, const Format& f) {
    switch (f.bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            return int16_t((int(p[0]) - 128) << 8);
        case 16:
            return int16_t(readU16(p));
        case 24:
            // Skips the lowest of the three little-endian bytes and keeps the upper 16 bits,
            // without rounding.
            return int16_t(readU16(p + 1));
        default:
            break;
    }
    if (f.tag == kFormatPcm) return int16_t(readU16(p + 2));
    float v;
    const uint32_t bitsValue = readU32(p);
    std::memcpy(&v, &bitsValue, sizeof v);
    // lround has no usable result for NaN, and clamp would let it through, so non-finite samples
    // become silence.
    if (!std::isfinite(v)) v = 0.f;
    // Clamping first keeps the result within int16_t: 1 gives 32767, -1 gives -32767 and anything
    // beyond is cut to those.
    return int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
}

}  // namespace

bool decodeWav(const std::vector<uint8_t>& bytes, WavData& out, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    Format format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t available = bytes.size() - at - 8;
        // Writers that stream leave the size unset; take what the file holds.
        const size_t size = std::min<size_t>(readU32(chunk + 4), available);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The size was cut to the bytes present, so a truncated header fails the length check
            // instead of being read past the end.
            if (!parseFormat(chunk + 8, uint32_t(size), format, error)) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
            // Stops only when the format is known; a data chunk that comes before fmt is
            // remembered while the search goes on.
            if (haveFormat) break;
        }
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14. The step
        // may pass the end, which the loop condition catches.
        at += 8 + size + (size & 1);
    }
    if (!haveFormat) {
        error = "no fmt chunk";
        return false;
    }
    const size_t frameBytes = size_t(format.bits / 8) * format.channels;
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames. A
    // missing data chunk counts as 0 frames.
    const size_t frames = data ? dataSize / frameBytes : 0;
    if (frames == 0) {
        error = "no samples";
        return false;
    }
    out.sampleRate = format.sampleRate;
    out.channels = format.channels;
    out.samples.resize(frames * format.channels);
    const size_t sampleBytes = size_t(format.bits / 8);
    for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = toInt16(data + i * sampleBytes, format);
    return true;
}

bool readWavFile(const std::string& path, WavData& out, std::string& error) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    if (size > kMaxFileBytes) {
        error = "file larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    // A file that shrank after its size was taken makes read fail, so a partly filled buffer is
    // never decoded.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        error = "cannot read the file";
        return false;
    }
    return decodeWav(bytes, out, error);
}

}  // namespace ember
