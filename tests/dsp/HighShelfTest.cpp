/*
 * Checks the high shelf both through the coefficients that update derives and through the samples
 * that process returns. shelfFor fills in the settings and runs update, and response evaluates the
 * resulting transfer function at one frequency, so gains can be compared with exact targets. A
 * test that edits config, rate or gain afterwards has to call update again before the coefficients
 * reflect the edit. The sample-based tests rely on the filter's two state values, s1 and s2, and
 * copy a shelf whenever they need a second one with its own state.
 */
#include "engine/dsp/HighShelf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace hvn::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;

HighShelf shelfFor (double gainDb, std::uint8_t design, std::uint8_t placement, double fs = 48000.0, double hz = 4000.0)
{
    HighShelf s;
    s.config.shelfDesign = design;
    s.config.shelfPlacement = placement;
    s.sampleRate = fs;
    s.freqHz = hz;
    s.gainDb = gainDb;
    s.update();
    return s;
}

std::complex<double> response (const HighShelf& s, double hz)
{
    // z1 is one sample of delay on the unit circle. At 0 Hz it is 1, so the response is the plain
    // sum of the coefficients; at half the sample rate it is -1, which flips the sign of b1 and
    // a1.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * hz / s.sampleRate);
    return (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1);
}

bool isUnity (const HighShelf& s)
{
    return s.b0 == 1.0 && s.b1 == 0.0 && s.b2 == 0.0 && s.a1 == 0.0 && s.a2 == 0.0;
}
} // namespace

TEST (HighShelf, UnityCasesDrainWithinTwoTicks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double fs;
        double gainDb;
    };
    // Zero or non-finite gain at a good rate, then a good gain at a zero or negative rate: each
    // must give exact unity coefficients.
    for (const Case c : {Case{48000.0, 0.0}, Case{48000.0, inf}, Case{48000.0, -inf}, Case{48000.0, nan},
                         Case{0.0, 6.0}, Case{-1.0, 6.0}})
    {
        HighShelf s = shelfFor (6.0, 0, 2);
        // The states start non-zero so that switching to unity has something to drain. Two zero
        // samples must empty both, after which 0.7 has to come out bit for bit.
        s.s1 = 0.3;
        s.s2 = -0.2;
        s.sampleRate = c.fs;
        s.gainDb = c.gainDb;
        s.update();
        EXPECT_TRUE (isUnity (s)) << c.fs << " " << c.gainDb;
        s.process (0.0);
        s.process (0.0);
        EXPECT_EQ (s.s1, 0.0);
        EXPECT_EQ (s.s2, 0.0);
        EXPECT_EQ (s.process (0.7), 0.7);
    }
}

TEST (HighShelf, CutIsTheExactInverseOfTheBoost)
{
    for (std::uint8_t design = 0; design <= 2; ++design)
        for (std::uint8_t placement = 0; placement <= 2; ++placement)
        {
            SCOPED_TRACE (testing::Message() << int{design} << "/" << int{placement});
            const HighShelf cut = shelfFor (-6.0, design, placement);
            const HighShelf boost = shelfFor (6.0, design, placement);
            // The product is compared as a complex number, so a phase error fails as well as a
            // magnitude error.
            for (const double hz : {0.0, 100.0, 1000.0, 4000.0, 12000.0, 23999.0})
                EXPECT_NEAR (std::abs (response (cut, hz) * response (boost, hz) - 1.0), 0.0, 1e-12);

            HighShelf a = cut, b = boost;
            for (int i = 0; i < 64; ++i)
            {
                // sin (0) is 0, so the first sample is a unit impulse and the sine follows it. The
                // cascade has to return both without delay.
                const double x = std::sin (0.37 * i) + (i == 0 ? 1.0 : 0.0);
                EXPECT_NEAR (b.process (a.process (x)), x, 1e-12);
            }
        }
    // 6 dB is a factor of about 1.995, so the cut must reach about 0.501 at half the sample rate.
    const double bigG = std::pow (10.0, 6.0 / 20.0);
    EXPECT_NEAR (std::abs (response (shelfFor (-6.0, 0, 2), 24000.0)), 1.0 / bigG, 1e-12);
}

TEST (HighShelf, EdgeGainsOfTheDesigns)
{
    const double bigG = std::pow (10.0, 9.0 / 20.0);
    // Placement 3 lies beyond the 0 to 2 used above, and the same edge gains must hold for it. The
    // gain at half the sample rate is checked just for design 0; designs 1 and 2 are held to unity
    // at 0 Hz.
    for (std::uint8_t placement = 0; placement <= 3; ++placement)
    {
        const HighShelf bilinear = shelfFor (9.0, 0, placement);
        EXPECT_NEAR (std::abs (response (bilinear, 24000.0)), bigG, 1e-12);
        EXPECT_NEAR (std::abs (response (bilinear, 0.0)), 1.0, 1e-12);
        const HighShelf matched = shelfFor (9.0, 1, placement);
        EXPECT_NEAR (std::abs (response (matched, 0.0)), 1.0, 1e-12);
        const HighShelf biquad = shelfFor (9.0, 2, placement);
        EXPECT_NEAR (std::abs (response (biquad, 0.0)), 1.0, 1e-12);
    }
    // Placement moves the corners: as the upper corner the frequency already gets most of the boost.
    EXPECT_GT (std::abs (response (shelfFor (9.0, 0, 0), 4000.0)), std::abs (response (shelfFor (9.0, 0, 1), 4000.0)));
}

TEST (HighShelf, KeepCutDesignsTheCutDirectly)
{
    HighShelf direct = shelfFor (-6.0, 0, 0);
    // shelfFor has already designed the cut with the flag at its default, so the flag takes effect
    // through the second update.
    direct.config.shelfKeepCut = true;
    direct.update();
    const HighShelf inverse = shelfFor (-6.0, 0, 0);
    const double bigG = std::pow (10.0, -6.0 / 20.0);
    EXPECT_NEAR (std::abs (response (direct, 24000.0)), bigG, 1e-12);
    // Upper corner at fc: the direct cut starts falling there, the inverted boost is almost done.
    EXPECT_GT (std::abs (response (direct, 4000.0)) - std::abs (response (inverse, 4000.0)), 0.05);
}

TEST (HighShelf, NonPositiveQFallsBackToButterworth)
{
    // The reference keeps the default shelfQ, so a Q of 0 or -2 must give exactly the coefficients
    // of that default.
    const HighShelf reference = shelfFor (6.0, 2, 2);
    for (const double q : {0.0, -2.0})
    {
        HighShelf s = shelfFor (6.0, 2, 2);
        s.config.shelfQ = q;
        s.update();
        EXPECT_EQ (s.b0, reference.b0);
        EXPECT_EQ (s.a2, reference.a2);
    }
}

TEST (HighShelf, FrequencyIsCappedBelowNyquist)
{
    // At 32 kHz the cap is 0.49 * 32000 = 15680 Hz, so a request for 20000 Hz must give the same
    // design as 15680 Hz.
    const HighShelf capped = shelfFor (6.0, 0, 2, 32000.0, 20000.0);
    const HighShelf atCap = shelfFor (6.0, 0, 2, 32000.0, 15680.0);
    EXPECT_EQ (capped.b0, atCap.b0);
    EXPECT_EQ (capped.a1, atCap.a1);
}

TEST (HighShelf, RecoversFromNonFiniteInput)
{
    for (std::uint8_t design = 0; design <= 2; ++design)
    {
        HighShelf s = shelfFor (6.0, design, 2);
        // Copied before any sample is processed, so fresh has the state of an unused filter.
        HighShelf fresh = s;
        s.process (0.5);
        // The NaN may reach the output for its own sample, but it must not stay in the state. The
        // exact match with fresh also shows that the memory of the earlier 0.5 is gone.
        EXPECT_TRUE (std::isnan (s.process (std::numeric_limits<double>::quiet_NaN())));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (s.process (0.1 * i), fresh.process (0.1 * i)) << int{design};
    }
}
} // namespace hvn::dsp
