/*
 * Checks the dry and wet gains that mixLaw returns for a law code and a mix, against a table of
 * exact values.
 */
#include "engine/dsp/MixLaw.h"
#include "tests/dsp/RunTimeMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hvn::dsp
{
TEST (MixLaw, LawsAtTheirKeyPoints)
{
    // The comparisons below have no tolerance, so cos and sin must see run-time arguments here
    // too.
    const double quarterPi = testing::atRunTime (0.7853981633974483);
    const double halfPi = testing::atRunTime (1.5707963267948966);
    struct Case
    {
        std::uint8_t law;
        double mix;
        double dry;
        double wet;
    };
    // Mixes outside 0 to 1 are clamped: -0.5 acts as 0. Codes 5 and 255 act as law 0, giving 0.75
    // and 0.25. The last row keeps cos (halfPi) because it is tiny but not exactly 0.
    const Case cases[] = {
        {0, 0.5, 0.5, 0.5},
        {1, 0.5, std::cos (quarterPi), std::sin (quarterPi)},
        {2, 0.5, std::sqrt (0.5), std::sqrt (0.5)},
        {3, 0.5, 1.0, 0.5},
        {4, 0.5, 1.0, 1.0},
        {4, 0.0, 1.0, 0.0},
        {4, 1.0, 0.0, 1.0},
        {4, 0.25, 1.0, 0.5},
        {5, 0.25, 0.75, 0.25},
        {255, 0.25, 0.75, 0.25},
        {0, -0.5, 1.0, 0.0},
        {0, 1.5, 0.0, 1.0},
        {3, 2.0, 1.0, 1.0},
        {1, 1.0, std::cos (halfPi), 1.0},
    };
    for (const auto& c : cases)
    {
        const MixGains g = mixLaw (c.law, c.mix);
        EXPECT_EQ (g.dry, c.dry) << int{c.law} << " at " << c.mix;
        EXPECT_EQ (g.wet, c.wet) << int{c.law} << " at " << c.mix;
    }
}
} // namespace hvn::dsp
