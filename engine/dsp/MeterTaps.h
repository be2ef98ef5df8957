#pragma once

#include "engine/dsp/HeatMeter.h"
#include "engine/dsp/Lanes.h"

// The meter's follower inside the pre-pass, which reads every input frame anyway: its chain of
// one sample after another then overlaps the pass's own. A path that cannot see every channel of
// a frame takes none; the follower runs over that stretch on its own first.
namespace hvn::dsp::block
{
using namespace lanes;

// Without a meter.
struct NoTap
{
    int room (int left) const { return left; }
    template <typename V> void add (V) {}
    void endOfSegment() {}
    template <typename Sample> void runOver (Sample* const*, int, int, int) {}
};

struct MeterTap
{
    HeatMeter::Follower follower;

    int room (int left) const { return follower.room (left); }
    template <typename V> void add (V x)
    {
        const V v = broadcast<V> (follower.g) * x;
        const V square = v * v;
        if constexpr (Traits<V>::width == 1)
            follower.step (square);
        else
            follower.step (lane (square, 0) + lane (square, 1));
    }
    void endOfSegment() { follower.endOfSegment(); }
    // The follower over a stretch on its own, before the engine writes it.
    template <typename Sample> void runOver (Sample* const* io, int n, int start, int len)
    {
        follower.run (io, n, start, len);
    }
};
} // namespace hvn::dsp::block
