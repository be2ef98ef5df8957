/*
 * Checks transferCurve, which shapes one sample according to a curve code. The tests cover special
 * values for a list of codes, then known points and branch corners of the separate shapes, and
 * finally a sweep for symmetry, the limit of 1 and the fallback of high codes to tanh. Most
 * comparisons are exact, so the expected formulas keep a particular order of operations.
 */
#include "engine/dsp/TransferCurve.h"
#include "tests/dsp/RunTimeMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hvn::dsp
{
namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();
// 7, 8 and 255 have no shape of their own and take the tanh fallback; 255 is the largest value the
// code's type holds.
const std::uint8_t allCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255};
} // namespace

TEST (TransferCurve, ZeroNanAndInfinityForEveryCode)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const std::uint8_t code : allCodes)
    {
        SCOPED_TRACE (static_cast<int> (code));
        const double plusZero = transferCurve (code, 0.0);
        const double minusZero = transferCurve (code, -0.0);
        EXPECT_EQ (plusZero, 0.0);
        // -0.0 compares equal to 0.0, so the sign of zero has to be checked separately.
        EXPECT_FALSE (std::signbit (plusZero));
        EXPECT_EQ (minusZero, 0.0);
        EXPECT_TRUE (std::signbit (minusZero));
        // A NaN input becomes full scale with the sign of the NaN, so no NaN leaves the curve.
        EXPECT_EQ (transferCurve (code, nan), 1.0);
        EXPECT_EQ (transferCurve (code, -nan), -1.0);
        EXPECT_EQ (transferCurve (code, inf), 1.0);
        EXPECT_EQ (transferCurve (code, -inf), -1.0);
    }
}

TEST (TransferCurve, ShapesAndCorners)
{
    struct Case
    {
        std::uint8_t code;
        double x;
        double expected;
        const char* why;
    };
    // The largest double below 1.5, so the cubic formula itself is tested right beside the point
    // where the constant 1 takes over.
    const double below = std::nextafter (1.5, 0.0);
    // The corners join up: the cubic at 1.5 gives 1.5 - 0.5 = 1, and the third-order curve at 3
    // gives 36 * 3 / 108 = 1. For code 5 the guard matters at -1e200, whose square overflows to
    // infinity and would turn the quotient into 0.
    const Case cases[] = {
        {0, 0.5, std::tanh (testing::atRunTime (0.5)), "tanh"},
        {1, 1.0, std::atan (testing::atRunTime (1.5707963267948966)) * 0.6366197723675814, "scaled atan"},
        {1, -2.0, -(std::atan (testing::atRunTime (2.0 * 1.5707963267948966)) * 0.6366197723675814), "odd"},
        {2, 1.5, 1.0, "cubic reaches 1 at 1.5"},
        {2, below, below - ((below * 0.14814814814814814) * below) * below, "cubic below 1.5"},
        {2, 1.0, 1.0 - 0.14814814814814814, "cubic at 1"},
        {3, 1.0, 1.0, "hard clip corner"},
        {3, 0.75, 0.75, "hard clip passes"},
        {3, -7.0, -1.0, "hard clip negative"},
        {4, 1.0, 0.5, "rational"},
        {5, 1e150, 1.0, "algebraic guard"},
        {5, -1e200, -1.0, "algebraic guard negative"},
        {5, 1.0, 1.0 / std::sqrt (2.0), "algebraic"},
        {6, 3.0, 1.0, "third-order reaches 1 at 3"},
        {6, 1.0, 28.0 / 36.0, "third-order"},
    };
    for (const auto& c : cases)
    {
        // The library's tanh and atan may differ in the last place from compile-time values.
        if (c.code <= 1)
            EXPECT_DOUBLE_EQ (transferCurve (c.code, c.x), c.expected) << c.why;
        else
            EXPECT_EQ (transferCurve (c.code, c.x), c.expected) << c.why;
    }
}

TEST (TransferCurve, HighCodesAreTanhAndNoCurveExceedsOne)
{
    // 0.125 is exact in binary, so the sweep lands exactly on 0 and on the corners at 1, 1.5 and
    // 3.
    for (double x = -10.0; x <= 10.0; x += 0.125)
    {
        EXPECT_EQ (transferCurve (7, x), transferCurve (0, x));
        EXPECT_EQ (transferCurve (8, x), transferCurve (0, x));
        EXPECT_EQ (transferCurve (255, x), transferCurve (0, x));
        for (const std::uint8_t code : allCodes)
        {
            const double y = transferCurve (code, x);
            EXPECT_LE (std::fabs (y), 1.0);
            EXPECT_EQ (y, -transferCurve (code, -x));
        }
    }
}
} // namespace hvn::dsp
