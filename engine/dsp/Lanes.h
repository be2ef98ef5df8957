#pragma once

#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The block path's arithmetic on one channel (a double) or on both channels at once (a pair, one
// channel per lane). Each lane-wise operation is the IEEE operation of the scalar code, so a pair
// rounds every lane exactly as the scalar chain rounds that channel.
namespace hvn::dsp::lanes
{
constexpr double flushBelow = 1e-30;

template <typename V> struct Traits
{
    static constexpr int width = V::width;
};
template <> struct Traits<double>
{
    static constexpr int width = 1;
};

inline double abs (double v)
{
    return std::fabs (v);
}
// Same as (v > -1e-30 && v < 1e-30) ? 0 : v, tested on the magnitude; NaN is kept.
inline double flush (double v)
{
    return std::fabs (v) < flushBelow ? 0.0 : v;
}
// Filter states: below 1e-30 or not finite becomes zero.
inline double flushState (double v)
{
    const double a = std::fabs (v);
    return (a >= flushBelow && a <= std::numeric_limits<double>::max()) ? v : 0.0;
}
// flushState (z) * a, with the product and the test side by side instead of one after the other:
// a recursive filter's state reaches its next output sooner.
inline double stateTimes (double z, double a)
{
    const double m = std::fabs (z);
    const double p = z * a;
    const double zero = 0.0 * a;
    return (m >= flushBelow && m <= std::numeric_limits<double>::max()) ? p : zero;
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

// Two lanes computed one after the other: the pair for targets without SSE2.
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
inline PortablePair abs (PortablePair v)
{
    return {abs (v.a), abs (v.b)};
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

#if defined(__SSE2__)
// Both channels in the two lanes of one SSE2 register.
struct Sse2Pair
{
    static constexpr int width = 2;
    __m128d v;

    static Sse2Pair broadcast (double x) { return {_mm_set1_pd (x)}; }
    static Sse2Pair of (double lane0, double lane1) { return {_mm_set_pd (lane1, lane0)}; }
    static Sse2Pair load (const double* p) { return {_mm_load_pd (p)}; }
    void store (double* p) const { _mm_store_pd (p, v); }
    double lane (int i) const { return i == 0 ? _mm_cvtsd_f64 (v) : _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
};

inline Sse2Pair operator+ (Sse2Pair x, Sse2Pair y)
{
    return {_mm_add_pd (x.v, y.v)};
}
inline Sse2Pair operator- (Sse2Pair x, Sse2Pair y)
{
    return {_mm_sub_pd (x.v, y.v)};
}
inline Sse2Pair operator* (Sse2Pair x, Sse2Pair y)
{
    return {_mm_mul_pd (x.v, y.v)};
}
inline Sse2Pair operator/ (Sse2Pair x, Sse2Pair y)
{
    return {_mm_div_pd (x.v, y.v)};
}

inline __m128d signBits()
{
    return _mm_set1_pd (-0.0);
}
inline Sse2Pair abs (Sse2Pair x)
{
    return {_mm_andnot_pd (signBits(), x.v)};
}
inline Sse2Pair flush (Sse2Pair x)
{
    const __m128d small = _mm_cmplt_pd (abs (x).v, _mm_set1_pd (flushBelow));
    return {_mm_andnot_pd (small, x.v)};
}
inline __m128d keepsState (Sse2Pair x)
{
    const __m128d a = abs (x).v;
    return _mm_and_pd (_mm_cmpge_pd (a, _mm_set1_pd (flushBelow)),
                       _mm_cmple_pd (a, _mm_set1_pd (std::numeric_limits<double>::max())));
}
inline Sse2Pair flushState (Sse2Pair x)
{
    return {_mm_and_pd (keepsState (x), x.v)};
}
inline Sse2Pair stateTimes (Sse2Pair z, Sse2Pair a)
{
    const __m128d keep = keepsState (z);
    const __m128d zero = _mm_mul_pd (_mm_setzero_pd(), a.v);
    return {_mm_or_pd (_mm_and_pd (keep, _mm_mul_pd (z.v, a.v)), _mm_andnot_pd (keep, zero))};
}
inline Sse2Pair whenPositive (Sse2Pair u, Sse2Pair pos, Sse2Pair neg)
{
    const __m128d up = _mm_cmpgt_pd (u.v, _mm_setzero_pd());
    return {_mm_or_pd (_mm_and_pd (up, pos.v), _mm_andnot_pd (up, neg.v))};
}
// minpd returns its second operand unless the first is less: r < 1 ? r : 1, NaN included.
inline Sse2Pair atMostOne (Sse2Pair r)
{
    return {_mm_min_pd (r.v, _mm_set1_pd (1.0))};
}
inline Sse2Pair copySign (Sse2Pair m, Sse2Pair x)
{
    return {_mm_or_pd (_mm_andnot_pd (signBits(), m.v), _mm_and_pd (signBits(), x.v))};
}
inline Sse2Pair toFloat (Sse2Pair x)
{
    return {_mm_cvtps_pd (_mm_cvtpd_ps (x.v))};
}
inline double lane (Sse2Pair v, int i)
{
    return v.lane (i);
}
inline void storeFloats (Sse2Pair v, float* lane0, float* lane1)
{
    const __m128 f = _mm_cvtpd_ps (v.v);
    _mm_store_ss (lane0, f);
    _mm_store_ss (lane1, _mm_shuffle_ps (f, f, 1));
}

using NativePair = Sse2Pair;
#else
using NativePair = PortablePair;
#endif

// Both lanes of a pair, or the one value of a scalar lane.
template <typename V> V broadcast (double x)
{
    if constexpr (Traits<V>::width == 1)
        return x;
    else
        return V::broadcast (x);
}

template <typename V> V ofChannels (double ch0, double ch1)
{
    if constexpr (Traits<V>::width == 1)
        return ch0;
    else
        return V::of (ch0, ch1);
}

template <typename V> V loadLanes (const double* p)
{
    if constexpr (Traits<V>::width == 1)
        return *p;
    else
        return V::load (p);
}

template <typename V> void storeLanes (V v, double* p)
{
    if constexpr (Traits<V>::width == 1)
        *p = v;
    else
        v.store (p);
}
} // namespace hvn::dsp::lanes
