#pragma once

#include "engine/dsp/BlockRenderer.h"
#include "engine/dsp/ClipperEngine.h"
#include "engine/dsp/HeatMeter.h"
#include "engine/dsp/Lanes.h"

namespace hvn::dsp
{
// Runs the engine over a block in place: n channels (1 or 2), numSamples samples (both >= 1).
// The result is that of the per-sample chain (processClipPath, processOutput, advanceRamps)
// to the bit.
template <typename Sample> void processEngineBlock (ClipperEngine& e, Sample* const* channels, int n, int numSamples)
{
    block::renderBlock<Sample, lanes::NativePair> (e, channels, n, numSamples);
}

// The same, and the heat meter's analysis of the block's input as HeatMeter::analyse makes it
// before the block is processed.
template <typename Sample>
void processEngineBlock (ClipperEngine& e, Sample* const* channels, int n, int numSamples, HeatMeter& meter,
                         float inputGainDb, float driveDb)
{
    block::renderBlock<Sample, lanes::NativePair> (e, channels, n, numSamples, meter, inputGainDb, driveDb);
}
} // namespace hvn::dsp
