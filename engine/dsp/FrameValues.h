#pragma once

#include "engine/dsp/HighShelf.h"
#include "engine/dsp/OnePole.h"

// Everything the chain reads at one sample besides the filter states, each value named once in
// the lists below: the record, its lanes, the values at rest and the values the symmetry ramp
// drives all derive from them. An entry is X (value, the engine's member that holds it).

// The engine's gains, and its own copy of the clip stage's DC offset.
#define HVN_FRAME_GAINS(X)                                                                                             \
    X (inputGain, inputGainLin)                                                                                        \
    X (drive, driveLin)                                                                                                \
    X (outputGain, outputGainLin)                                                                                      \
    X (driveComp, driveComp)                                                                                           \
    X (dry, dryGain)                                                                                                   \
    X (wet, wetGain)                                                                                                   \
    X (dcOffset, dcOffset)

// The clip stage's values that follow the symmetry, named as the stage names them.
#define HVN_FRAME_CLIP_VALUES(X)                                                                                       \
    X (bias, clipper.bias)                                                                                             \
    X (posScale, clipper.posScale)                                                                                     \
    X (negScale, clipper.negScale)                                                                                     \
    X (posThreshold, clipper.posThreshold)                                                                             \
    X (negThreshold, clipper.negThreshold)

// One channel's filter designs, named as the engine names its filters: X (filter, design).
#define HVN_FRAME_FILTERS(X)                                                                                           \
    X (lowCut, PoleDesign)                                                                                             \
    X (clipHighCut, PoleDesign)                                                                                        \
    X (outHighCut, PoleDesign)                                                                                         \
    X (shelf, ShelfDesign)

namespace hvn::dsp
{
// Designs in lanes of V: a double, or both channels in a pair. A pair's channels share one
// bypass, as the block path pairs only channels that take the same branches.
template <typename V> struct PoleDesign
{
    V b0, b1, a1;
    bool bypassed;
};

template <typename V> struct ShelfDesign
{
    V b0, b1, b2, a1, a2;
};

inline PoleDesign<double> designOf (const OnePole& f)
{
    return {f.b0, f.b1, f.a1, f.bypassed};
}

inline ShelfDesign<double> designOf (const HighShelf& s)
{
    return {s.b0, s.b1, s.b2, s.a1, s.a2};
}

// The values of one frame in lanes of V.
template <typename V> struct Frame
{
#define HVN_DECLARE_VALUE(value, member) V value;
#define HVN_DECLARE_DESIGN(filter, Design) Design<V> filter;
    HVN_FRAME_GAINS (HVN_DECLARE_VALUE)
    HVN_FRAME_CLIP_VALUES (HVN_DECLARE_VALUE)
    HVN_FRAME_FILTERS (HVN_DECLARE_DESIGN)
#undef HVN_DECLARE_VALUE
#undef HVN_DECLARE_DESIGN
};

// One channel's values at one frame.
using FrameValues = Frame<double>;
} // namespace hvn::dsp
