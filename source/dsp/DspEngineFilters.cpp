#include "DspEngine.h"

#include "FilterDesigners.h"

#include <cmath>

void DspEngine::designEqFilters() noexcept
{
    // The frequencies glide on a log2 scale so a sweep sounds even across octaves.
    eqLow.design (filters::lowShelfCoeffs (sampleRate, std::exp2 ((double) lowFreq.current), lowGain.current));
    eqMid.design (filters::peakCoeffs (sampleRate, std::exp2 ((double) midFreq.current), midGain.current, 1.0));
    eqHigh.design (filters::highShelfCoeffs (sampleRate, std::exp2 ((double) highFreq.current), highGain.current, 0.7071));
}

void DspEngine::designTiltFilters() noexcept
{
    const auto coreRate = sampleRate * (double) (1 << osIndex);
    tiltPre.coeffs = filters::tilt1Coeffs (coreRate, 700.0, tilt.current);
    tiltPost.coeffs = filters::tilt1Coeffs (coreRate, 700.0, -tilt.current);
}

void DspEngine::designInputFilters() noexcept
{
    // With the high-pass off its sections are skipped; their old coefficients stay.
    if (params.hpfHz > 0.0f)
    {
        hpFirst.coeffs = filters::highPass1Coeffs (sampleRate, params.hpfHz);
        hpSecond.coeffs = filters::highPassCoeffs (sampleRate, params.hpfHz, 1.0);
    }

    micShelf.coeffs = filters::highShelfCoeffs (sampleRate, 6000.0, -2.0, 0.7071);
    micBell.coeffs = filters::peakCoeffs (sampleRate, 200.0, 1.0, 0.7071);
}

void DspEngine::applyUserEq (float& left, float& right) noexcept
{
    // A flat band costs nothing once its memory has rung out.
    for (auto* band : { &eqLow, &eqMid, &eqHigh })
        band->process (left, right);
}

void DspEngine::addUserEq (stereo_pair::Chain& chain) noexcept
{
    // The bands that are not flat; a ringing band is not in a chain (see EqBand).
    for (auto* band : { &eqLow, &eqMid, &eqHigh })
        if (! band->coeffs.isIdentity())
            chain.add (*band);
}
