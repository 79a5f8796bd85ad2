// SOLVANE.vst3 driven straight through its VST3 interfaces, the way Ardour drives it on its
// tracks: the module opened from the bundle, component and controller made and connected,
// the audio buses activated and arranged from the track's connected pins (a mono input when
// only the first pin is wired), and each block handed to IAudioProcessor::process. Ardour
// 7.3 passes every channel of a bus whatever the arrangement, an unconnected one pointing
// at a silent buffer; from 7.4 on it passes only the arranged channels.
#include "Vst3Instance.h"

namespace
{
using namespace Steinberg;
using namespace solvane::test::vst3;

struct TrackLayout
{
    const char* name;
    Vst::SpeakerArrangement input, output;
    bool secondInputWired;     // the track feeds the plug-in's second input pin
    int inputChannelsPassed;   // the channel count the host gives the input bus
    int outputChannelsPassed;
    bool rightHeard;           // the second output carries the signal
};

std::ostream& operator<< (std::ostream& os, const TrackLayout& layout)
{
    return os << layout.name;
}

// Peaks of both outputs over the second half of 40 blocks of a -18 dBFS 1 kHz sine on the
// track's channels.
std::pair<float, float> outputPeaks (TrackInsert& insert, const TrackLayout& layout)
{
    std::vector<float> left (blockSize), right (blockSize), silent (blockSize), spare (blockSize);
    std::pair<float, float> peaks;
    double phase = 0.0;

    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < blockSize; ++i, phase += juce::MathConstants<double>::twoPi * 1000.0 / sampleRate)
            left[(size_t) i] = right[(size_t) i] = minus18dB * (float) std::sin (phase);

        std::fill (silent.begin(), silent.end(), 0.0f);
        std::fill (spare.begin(), spare.end(), 0.5f);

        // Wired pins run in place; an unwired input reads the host's silent buffer and an
        // unwired output writes into a scratch buffer, as Ardour's do.
        std::vector<float*> inputs { left.data(), layout.secondInputWired ? right.data() : silent.data() };
        const auto outputWired = layout.output != Vst::SpeakerArr::kMono;
        std::vector<float*> outputs { left.data(), outputWired ? right.data() : spare.data() };
        insert.process (inputs, layout.inputChannelsPassed, outputs, layout.outputChannelsPassed);

        if (block >= 20)
            for (int i = 0; i < blockSize; ++i)
            {
                peaks.first = std::max (peaks.first, std::abs (left[(size_t) i]));
                peaks.second = std::max (peaks.second, std::abs (outputs[1][(size_t) i]));
            }
    }

    return peaks;
}

class Vst3TrackLayout : public testing::TestWithParam<TrackLayout>
{
};

TEST_P (Vst3TrackLayout, TheTracksSignalIsHeardProcessedAndBypassed)
{
    const auto& layout = GetParam();
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);

    TrackInsert insert (module);
    ASSERT_TRUE (insert.ready);
    ASSERT_TRUE (insert.arrange (layout.input, layout.output));

    for (const auto bypassed : { false, true })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "processed");
        ASSERT_TRUE (insert.setBypass (bypassed));
        const auto [left, right] = outputPeaks (insert, layout);
        const auto leftDb = juce::Decibels::gainToDecibels (left);

        // Bypassed, the plug-in passes its input delayed; processed at its default settings
        // it keeps a -18 dBFS sine near its level.
        EXPECT_NEAR (leftDb, -18.0f, bypassed ? 0.1f : 1.5f);

        if (layout.rightHeard)
            EXPECT_NEAR (juce::Decibels::gainToDecibels (right), leftDb, 0.5f);
        else
            EXPECT_EQ (right, 0.0f) << "an output beyond the arrangement holds silence";
    }
}

INSTANTIATE_TEST_SUITE_P (
    ArdourTracks, Vst3TrackLayout,
    testing::Values (
        // A mono track: its one channel wired to the first input pin, both outputs wired.
        TrackLayout { "MonoTrackAsArdour7_3PassesIt", Vst::SpeakerArr::kMono, Vst::SpeakerArr::kStereo, false, 2, 2, true },
        TrackLayout { "MonoTrackAsLaterArdourPassesIt", Vst::SpeakerArr::kMono, Vst::SpeakerArr::kStereo, false, 1, 2, true },
        // A mono track with strict I/O: one input pin and one output pin wired.
        TrackLayout { "StrictMonoTrackAsArdour7_3PassesIt", Vst::SpeakerArr::kMono, Vst::SpeakerArr::kMono, false, 2, 2, false },
        TrackLayout { "StereoTrack", Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo, true, 2, 2, true }),
    rowName);
} // namespace
