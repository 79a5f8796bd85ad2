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

    // The input of one block after the last `half` - 1 samples of the ones before, kept
    // twice: ascending in time, and descending, so that both members of every symmetric
    // tap pair are read from contiguous memory in the same order for any output sample.
    // Blocks follow one another along the buffer; only when it is full do the last
    // `half` - 1 samples move back to its start, so small blocks copy next to nothing.
    struct Line
    {
        std::vector<float> ascending;
        std::vector<float> descending;
        int half = 1;
        int block = 1;    // the largest block
        int capacity = 1; // half - 1 + block + room for more blocks
        int start = 0;    // where this block's window of output sample 0 begins

        void prepare (int halfLength, int largestBlock);
        void reset() noexcept;
        void put (int m, float x) noexcept
        {
            const auto j = start + half - 1 + m;
            ascending[(std::size_t) j] = x;
            descending[(std::size_t) (capacity - 1 - j)] = x;
        }

        // The window of output sample m, oldest first and newest first.
        const float* oldestFirst (int m) const noexcept { return ascending.data() + start + m; }
        const float* newestFirst (int m) const noexcept { return descending.data() + (capacity - half - start - m); }

        // Moves on past a block of `count`.
        void advance (int count) noexcept;
    };

    struct ChannelState
    {
        Line upLine;
        Line downLine;
        std::vector<float> odd; // the delay of the odd inputs, then this block's odd inputs
        std::vector<float> output;
    };

    std::vector<float> upTaps;
    std::vector<float> downTaps;
    Polyphase up;
    Polyphase down;
    std::array<ChannelState, numChannels> channels;
    int oddLength = 1; // the decimator's delay of the odd inputs, in output samples
};
