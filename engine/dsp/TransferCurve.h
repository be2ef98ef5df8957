#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace hvn::dsp
{
// Magnitude of a curve for a magnitude a >= 0, before the cap at 1. One instance per code, so
// the block path can run a loop of nothing but the curve.
template <int Code> inline double curveMagnitude (double a)
{
    if constexpr (Code == 1)
        return std::atan (a * 1.5707963267948966) * 0.6366197723675814;
    else if constexpr (Code == 2)
        return a < 1.5 ? a - ((a * 0.14814814814814814) * a) * a : 1.0;
    else if constexpr (Code == 3)
        return a < 1.0 ? a : 1.0;
    else if constexpr (Code == 4)
        return a / (a + 1.0);
    else if constexpr (Code == 5)
        return a < 1e150 ? a / std::sqrt (1.0 + a * a) : 1.0; // the guard keeps a * a finite
    else if constexpr (Code == 6)
        return a < 3.0 ? ((a * a + 27.0) * a) / ((9.0 * a) * a + 27.0) : 1.0;
    else
        return std::tanh (a);
}

// Calls f with code as a constant std::integral_constant for the codes 1 to Last, and with 0 for
// every other code.
template <int Last, typename F> inline decltype (auto) withCode (int code, F&& f)
{
    if constexpr (Last == 0)
        return f (std::integral_constant<int, 0>{});
    else
    {
        if (code == Last)
            return f (std::integral_constant<int, Last>{});
        return withCode<Last - 1> (code, f);
    }
}

// The curve code as a constant; codes above 6 are the hyperbolic tangent.
template <typename F> inline decltype (auto) withCurve (std::uint8_t code, F&& f)
{
    return withCode<6> (code, f);
}

// Odd saturating curve of the clip stage, by code; always within -1..1.
// Inline because the clip stage evaluates it for every sample.
inline double transferCurve (std::uint8_t code, double x)
{
    const double r = withCurve (code, [x] (auto c) { return curveMagnitude<decltype (c)::value> (std::fabs (x)); });
    // Written so that a NaN r becomes 1.
    const double m = r < 1.0 ? r : 1.0;
    return std::copysign (m, x);
}
} // namespace hvn::dsp
