#pragma once

#include "engine/dsp/Branches.h"
#include "engine/dsp/ClipperEngine.h"
#include "engine/dsp/FrameSources.h"
#include "engine/dsp/RampChunk.h"

// What each channel of a stretch reads, and whether the two channels can share a pair: the
// engine's own values while the ramps are at rest, a chunk's frames while they move.
namespace hvn::dsp::block
{
// At rest: channel by channel the engine's values, the same for every frame.
class RestValues
{
public:
    RestValues (const ClipperEngine& e, int n)
    {
        for (int ch = 0; ch < n; ++ch)
        {
            values[ch] = e.restValues (ch);
            branches[ch] = branchesOf (values[ch], shelfIdle (e.shelf[ch]));
        }
    }

    FixedSource<double> channel (int ch) const { return {values[ch]}; }
    const Branches& channelBranches (int ch) const { return branches[ch]; }
    // Channels whose values differ share a pair as long as they take the same branches.
    bool pairable() const { return sameBranches (branches[0], branches[1]); }
    template <typename Pair> FixedSource<Pair> pair() const { return {inLanes<Pair> (values[0], values[1])}; }

private:
    FrameValues values[2];
    Branches branches[2];
};

// Moving: every channel reads the chunk's frames, except that a channel whose filters the ramps
// do not re-design (beyond numChannels) keeps its own designs.
class MovingValues
{
public:
    MovingValues (const ClipperEngine& e, int n, const FrameValues* chunk, int len)
    {
        frames[0] = frames[1] = chunk;
        if (n > 1 && e.numChannels < 2)
        {
            const FrameValues own = e.restValues (1);
            for (int j = 0; j < len; ++j)
            {
                ownDesigns[j] = chunk[j];
#define HVN_OWN_DESIGN(filter, Design) ownDesigns[j].filter = own.filter;
                HVN_FRAME_FILTERS (HVN_OWN_DESIGN)
#undef HVN_OWN_DESIGN
            }
            frames[1] = ownDesigns;
        }
        for (int ch = 0; ch < n; ++ch)
            branches[ch] = branchesOf (frames[ch][0], false);
    }

    MovingValues (const MovingValues&) = delete;
    MovingValues& operator= (const MovingValues&) = delete;

    ChunkSource channel (int ch) const
    {
        return {frames[ch]};
    }
    const Branches& channelBranches (int ch) const
    {
        return branches[ch];
    }
    // A pair spreads each frame over both lanes: the channels must read the same frames.
    bool pairable() const
    {
        return frames[1] == frames[0];
    }
    template <typename Pair> ChunkSource pair() const
    {
        return {frames[0]};
    }

private:
    const FrameValues* frames[2];
    Branches branches[2];
    FrameValues ownDesigns[RampChunk::capacity];
};
} // namespace hvn::dsp::block
