#pragma once

#include <cmath>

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

// A user EQ band. At exactly 0 dB it is skipped, so a flat EQ is bit-exact; but its memory
// at the last gain step can hold a large part of the signal, and dropping that at once
// clicks. So a band that turns flat first lets its memory ring out through the poles it
// had (with b = a the section passes the signal unchanged and only the memory decays),
// and is skipped once that memory has died away.
struct EqBand : StereoBiquad
{
    float ringA1 = 0.0f;
    float ringA2 = 0.0f;
    bool ringing = false;

    void design (const BiquadCoeffs& c) noexcept
    {
        if (c.isIdentity() && ! coeffs.isIdentity())
        {
            ringA1 = coeffs.a1;
            ringA2 = coeffs.a2;
            ringing = true;
        }

        coeffs = c;
    }

    void process (float& l, float& r) noexcept
    {
        if (! coeffs.isIdentity())
        {
            StereoBiquad::process (l, r);
            return;
        }

        if (! ringing)
            return;

        l = ringOut (left, l);
        r = ringOut (right, r);

        // Far below anything audible: from here on the band is skipped.
        constexpr float silent = 1.0e-9f;

        if (std::abs (left.s1) < silent && std::abs (left.s2) < silent
            && std::abs (right.s1) < silent && std::abs (right.s2) < silent)
        {
            StereoBiquad::reset();
            ringing = false;
        }
    }

    void reset() noexcept
    {
        StereoBiquad::reset();
        ringing = false;
    }

    // Flat, with its memory still ringing out.
    bool isRinging() const noexcept { return ringing && coeffs.isIdentity(); }

private:
    float ringOut (BiquadState& state, float x) const noexcept
    {
        // The section with b = a: y = x + s1, and x - y = -s1 feeds the memory alone.
        const auto y = x + state.s1;
        const auto s1 = state.s1;
        state.s1 = state.s2 - ringA1 * s1;
        state.s2 = -ringA2 * s1;
        return y;
    }
};
