/*
 * Checks the one-pole high-cut and low-cut designs, then how process treats bypass, tiny values,
 * bad input and single precision. The design tests set config, rate and cut-off, run updateHighCut
 * or updateLowCut, and read the result as coefficients or through gainAt. The processing tests
 * look at x1 and y1, the filter's memory, because errors there would outlive the sample that
 * caused them. Several compare a used filter with an untouched copy.
 */
#include "engine/dsp/OnePole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hvn::dsp
{
namespace
{
// The settings go in before updateHighCut, which turns them into coefficients; a later change to a
// field needs another update.
OnePole highCut (double sampleRate, double cutoffHz, ModelConfig config = {})
{
    OnePole f;
    f.config = config;
    f.sampleRate = sampleRate;
    f.cutoffHz = cutoffHz;
    f.updateHighCut();
    return f;
}

// Magnitude of (b0 + b1 z^-1) / (1 + a1 z^-1) at a frequency.
double gainAt (const OnePole& f, double hz)
{
    const double w = 2.0 * 3.141592653589793 * hz / f.sampleRate;
    // z^-1 is cos (w) - j sin (w), which gives the real and imaginary parts of the numerator here
    // and of the denominator below.
    const double nr = f.b0 + f.b1 * std::cos (w), ni = -f.b1 * std::sin (w);
    const double dr = 1.0 + f.a1 * std::cos (w), di = -f.a1 * std::sin (w);
    return std::sqrt ((nr * nr + ni * ni) / (dr * dr + di * di));
}
} // namespace

TEST (OnePole, InitialDesignsAtOneKilohertz)
{
    const OnePole hc = initHighCut();
    EXPECT_NEAR (hc.b0, 0.066605780, 5e-10);
    // Equal b0 and b1 put a zero at half the sample rate. The gain at 0 Hz is 2 * 0.0666058 / (1 -
    // 0.8667884), which is 1.
    EXPECT_EQ (hc.b1, hc.b0);
    EXPECT_NEAR (hc.a1, -0.86678844, 5e-9);

    const OnePole lc = initLowCut();
    EXPECT_NEAR (lc.b0, 0.93339422, 5e-9);
    // Opposite signs cancel a constant input completely, so the gain at 0 Hz is 0.
    EXPECT_EQ (lc.b1, -lc.b0);
    EXPECT_NEAR (lc.a1, -0.86678844, 5e-9);
    EXPECT_FALSE (lc.bypassed);
}

TEST (OnePole, DesignsMeetTheirCorners)
{
    struct Case
    {
        std::uint8_t design;
        bool matchedGain;
        double tolerance;
    };
    const double half = std::sqrt (0.5);
    // Design 0 must hit the corner to rounding error, while designs 1 and 2 may miss it by 0.01
    // and 0.02. The matched gain is off in these cases and is checked on its own below.
    for (const Case c : {Case{0, false, 1e-12}, Case{1, false, 0.01}, Case{2, false, 0.02}})
    {
        ModelConfig config;
        config.onePoleDesign = c.design;
        config.lowCutMatchedGain = c.matchedGain;
        OnePole hc = highCut (48000.0, 1000.0, config);
        EXPECT_NEAR (gainAt (hc, 1000.0), half, c.tolerance) << int{c.design};
        EXPECT_NEAR (gainAt (hc, 0.0), 1.0, 1e-12) << int{c.design};

        // The cut-off is left at its default, so the checks below also depend on that default
        // being 1 kHz.
        OnePole lc;
        lc.config = config;
        lc.sampleRate = 48000.0;
        lc.updateLowCut();
        EXPECT_NEAR (gainAt (lc, 1000.0), half, c.tolerance) << int{c.design};
        EXPECT_NEAR (gainAt (lc, 0.0), 0.0, 1e-12) << int{c.design};
    }

    ModelConfig matched;
    matched.onePoleDesign = 2;
    matched.lowCutMatchedGain = true;
    OnePole lc;
    lc.config = matched;
    lc.updateLowCut();
    EXPECT_EQ (lc.b0, -lc.a1);
}

TEST (OnePole, CutoffIsCappedAndFloored)
{
    // The cap is 0.49 of the rate: 15680 Hz at 32 kHz, but 21609 Hz at 44.1 kHz, where 20000 Hz
    // still gets its own design.
    EXPECT_EQ (highCut (32000.0, 20000.0).a1, highCut (32000.0, 15680.0).a1);
    EXPECT_NE (highCut (44100.0, 20000.0).a1, highCut (44100.0, 21609.0).a1);
    const OnePole floorDesign = highCut (44100.0, 0.001);
    // A zero, negative or NaN cut-off must end on the same floor as 0.001 Hz. NaN matters because
    // it fails ordinary comparisons and can slip through a clamp.
    for (const double hz : {0.0, -50.0, std::numeric_limits<double>::quiet_NaN()})
    {
        const OnePole f = highCut (44100.0, hz);
        EXPECT_EQ (f.b0, floorDesign.b0) << hz;
        EXPECT_EQ (f.a1, floorDesign.a1) << hz;
    }
}

TEST (OnePole, BypassAtInclusiveLimitsTracksTheInput)
{
    ModelConfig config;
    config.bypassAtLimits = true;
    // The requested cut-off decides, even though 20000 Hz is designed lower at 32 kHz.
    OnePole hc = highCut (32000.0, 20000.0, config);
    EXPECT_TRUE (hc.bypassed);
    EXPECT_FALSE (highCut (32000.0, 19999.0, config).bypassed);

    OnePole lc;
    lc.config = config;
    lc.cutoffHz = 20.0;
    lc.updateLowCut();
    EXPECT_TRUE (lc.bypassed);
    lc.cutoffHz = 20.5;
    lc.updateLowCut();
    EXPECT_FALSE (lc.bypassed);

    EXPECT_FALSE (highCut (44100.0, 1e9).bypassed); // no bypass unless the model asks

    // A bypassed filter returns its input exactly but still records it in x1 and y1, so its memory
    // follows the signal.
    EXPECT_EQ (hc.process (0.25), 0.25);
    EXPECT_EQ (hc.x1, 0.25);
    EXPECT_EQ (hc.y1, 0.25);
    EXPECT_EQ (hc.process (0.3f), 0.3f);
}

TEST (OnePole, TinyValuesFlushToZero)
{
    OnePole f = initHighCut();
    EXPECT_EQ (f.process (1e-31), 0.0);
    EXPECT_EQ (f.x1, 0.0);
    EXPECT_EQ (f.y1, 0.0);
    f.process (1.0);
    // y1 shrinks by a factor of about 0.867 per zero sample, so it needs just under 500 samples to
    // fall to the 1e-31 used above. The 20000 is a generous bound that keeps the loop finite if
    // the flush fails.
    for (int i = 0; i < 20000 && f.y1 != 0.0; ++i)
        f.process (0.0);
    EXPECT_EQ (f.y1, 0.0);
}

TEST (OnePole, RecoversFromNonFiniteInput)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf})
    {
        for (const bool bypass : {false, true})
        {
            OnePole f = initLowCut();
            f.bypassed = bypass;
            // Copied after bypassed is set, so both filters run in the same mode, and before the
            // samples, so fresh has clean memory.
            OnePole fresh = f;
            f.process (0.5);
            f.process (bad);
            EXPECT_TRUE (std::isfinite (f.x1) && std::isfinite (f.y1));
            for (int i = 0; i < 8; ++i)
            {
                const double x = 0.1 * i - 0.3;
                EXPECT_EQ (f.process (x), fresh.process (x));
            }
        }
    }
}

TEST (OnePole, FloatTickNarrowsOnlyAtTheEnds)
{
    OnePole a = initHighCut();
    OnePole b = a;
    // a takes the float overload and b the double one. Equal outputs and an equal y1 at the end
    // show that the state is not rounded to float between samples.
    for (const float x : {0.5f, -0.25f, 0.125f, 1.0f})
        EXPECT_EQ (a.process (x), static_cast<float> (b.process (static_cast<double> (x))));
    EXPECT_EQ (a.y1, b.y1);
}
} // namespace hvn::dsp
