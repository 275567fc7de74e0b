// Clips from WAV files and from generated samples; bad input is a log line
// and a null clip.
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/log.h"

namespace ember::testing {
namespace {

// Lays out a whole WAV file in memory: RIFF header, a 16-byte format chunk, an extra LIST chunk,
// then the samples. The format fields are written exactly as given, even when they make no sense
// together, so the same helper builds both the good files and the ones a loader has to refuse.
std::vector<uint8_t> wavBytes(uint16_t format, uint16_t channels, uint16_t bits,
                              const std::vector<uint8_t>& data, uint32_t rate = 22050) {
    std::vector<uint8_t> b;
    // Shifting the bytes out one at a time gives little-endian order, as WAV requires, whatever
    // the host's own order is.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    u32(uint32_t(36 + data.size()));
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(uint16_t(channels * bits / 8));
    u16(bits);
    tag("LIST");  // a chunk readers must skip
    // The length is odd on purpose: RIFF pads chunks to an even size, so four bytes follow a
    // length of 3. A reader that moves on by just 3 would look for the data tag one byte too
    // early.
    u32(3);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    tag("data");
    u32(uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Copies the floats as they lie in memory, which matches the file's byte order on a little-endian
// host.
std::vector<uint8_t> floatBytes(std::initializer_list<float> values) {
    std::vector<uint8_t> out(values.size() * 4);
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

class AudioClipTest : public ::testing::Test {
  protected:
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the path goes back to a caller that reads it at once.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The running test's name is part of the path, so tests of this fixture don't overwrite or
    // remove each other's files.
    std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() /
            ("ember_clip_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(d);
        return d;
    }();
};

TEST_F(AudioClipTest, DecodesPcmAndFloatWavFiles) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int channels;
        std::vector<int16_t> samples;
    };
    // Everything becomes 16-bit. Bytes 00 40 read as 0x4000 = 16384. Eight-bit samples are
    // unsigned around 128, so 255 gives (255 - 128) * 256 = 32512. The 24-bit value 0x4000FF keeps
    // its top 16 bits. Format 3 is float: 0.5 * 32767 rounds to 16384, and 2.0 is clamped to 1
    // first.
    const Case cases[] = {
        {"pcm16", wavBytes(1, 1, 16, {0x00, 0x40, 0x00, 0xC0}), 1, {16384, -16384}},
        {"pcm8", wavBytes(1, 1, 8, {128, 255, 0}), 1, {0, 32512, -32768}},
        {"stereo", wavBytes(1, 2, 16, {1, 0, 2, 0}), 2, {1, 2}},
        {"pcm24", wavBytes(1, 1, 24, {0xFF, 0x00, 0x40}), 1, {16384}},
        {"float", wavBytes(3, 1, 32, floatBytes({0.5f, -1.f, 2.f})), 1, {16384, -32767, 32767}},
    };
    for (const Case& c : cases) {
        auto clip = AudioClip::loadWav(write(std::string(c.name) + ".wav", c.bytes));
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->channels(), c.channels) << c.name;
        EXPECT_EQ(clip->sampleRate(), 22050) << c.name;
        EXPECT_EQ(clip->samples(), c.samples) << c.name;
    }
}

TEST_F(AudioClipTest, BadFilesGiveALogLineAndANullClip) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"text.wav", {'h', 'e', 'l', 'l', 'o'}, "not a RIFF/WAVE"},
        {"adpcm.wav", wavBytes(2, 1, 4, {1, 2, 3, 4}), "unsupported encoding"},
        {"five.wav", wavBytes(1, 5, 16, {0, 0}), "channel count"},
        {"empty.wav", wavBytes(1, 1, 16, {}), "no samples"},
        {"rate.wav", wavBytes(1, 1, 16, {0, 0}, 0), "sample rate"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the count of one line covers this load alone.
        LogCapture log;
        EXPECT_FALSE(AudioClip::loadWav(write(c.name, c.bytes))) << c.name;
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(log.lines()[0].level, LogLevel::error);
        EXPECT_TRUE(log.contains(c.reason)) << c.name << ": " << log.lines()[0].text;
        EXPECT_TRUE(log.contains(c.name)) << "the line names the file";
    }
    LogCapture log;
    EXPECT_FALSE(AudioClip::loadWav((dir / "missing.wav").string()));
    EXPECT_TRUE(log.contains("missing.wav"));
}

TEST(AudioClipSamples, FromSamplesClampsAndRejectsEmptyInput) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Scaling by 32767 after clamping to -1..1 makes the range symmetric: -3 ends at -32767, not
    // -32768. NaN has no place in that range and becomes silence.
    auto clip = AudioClip::fromSamples("tone", 8000, {0.f, 0.5f, 2.f, -3.f, nan});
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), (std::vector<int16_t>{0, 16384, 32767, -32767, 0}));
    EXPECT_FLOAT_EQ(clip->length(), 5.f / 8000.f);

    LogCapture log;
    EXPECT_FALSE(AudioClip::fromSamples("nothing", 8000, {}));
    EXPECT_FALSE(AudioClip::fromSamples("no rate", 0, {0.f}));
    EXPECT_EQ(log.lines().size(), 2u);
}

// A deferred clip is made on first use, once, and only then; its length is
// known before when given; made ahead on another thread it is the same.
TEST(DeferredClip, IsMadeOnceOnFirstUseOrAheadWhenPrepared) {
    // The first pass lets samples() make the clip, the second has prepare() do it beforehand; the
    // generator must run once either way.
    for (bool ahead : {false, true}) {
        std::atomic<int> made{0};
        auto clip = AudioClip::deferred("tone", 1000, 500, [&] {
            ++made;
            return std::vector<float>(500, 0.5f);
        });
        ASSERT_NE(clip, nullptr);
        // 500 samples at 1000 per second are known to last 0.5 s, so asking for the length must
        // leave the clip unmade, as the next check shows.
        EXPECT_FLOAT_EQ(clip->length(), 0.5f);
        EXPECT_FALSE(clip->made());
        if (ahead) clip->prepare();
        ASSERT_EQ(clip->samples().size(), 500u);
        EXPECT_EQ(clip->samples()[0], int16_t(std::lround(0.5f * 32767.f)));
        clip->prepare();  // already made: nothing more
        EXPECT_TRUE(clip->made());
        EXPECT_EQ(made.load(), 1);
    }
    // Without a length it is made when the length is asked for.
    auto unknown = AudioClip::deferred("blip", 1000, 0, [] { return std::vector<float>(250); });
    EXPECT_FLOAT_EQ(unknown->length(), 0.25f);
    EXPECT_TRUE(unknown->made());
}

}  // namespace
}  // namespace ember::testing
