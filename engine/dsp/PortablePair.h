#pragma once

#include "engine/dsp/ScalarLane.h"

// Both channels in two doubles computed one after the other: the pair for targets without SSE2,
// each lane through the scalar operation.
namespace hvn::dsp::lanes
{
struct PortablePair
{
    static constexpr int width = 2;
    double a = 0.0;
    double b = 0.0;

    static PortablePair broadcast (double x) { return {x, x}; }
    static PortablePair of (double lane0, double lane1) { return {lane0, lane1}; }
    static PortablePair load (const double* p) { return {p[0], p[1]}; }
    void store (double* p) const
    {
        p[0] = a;
        p[1] = b;
    }
    double lane (int i) const { return i == 0 ? a : b; }
};

inline PortablePair operator+ (PortablePair x, PortablePair y)
{
    return {x.a + y.a, x.b + y.b};
}
inline PortablePair operator- (PortablePair x, PortablePair y)
{
    return {x.a - y.a, x.b - y.b};
}
inline PortablePair operator* (PortablePair x, PortablePair y)
{
    return {x.a * y.a, x.b * y.b};
}
inline PortablePair operator/ (PortablePair x, PortablePair y)
{
    return {x.a / y.a, x.b / y.b};
}
inline PortablePair flush (PortablePair v)
{
    return {flush (v.a), flush (v.b)};
}
inline PortablePair flushState (PortablePair v)
{
    return {flushState (v.a), flushState (v.b)};
}
inline PortablePair stateTimes (PortablePair z, PortablePair a)
{
    return {stateTimes (z.a, a.a), stateTimes (z.b, a.b)};
}
inline PortablePair whenPositive (PortablePair u, PortablePair pos, PortablePair neg)
{
    return {whenPositive (u.a, pos.a, neg.a), whenPositive (u.b, pos.b, neg.b)};
}
inline PortablePair atMostOne (PortablePair r)
{
    return {atMostOne (r.a), atMostOne (r.b)};
}
inline PortablePair copySign (PortablePair m, PortablePair x)
{
    return {copySign (m.a, x.a), copySign (m.b, x.b)};
}
// Through a volatile float: GCC 12's SLP vectoriser drops the narrowing of two such lanes.
inline PortablePair toFloat (PortablePair v)
{
    volatile float a = static_cast<float> (v.a);
    volatile float b = static_cast<float> (v.b);
    return {static_cast<double> (a), static_cast<double> (b)};
}
inline double lane (PortablePair v, int i)
{
    return v.lane (i);
}
// The lanes rounded to single precision, into two channels.
inline void storeFloats (PortablePair v, float* lane0, float* lane1)
{
    *lane0 = static_cast<float> (v.a);
    *lane1 = static_cast<float> (v.b);
}
} // namespace hvn::dsp::lanes
