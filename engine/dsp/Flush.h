#pragma once

#include <cmath>
#include <limits>

namespace hvn::dsp
{
// Magnitudes strictly below 1e-30 become zero; NaN is kept.
inline double flush (double v)
{
    return (v > -1e-30 && v < 1e-30) ? 0.0 : v;
}

// Recursive filter states: flushed like flush(), and a non-finite value is dropped to zero so
// that one bad input sample cannot keep a filter silent or NaN forever.
inline double flushState (double v)
{
    const double a = std::fabs (v);
    return (a >= 1e-30 && a <= std::numeric_limits<double>::max()) ? v : 0.0;
}
} // namespace hvn::dsp
