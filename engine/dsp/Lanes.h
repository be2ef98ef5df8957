#pragma once

#include "engine/dsp/PortablePair.h"
#include "engine/dsp/ScalarLane.h"
#include "engine/dsp/Sse2Pair.h"

#include <type_traits>

// The block path's arithmetic on one channel (a double) or on both channels at once (a pair, one
// channel per lane), and the moves of values into and out of lanes.
namespace hvn::dsp::lanes
{
#if defined(__SSE2__)
using NativePair = Sse2Pair;
#else
using NativePair = PortablePair;
#endif

template <typename V> struct Traits
{
    static constexpr int width = V::width;
};
template <> struct Traits<double>
{
    static constexpr int width = 1;
};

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

// A value of a frame in lanes: as it is when it is in lanes already, else spread over them.
template <typename V, typename T> V lift (T x)
{
    if constexpr (std::is_same_v<T, V>)
        return x;
    else
        return broadcast<V> (x);
}

// Per-channel values in lanes that start at channel `first`: a scalar lane holds that channel, a
// pair channels 0 and 1. valueOf (ch) reads channel ch's value, put (ch, x) writes it.
template <typename V, typename Get> V gatherChannels (int first, Get valueOf)
{
    if constexpr (Traits<V>::width == 1)
        return valueOf (first);
    else
        return V::of (valueOf (0), valueOf (1));
}

template <typename V, typename Put> void scatterChannels (V v, int first, Put put)
{
    if constexpr (Traits<V>::width == 1)
        put (first, v);
    else
    {
        put (0, lane (v, 0));
        put (1, lane (v, 1));
    }
}

// A field of the channels' records, such as a filter's state.
template <typename V, typename R> V gather (const R* records, int first, double R::*field)
{
    return gatherChannels<V> (first, [records, field] (int ch) { return records[ch].*field; });
}

template <typename V, typename R> void scatter (V v, R* records, int first, double R::*field)
{
    scatterChannels (v, first, [records, field] (int ch, double x) { records[ch].*field = x; });
}

// Sample k of the channels, widened to double.
template <typename V, typename In> V readFrame (In* const* in, int first, int k)
{
    return gatherChannels<V> (first, [in, k] (int ch) { return static_cast<double> (in[ch][k]); });
}

// Sample k of the channels, rounded to Sample where it is stored.
template <typename V, typename Sample> void writeFrame (Sample* const* out, int first, int k, V y)
{
    if constexpr (Traits<V>::width != 1 && std::is_same_v<Sample, float>)
        storeFloats (y, &out[0][k], &out[1][k]);
    else
        scatterChannels (y, first, [out, k] (int ch, double x) { out[ch][k] = static_cast<Sample> (x); });
}

// The signal rounded to single precision between the stages of a float block.
template <typename Sample, typename V> V narrow (V v)
{
    if constexpr (std::is_same_v<Sample, float>)
        return toFloat (v);
    else
        return v;
}
} // namespace hvn::dsp::lanes
