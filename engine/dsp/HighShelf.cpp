/*
 * Turns the shelf's frequency, gain and model settings into biquad coefficients. Frequency and
 * gain become an analogue pole and zero whose ratio is the linear gain, one of three designs maps
 * them to the sampled filter, and a cut is normally made by inverting the boost. The filter states
 * are left alone, so update() has to run after a change of rate, frequency, gain or config, and
 * process() then carries on with the new coefficients.
 */
#include "engine/dsp/HighShelf.h"

#include <cmath>

namespace hvn::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
constexpr double defaultQ = 0.70710678118654757;
// Constants of the matched first-order design.
constexpr double matchedC = 0.5125428154684583; // 1 / (1 - cos(0.9 pi))
constexpr double hundredOver81 = 1.2345679012345678;
constexpr double twoOverPiSquared = 0.20264236728467555;

// Root of smaller magnitude of v p^2 + 2 (v + 1) p + v = 0, in a form that does not divide by v,
// so v = 0 gives 0. For v = 4 it is -4 / (3 + 5) = -0.5.
double matchedRoot (double v)
{
    return -v / (std::sqrt (2.0 * v + 1.0) + (v + 1.0));
}
} // namespace

void HighShelf::update()
{
    // Unity comes first, so the early return leaves a filter that passes its input.
    b0 = 1.0;
    b1 = b2 = a1 = a2 = 0.0;
    if (sampleRate <= 0.0 || gainDb == 0.0 || !std::isfinite (gainDb))
        return;

    const double ratio = config.maxCutoffRatio;
    // A NaN frequency fails the comparison and takes the cap.
    double fc = freqHz < sampleRate * ratio ? freqHz : sampleRate * ratio;
    fc = fc > 1e-6 ? fc : 1e-6;

    // A cut is built as the exact inverse of the boost of the same size.
    const bool invert = gainDb < 0.0 && !config.shelfKeepCut;
    const double g = invert ? -gainDb : gainDb;
    const double bigG = std::pow (10.0, g / 20.0);

    const double w = twoPi * fc;
    double pole;
    double zero;
    switch (config.shelfPlacement)
    {
    case 0:
        pole = w;
        zero = w / bigG;
        break;
    case 1:
        pole = w * bigG;
        zero = w;
        break;
    default:
    {
        const double root = std::sqrt (bigG);
        pole = w * root;
        zero = w / root;
        break;
    }
    }

    switch (config.shelfDesign)
    {
    case 1:
    {
        const double t = std::sqrt (pole * zero) / (pi * sampleRate);
        const double m2 = t * t;
        const double bigP = (bigG / m2 + hundredOver81) * twoOverPiSquared - matchedC;
        const double bigQ = (1.0 / (bigG * m2) + hundredOver81) * twoOverPiSquared - matchedC;
        const double p = matchedRoot (bigP);
        const double q = matchedRoot (bigQ);
        b0 = (1.0 + q) / (1.0 + p);
        b1 = b0 * p;
        a1 = q;
        b2 = a2 = 0.0;
        break;
    }
    case 2:
    {
        const double bigA = std::sqrt (bigG);
        double f0 = std::sqrt (pole * zero) / twoPi;
        // Placement 1 moves the centre up by sqrt (bigG), so it may pass the cap again.
        f0 = f0 < sampleRate * ratio ? f0 : sampleRate * ratio;
        f0 = f0 > 1e-6 ? f0 : 1e-6;
        const double w0 = twoPi * f0 / sampleRate;
        const double q = config.shelfQ > 0.0 ? config.shelfQ : defaultQ;
        const double alpha = std::sin (w0) / (2.0 * q);
        const double beta = 2.0 * std::sqrt (bigA) * alpha;
        const double cs = std::cos (w0);
        const double a0 = ((bigA + 1.0) - (bigA - 1.0) * cs) + beta;
        b0 = bigA * (((bigA + 1.0) + (bigA - 1.0) * cs) + beta) / a0;
        b1 = -2.0 * bigA * ((bigA - 1.0) + (bigA + 1.0) * cs) / a0;
        b2 = bigA * (((bigA + 1.0) + (bigA - 1.0) * cs) - beta) / a0;
        a1 = 2.0 * ((bigA - 1.0) - (bigA + 1.0) * cs) / a0;
        a2 = (((bigA + 1.0) - (bigA - 1.0) * cs) - beta) / a0;
        break;
    }
    default:
    {
        // With fc at a quarter of the rate and bigG = 4 in the default placement, k = w, a = 0.5
        // and b = 2. That gives b0 = 2, b1 = -0.667 and a1 = 0.333: a gain of 1 at DC and 4 at
        // Nyquist.
        const double k = w / std::tan (pi * fc / sampleRate);
        const double a = k / pole;
        const double b = k / zero;
        b0 = (1.0 + b) / (1.0 + a);
        b1 = (1.0 - b) / (1.0 + a);
        a1 = (1.0 - a) / (1.0 + a);
        b2 = a2 = 0.0;
        break;
    }
    }

    if (invert)
    {
        // Swaps numerator and denominator, then divides by b0 to bring the leading denominator
        // term back to 1. b1 and b2 are saved because they are overwritten before a1 and a2 need
        // them.
        const double r = 1.0 / b0;
        const double oldB1 = b1;
        const double oldB2 = b2;
        b0 = r;
        b1 = a1 * r;
        b2 = a2 * r;
        a1 = oldB1 * r;
        a2 = oldB2 * r;
    }
}
} // namespace hvn::dsp
