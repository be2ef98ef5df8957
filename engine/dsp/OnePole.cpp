/*
 * Designs the first-order filters, each update writing the coefficients that process() then uses.
 * Design 1 replaces the tangent of the bilinear transform by its argument, design 2 uses an
 * exponential pole, and other codes take the tangent itself. The states x1 and y1 are left alone,
 * so a running filter can be retuned.
 */
#include "engine/dsp/OnePole.h"

#include <cmath>

namespace hvn::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double minusTwoPi = -6.283185307179586;

// Cut-off as a fraction of the sample rate, capped and floored; NaN lands on 0.001 Hz.
double normalisedCutoff (const OnePole& f)
{
    double e = f.sampleRate * f.config.maxCutoffRatio;
    e = e < f.cutoffHz ? e : f.cutoffHz;
    e = e > 0.001 ? e : 0.001;
    return e / f.sampleRate;
}

void setBypass (OnePole& f)
{
    f.bypassed = true;
    f.b0 = 1.0;
    f.b1 = 0.0;
    f.a1 = 0.0;
}
} // namespace

void OnePole::updateHighCut()
{
    // Cleared first, so that a cut-off moved back inside the limit leaves bypass.
    bypassed = false;
    const double w = normalisedCutoff (*this);
    if (config.bypassAtLimits && cutoffHz >= config.highCutLimitHz)
    {
        setBypass (*this);
        return;
    }
    if (config.onePoleDesign == 2)
    {
        const double p = std::exp (w * minusTwoPi);
        b0 = 1.0 - p;
        b1 = 0.0;
        a1 = -p;
        return;
    }
    const double t = config.onePoleDesign == 1 ? w * pi : std::tan (w * pi);
    const double g = 1.0 / (t + 1.0);
    // Equal b0 and b1 put a zero at Nyquist; the gain at DC is 2t / 2t = 1.
    b0 = g * t;
    b1 = g * t;
    a1 = (t - 1.0) * g;
}

void OnePole::updateLowCut()
{
    bypassed = false;
    const double w = normalisedCutoff (*this);
    if (config.bypassAtLimits && cutoffHz <= config.lowCutLimitHz)
    {
        setBypass (*this);
        return;
    }
    if (config.onePoleDesign == 2)
    {
        const double p = std::exp (w * minusTwoPi);
        a1 = -p;
        // (p + 1) / 2 gives unity gain at Nyquist; p alone gives 2p / (1 + p), about 0.667 for p =
        // 0.5.
        const double g = config.lowCutMatchedGain ? p : (p + 1.0) * 0.5;
        b0 = g;
        b1 = -g;
        return;
    }
    const double t = config.onePoleDesign == 1 ? w * pi : std::tan (w * pi);
    const double g = 1.0 / (t + 1.0);
    b0 = g;
    b1 = -g;
    a1 = (t - 1.0) * g;
}

OnePole initHighCut()
{
    OnePole f;
    f.updateHighCut();
    return f;
}

OnePole initLowCut()
{
    OnePole f;
    f.updateLowCut();
    return f;
}
} // namespace hvn::dsp
