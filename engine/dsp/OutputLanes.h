#pragma once

#include "engine/dsp/Branches.h"
#include "engine/dsp/ClipperEngine.h"
#include "engine/dsp/Lanes.h"
#include "engine/dsp/PoleLanes.h"

namespace hvn::dsp::block
{
using namespace lanes;

// The output stage in lanes: the LP high-cut's and the shelf's states for a stretch.
template <typename V> struct OutputLanes
{
    PoleLanes<V> pole;
    V s1, s2;

    OutputLanes (ClipperEngine& e, int first)
        : pole (e.outHighCut, first), s1 (gather<V> (e.shelf, first, &HighShelf::s1)),
          s2 (gather<V> (e.shelf, first, &HighShelf::s2))
    {
    }

    void save (ClipperEngine& e, int first) const
    {
        pole.save (e.outHighCut, first);
        scatter (s1, e.shelf, first, &HighShelf::s1);
        scatter (s2, e.shelf, first, &HighShelf::s2);
    }

    // ClipperEngine::processOutput from the dry input x and the wet value, with frame c's values,
    // before the rounding to Sample.
    template <typename Sample, typename C> V run (const ClipperEngine& e, V x, V wet, const C& c, const Branches& br)
    {
        V dry;
        switch (e.config.dryMode)
        {
        case 0:
            dry = x;
            break;
        case 2:
            dry = (x * lift<V> (c.inputGain)) * lift<V> (c.drive);
            break;
        default:
            dry = x * lift<V> (c.inputGain);
            break;
        }
        const V m = narrow<Sample> (pole.tick (narrow<Sample> (wet * lift<V> (c.wet) + dry * lift<V> (c.dry)),
                                               c.outHighCut, br.outHighCutBypassed));
        // Idle, b0 is 1 and s1 is +0: m * 1 + 0 is m + 0 (which makes -0 into +0), and as m is
        // already a Sample, so is m + 0. The result is rounded to Sample where it is stored.
        if (br.shelfIdle)
            return (m + broadcast<V> (0.0)) * lift<V> (c.outputGain);
        const V y = m * lift<V> (c.shelf.b0) + s1;
        s1 = flushState ((m * lift<V> (c.shelf.b1) - y * lift<V> (c.shelf.a1)) + s2);
        s2 = flushState (m * lift<V> (c.shelf.b2) - y * lift<V> (c.shelf.a2));
        return narrow<Sample> (y) * lift<V> (c.outputGain);
    }
};
} // namespace hvn::dsp::block
