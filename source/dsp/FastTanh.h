#pragma once

// tanh over a block of floats, four at a time, for the oversampled stage path where the
// curve is evaluated millions of times a second. Accurate to about 1e-7 absolute; each
// element's result depends only on that element, so any split of a block gives the same values.
void tanhBlock (const float* in, float* out, int count) noexcept;

// One element through exactly the same arithmetic as tanhBlock.
float fastTanh (float x) noexcept;
