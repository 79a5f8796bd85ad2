#pragma once

// Five normalised coefficients (a0 = 1) of a first- or second-order section. A
// first-order section simply has b2 = a2 = 0.
struct BiquadCoeffs
{
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;

    bool isIdentity() const noexcept
    {
        return b0 == 1.0f && b1 == 0.0f && b2 == 0.0f && a1 == 0.0f && a2 == 0.0f;
    }
};

// One channel's memory of a section in transposed direct form II. It survives coefficient
// changes, which is what lets the EQ and the tilt glide without clicks.
struct BiquadState
{
    float s1 = 0.0f;
    float s2 = 0.0f;

    float process (const BiquadCoeffs& c, float x) noexcept
    {
        const auto y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    void reset() noexcept { s1 = s2 = 0.0f; }
};

// A section with its own coefficients and a state for the left and the right channel.
struct StereoBiquad
{
    BiquadCoeffs coeffs;
    BiquadState left;
    BiquadState right;

    void process (float& l, float& r) noexcept
    {
        l = left.process (coeffs, l);
        r = right.process (coeffs, r);
    }

    void reset() noexcept
    {
        left.reset();
        right.reset();
    }
};
