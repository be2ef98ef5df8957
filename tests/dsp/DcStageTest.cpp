/*
 * Checks the DC stage, which depending on its mode subtracts a given offset, runs a recursive
 * blocker or passes the input through.
 */
#include "engine/dsp/DcStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hvn::dsp
{
TEST (DcStage, BlockerCoefficientAtFiveHertz)
{
    // exp(-2 * pi * 5 / 48000) = 0.99934572.
    EXPECT_NEAR (dcBlockerCoef (5.0, 48000.0), 0.99934572, 5e-9);
}

TEST (DcStage, Modes)
{
    DcStage dc;
    EXPECT_EQ (dc.process (0.5, 0.2), 0.5 - 0.2);
    for (const std::uint8_t mode : {std::uint8_t{0}, std::uint8_t{3}, std::uint8_t{200}})
    {
        dc.mode = mode;
        EXPECT_EQ (dc.process (0.5, 0.2), 0.5) << int{mode};
    }
    EXPECT_EQ (dc.x1, 0.0);

    dc.mode = 2;
    dc.coef = dcBlockerCoef (5.0, 48000.0);
    double out = 1.0;
    // Ten seconds shrink the step response by coef^480000, about e^-314, far below the tolerance.
    for (int i = 0; i < 48000 * 10; ++i)
        out = dc.process (0.8, 0.0);
    EXPECT_NEAR (out, 0.0, 1e-12);
}

TEST (DcStage, BlockerRecoversFromNonFiniteInput)
{
    DcStage dc;
    dc.mode = 2;
    dc.coef = dcBlockerCoef (5.0, 48000.0);
    // Copied before any input: the match below shows that a non-finite sample clears the history,
    // including the earlier 0.4.
    DcStage fresh = dc;
    dc.process (0.4, 0.0);
    dc.process (std::numeric_limits<double>::infinity(), 0.0);
    EXPECT_TRUE (std::isfinite (dc.x1) && std::isfinite (dc.y1));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (dc.process (0.1 * i, 0.0), fresh.process (0.1 * i, 0.0));
}
} // namespace hvn::dsp
