#pragma once

// A linear glide from the current value to a target over a fixed number of steps.
// Parameter jumps become glides so that a knob move never clicks.
struct Ramp
{
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int remaining = 0;

    void jump (float value) noexcept
    {
        current = target = value;
        remaining = 0;
    }

    // A new glide starts only for a new target, so the same value every block does not
    // restart (and never slows down) a glide already under way.
    void glideTo (float value, int steps) noexcept
    {
        if (value == target)
            return;

        target = value;
        remaining = steps;
        step = (value - current) / (float) steps;
    }

    // Returns whether the value moved. The last step lands exactly on the target.
    bool advance() noexcept
    {
        if (remaining <= 0)
            return false;

        --remaining;
        current = remaining == 0 ? target : current + step;
        return true;
    }

    bool advance (int steps) noexcept
    {
        auto moved = false;

        for (int i = 0; i < steps && remaining > 0; ++i)
            moved = advance();

        return moved;
    }

    bool isGliding() const noexcept { return remaining > 0; }
};
