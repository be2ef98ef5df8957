#pragma once

#include "engine/dsp/FrameValues.h"
#include "engine/dsp/Lanes.h"

// Where a pass takes each frame's values from: one set for a stretch at rest, or each sample's
// own while ramps move.
namespace hvn::dsp::block
{
using namespace lanes;

template <typename V> PoleDesign<V> inLanes (const PoleDesign<double>& a, const PoleDesign<double>& b)
{
    return {ofChannels<V> (a.b0, b.b0), ofChannels<V> (a.b1, b.b1), ofChannels<V> (a.a1, b.a1), a.bypassed};
}

template <typename V> ShelfDesign<V> inLanes (const ShelfDesign<double>& a, const ShelfDesign<double>& b)
{
    return {ofChannels<V> (a.b0, b.b0), ofChannels<V> (a.b1, b.b1), ofChannels<V> (a.b2, b.b2),
            ofChannels<V> (a.a1, b.a1), ofChannels<V> (a.a2, b.a2)};
}

// Two channels' values in lanes of V; a scalar lane takes the first's.
template <typename V> Frame<V> inLanes (const FrameValues& a, const FrameValues& b)
{
    Frame<V> f;
#define HVN_VALUE_IN_LANES(value, member) f.value = ofChannels<V> (a.value, b.value);
#define HVN_DESIGN_IN_LANES(filter, Design) f.filter = inLanes<V> (a.filter, b.filter);
    HVN_FRAME_GAINS (HVN_VALUE_IN_LANES)
    HVN_FRAME_CLIP_VALUES (HVN_VALUE_IN_LANES)
    HVN_FRAME_FILTERS (HVN_DESIGN_IN_LANES)
#undef HVN_VALUE_IN_LANES
#undef HVN_DESIGN_IN_LANES
    return f;
}

// At rest: one set of values for the whole stretch, already in lanes.
template <typename V> struct FixedSource
{
    Frame<V> values;
    const Frame<V>& at (int) const { return values; }
};

// Moving: each sample's own values, spread over the lanes where they are read.
struct ChunkSource
{
    const FrameValues* frames;
    const FrameValues& at (int j) const { return frames[j]; }
};
} // namespace hvn::dsp::block
