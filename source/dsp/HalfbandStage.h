#pragma once

#include <array>
#include <cstddef>
#include <vector>

// One 2x stage of linear-phase half-band FIR filters, for two channels. Only the taps at
// even positions and the centre tap of a half-band filter are non-zero, so both
// directions run polyphase at the lower rate and use each symmetric tap pair once.
class HalfbandStage
{
public:
    static constexpr int numChannels = 2;

    // Designs the filters of stage `index` (0: host to 2x, 1: 2x to 4x), sizes every
    // buffer for input blocks of up to `inputBlock` samples, and resets.
    void prepare (int index, int inputBlock);

    // Keeps every second tap from the first up to just before the centre, zero-padded to
    // a multiple of four so that the sums run in whole vectors.
    static void polyphaseTaps (const std::vector<float>& taps, std::vector<float>& evenTaps, int& paddedCount);

    void reset() noexcept;

    // Writes 2 x count samples per channel into this stage's output buffers.
    void upsample (const float* left, const float* right, int count) noexcept;

    // Reads 2 x count samples per channel from this stage's output buffers (where the core
    // or the next stage left them) and writes count samples per channel.
    void downsample (float* left, float* right, int count) noexcept;

    float* output (int channel) noexcept { return channels[(std::size_t) channel].output.data(); }

    int upLength() const noexcept { return (int) upTaps.size(); }
    int downLength() const noexcept { return (int) downTaps.size(); }

    // Delay of one round trip in samples of this stage's higher rate.
    float latency = 0.0f;

private:
    // The non-zero taps of one half-band filter in the form the polyphase loops use.
    struct Polyphase
    {
        std::vector<float> evenTaps;
        int paddedCount = 0;
        int half = 1;          // (N + 1) / 2: how many lower-rate samples one window spans
        float firstTap = 0.0f;         // the pair with the newest sample, summed on its own
        std::vector<float> restTaps;   // the other even taps, padded to a multiple of four
        int restCount = 0;
        float centreTap = 0.0f;
        int centreDelay = 0;   // (N - 3) / 4: where the centre tap sits in lower-rate samples

        void build (const std::vector<float>& taps, float gain);
    };

    // A window of the last `half` samples kept twice in a row, once forwards (newest first)
    // and once backwards (oldest first), so that both members of every symmetric tap pair
    // are read from contiguous memory.
    struct History
    {
        std::vector<float> forwards;
        std::vector<float> backwards;
        int forwardPos = 0;
        int backwardPos = 0;
        int half = 1;

        void prepare (int halfLength);
        void reset() noexcept;
        void push (float x) noexcept;
        const float* newestFirst() const noexcept { return forwards.data() + forwardPos; }
        const float* oldestFirst() const noexcept { return backwards.data() + backwardPos + 1; }
    };

    struct ChannelState
    {
        History upHistory;
        History downHistory;
        std::vector<float> oddDelay;
        int oddPos = 0;
        std::vector<float> output;
    };

    std::vector<float> upTaps;
    std::vector<float> downTaps;
    Polyphase up;
    Polyphase down;
    std::array<ChannelState, numChannels> channels;
};
