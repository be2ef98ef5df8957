#pragma once

#include "engine/dsp/Flush.h"

#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>

// Both channels in the two lanes of one SSE2 register. Each operation is the IEEE operation of
// the scalar lane, so every lane rounds exactly as the scalar chain rounds that channel.
namespace hvn::dsp::lanes
{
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
inline __m128d magnitude (Sse2Pair x)
{
    return _mm_andnot_pd (signBits(), x.v);
}
inline Sse2Pair flush (Sse2Pair x)
{
    const __m128d small = _mm_cmplt_pd (magnitude (x), _mm_set1_pd (flushBelow));
    return {_mm_andnot_pd (small, x.v)};
}
// All ones in the lanes that keepsState would keep.
inline __m128d keepsState (Sse2Pair x)
{
    const __m128d a = magnitude (x);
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
} // namespace hvn::dsp::lanes
#endif
