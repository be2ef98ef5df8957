#pragma once

#include "engine/dsp/ClipperEngine.h"
#include "engine/dsp/HeatMeter.h"
#include "engine/dsp/Lanes.h"
#include "engine/dsp/MeterTaps.h"
#include "engine/dsp/RampChunk.h"
#include "engine/dsp/StretchPaths.h"
#include "engine/dsp/StretchValues.h"

// The block path: the per-sample chain of ClipperEngine, reorganised to the bit. A block runs in
// stretches, at rest or through a chunk of moving ramps, and each stretch takes one path: a mono
// channel, linked channels, both channels in the lanes of a pair, or one channel after the other.
namespace hvn::dsp::block
{
template <typename Pair, typename Sample, typename Values, typename Tap>
void renderStretch (ClipperEngine& e, Sample* const* io, int n, int start, int len, const Values& values, Tap& tap)
{
    if (n == 1)
    {
        runSeparate<double> (e, io, 0, start, len, values.channel (0), values.channelBranches (0), tap);
        return;
    }
    if (e.config.stereoLinked)
    {
        tap.runOver (io, n, start, len);
        runLinked (e, io, n, start, len, values.channel (0), values.channelBranches (0), values.channel (1),
                   values.channelBranches (1));
        return;
    }
    if (values.pairable() && e.dc[0].mode == e.dc[1].mode)
    {
        runSeparate<Pair> (e, io, 0, start, len, values.template pair<Pair>(),
                           pairOf (values.channelBranches (0), values.channelBranches (1)), tap);
        return;
    }
    tap.runOver (io, n, start, len);
    NoTap none;
    runSeparate<double> (e, io, 0, start, len, values.channel (0), values.channelBranches (0), none);
    runSeparate<double> (e, io, 1, start, len, values.channel (1), values.channelBranches (1), none);
}

// Runs the engine over a block in place: n channels (1 or 2), numSamples samples (both >= 1),
// with the tap reading the input as the engine reads it.
template <typename Sample, typename Pair, typename Tap>
void renderBlock (ClipperEngine& e, Sample* const* io, int n, int numSamples, Tap& tap)
{
    int k = 0;
    while (k < numSamples)
    {
        if (!e.rampsMoving())
        {
            const int len = numSamples - k < longestStretch ? numSamples - k : longestStretch;
            renderStretch<Pair> (e, io, n, k, len, RestValues (e, n), tap);
            k += len;
            continue;
        }
        RampChunk chunk;
        const int len = e.advanceRampsOver (chunk, numSamples - k);
        // A filter that switches its bypass inside the chunk splits it.
        for (int a = 0; a < len;)
        {
            const Branches taken = branchesOf (chunk.frames[a], false);
            int b = a + 1;
            while (b < len && sameBranches (branchesOf (chunk.frames[b], false), taken))
                ++b;
            renderStretch<Pair> (e, io, n, k + a, b - a, MovingValues (e, n, chunk.frames + a, b - a), tap);
            a = b;
        }
        k += len;
    }
}

template <typename Sample, typename Pair> void renderBlock (ClipperEngine& e, Sample* const* io, int n, int numSamples)
{
    NoTap none;
    renderBlock<Sample, Pair> (e, io, n, numSamples, none);
}

// The same, with the heat meter's analysis of the block's input.
template <typename Sample, typename Pair>
void renderBlock (ClipperEngine& e, Sample* const* io, int n, int numSamples, HeatMeter& meter, float inputGainDb,
                  float driveDb)
{
    MeterTap tap{meter.begin (n, inputGainDb, driveDb)};
    renderBlock<Sample, Pair> (e, io, n, numSamples, tap);
    tap.follower.finish();
}
} // namespace hvn::dsp::block
