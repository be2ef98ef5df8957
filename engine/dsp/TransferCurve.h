#pragma once

#include <cmath>
#include <cstdint>

namespace hvn::dsp
{
// Odd saturating curve of the clip stage, by code; always within -1..1.
// Inline because the clip stage evaluates it for every sample.
inline double transferCurve (std::uint8_t code, double x)
{
    const double a = std::fabs (x);
    double r;
    switch (code)
    {
    case 1:
        r = std::atan (a * 1.5707963267948966) * 0.6366197723675814;
        break;
    case 2:
        r = a < 1.5 ? a - ((a * 0.14814814814814814) * a) * a : 1.0;
        break;
    case 3:
        r = a < 1.0 ? a : 1.0;
        break;
    case 4:
        r = a / (a + 1.0);
        break;
    case 5:
        // The guard keeps a * a finite.
        r = a < 1e150 ? a / std::sqrt (1.0 + a * a) : 1.0;
        break;
    case 6:
        r = a < 3.0 ? ((a * a + 27.0) * a) / ((9.0 * a) * a + 27.0) : 1.0;
        break;
    default:
        r = std::tanh (a);
        break;
    }
    // Written so that a NaN r becomes 1.
    const double m = r < 1.0 ? r : 1.0;
    return std::copysign (m, x);
}
} // namespace hvn::dsp
