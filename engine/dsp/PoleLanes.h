#pragma once

#include "engine/dsp/Lanes.h"
#include "engine/dsp/OnePole.h"

namespace hvn::dsp::block
{
using namespace lanes;

// The states of one-pole filters in lanes, loaded from the channels' records for a stretch and
// saved back after it.
template <typename V> struct PoleLanes
{
    // z1 is the last output before its flush: the state y1 is flushState (z1).
    V x1, z1;

    PoleLanes (const OnePole* r, int first)
        : x1 (gather<V> (r, first, &OnePole::x1)), z1 (gather<V> (r, first, &OnePole::y1))
    {
    }

    void save (OnePole* r, int first) const
    {
        scatter (x1, r, first, &OnePole::x1);
        scatter (flushState (z1), r, first, &OnePole::y1);
    }

    // OnePole::process: y1 = flushState (flush (z)) is flushState (z).
    template <typename Design> V tick (V x, const Design& d, bool bypassed)
    {
        if (bypassed)
        {
            x1 = flushState (x);
            z1 = x;
            return x;
        }
        const V z = (x1 * lift<V> (d.b1) + x * lift<V> (d.b0)) - stateTimes (z1, lift<V> (d.a1));
        x1 = flushState (x);
        z1 = z;
        return flush (z);
    }
};
} // namespace hvn::dsp::block
