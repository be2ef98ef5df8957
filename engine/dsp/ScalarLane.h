#pragma once

#include "engine/dsp/Flush.h"

#include <cmath>

// One channel's value as a lane of its own: the scalar forms of the lane-wise operations, which
// the pairs repeat lane by lane.
namespace hvn::dsp::lanes
{
using dsp::flush;
using dsp::flushState;

// flushState (z) * a, with the product and the test side by side instead of one after the other:
// a recursive filter's state reaches its next output sooner.
inline double stateTimes (double z, double a)
{
    const double p = z * a;
    const double zero = 0.0 * a;
    return keepsState (z) ? p : zero;
}
inline double whenPositive (double u, double pos, double neg)
{
    return u > 0.0 ? pos : neg;
}
inline double atMostOne (double r)
{
    return r < 1.0 ? r : 1.0;
}
inline double copySign (double m, double x)
{
    return std::copysign (m, x);
}
inline double toFloat (double v)
{
    return static_cast<double> (static_cast<float> (v));
}
inline double lane (double v, int)
{
    return v;
}
} // namespace hvn::dsp::lanes
