#pragma once

#include "engine/dsp/FrameValues.h"
#include "engine/dsp/HighShelf.h"

#include <cmath>

namespace hvn::dsp::block
{
// Branches that hold for a whole stretch.
struct Branches
{
    bool lowCutBypassed, clipHighCutBypassed, outHighCutBypassed;
    bool shelfIdle; // unity shelf with zero states: its states stay zero
    bool unitComp;  // a drive compensation of exactly 1
};

inline Branches branchesOf (const FrameValues& f, bool shelfIdle)
{
    return {f.lowCut.bypassed, f.clipHighCut.bypassed, f.outHighCut.bypassed, shelfIdle, f.driveComp == 1.0};
}

// Whether two channels, or two frames, can run as one stretch: an idle shelf only saves work.
inline bool sameBranches (const Branches& a, const Branches& b)
{
    return a.lowCutBypassed == b.lowCutBypassed && a.clipHighCutBypassed == b.clipHighCutBypassed &&
           a.outHighCutBypassed == b.outHighCutBypassed && a.unitComp == b.unitComp;
}

// The branches of two channels in one pair, of which sameBranches holds: a work-saving branch
// only where both channels may take it.
inline Branches pairOf (const Branches& a, const Branches& b)
{
    return {a.lowCutBypassed, a.clipHighCutBypassed, a.outHighCutBypassed, a.shelfIdle && b.shelfIdle,
            a.unitComp && b.unitComp};
}

inline bool shelfIdle (const HighShelf& s)
{
    auto positiveZero = [] (double v) { return v == 0.0 && !std::signbit (v); };
    return s.b0 == 1.0 && s.b1 == 0.0 && s.b2 == 0.0 && s.a1 == 0.0 && s.a2 == 0.0 && positiveZero (s.s1) &&
           positiveZero (s.s2);
}
} // namespace hvn::dsp::block
