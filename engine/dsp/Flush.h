#pragma once

#include <cmath>
#include <limits>

namespace hvn::dsp
{
constexpr double flushBelow = 1e-30;

// Magnitudes strictly below 1e-30 become zero; NaN is kept.
inline double flush (double v)
{
    return (v > -flushBelow && v < flushBelow) ? 0.0 : v;
}

// Whether a recursive filter keeps v as its state: flushed like flush(), and a non-finite value
// dropped, so that one bad input sample cannot keep a filter silent or NaN forever.
inline bool keepsState (double v)
{
    const double a = std::fabs (v);
    return a >= flushBelow && a <= std::numeric_limits<double>::max();
}

inline double flushState (double v)
{
    return keepsState (v) ? v : 0.0;
}
} // namespace hvn::dsp
