/*
 * Renders tones into sample buffers and measures the result, by single samples where timing
 * matters and by counted rising edges where pitch does. Tones are queued with Add before Render is
 * called, and rendering goes on from where the last call stopped.
 */
#include "frontend/shared/square_synth.h"

#include <gtest/gtest.h>

#include <vector>

namespace zyran {
namespace {

// Rising edges per second give the pitch.
double Pitch(const std::vector<int16_t>& samples, size_t from, size_t to, int rate) {
    int rises = 0;
    size_t first = 0, last = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (samples[i - 1] <= 0 && samples[i] > 0) {
            if (rises == 0) first = i;
            last = i;
            ++rises;
        }
    // N rises span N - 1 periods: rises at samples 100, 180 and 260 at rate 8000 give 2 * 8000 /
    // 160 = 100 Hz. Fewer than two rises span no period, and 0 avoids dividing by zero.
    return rises < 2 ? 0 : (rises - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

TEST(SquareSynth, TonesSoundAtTheirSamplesAndPitch) {
    SquareSynth synth(44100);
    synth.Add(SampleTone{4410, 22050, 440});
    std::vector<int16_t> out(44100);
    synth.Render(out.data(), 44100);
    EXPECT_EQ(out[4409], 0);
    EXPECT_EQ(out[4410], SquareSynth::kAmplitude);
    EXPECT_EQ(out[4410 + 22049 - 50] != 0, true);
    EXPECT_EQ(out[4410 + 22050], 0);
    EXPECT_NEAR(Pitch(out, 4410, 4410 + 22050, 44100), 440, 440 * 0.01);
    EXPECT_TRUE(synth.Idle());
}

TEST(SquareSynth, ALaterToneTakesOverLikeTheSpeaker) {
    SquareSynth synth(8000);
    synth.Add(SampleTone{0, 8000, 100});
    synth.Add(SampleTone{4000, 2000, 1000});
    std::vector<int16_t> out(8000);
    synth.Render(out.data(), 8000);
    EXPECT_NEAR(Pitch(out, 0, 4000, 8000), 100, 1);
    EXPECT_NEAR(Pitch(out, 4000, 6000, 8000), 1000, 10);
    // The earlier tone does not come back after the later one ends.
    for (int i = 6000; i < 8000; ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(SquareSynth, RendersAcrossBufferBoundaries) {
    SquareSynth a(44100), b(44100);
    a.Add(SampleTone{100, 5000, 523.25});
    b.Add(SampleTone{100, 5000, 523.25});
    std::vector<int16_t> whole(6000), parts(6000);
    a.Render(whole.data(), 6000);
    // Eleven full buffers cover 5632 samples, and std::min cuts the last to 368 so that it stays
    // inside the vector.
    for (int at = 0; at < 6000; at += 512) b.Render(parts.data() + at, std::min(512, 6000 - at));
    EXPECT_EQ(whole, parts);
}

}  // namespace
}  // namespace zyran
