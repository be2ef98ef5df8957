#pragma once

#include "engine/dsp/ClipperEngine.h"

namespace hvn::dsp
{
namespace detail
{
template <typename Sample>
inline void processEngineSample (ClipperEngine& e, Sample* const* channels, int n, int k, bool linked)
{
    if (linked)
    {
        // Summed in channel order from 0, in double, then averaged.
        double mean = 0.0;
        for (int c = 0; c < n; ++c)
            mean += static_cast<double> (channels[c][k]);
        mean /= n;
        const double w = e.processClipPath<Sample> (mean, 0);
        for (int c = 0; c < n; ++c)
            channels[c][k] = e.processOutput<Sample> (static_cast<double> (channels[c][k]), w, c);
        return;
    }
    for (int c = 0; c < n; ++c)
    {
        const auto x = static_cast<double> (channels[c][k]);
        const double w = e.processClipPath<Sample> (x, c);
        channels[c][k] = e.processOutput<Sample> (x, w, c);
    }
}
} // namespace detail

// Runs the engine over a block in place: n channels (1 or 2), numSamples samples (both >= 1).
template <typename Sample> void processEngineBlock (ClipperEngine& e, Sample* const* channels, int n, int numSamples)
{
    const bool linked = e.config.stereoLinked && n > 1;
    int k = 0;
    // Nothing inside the loop starts a ramp, so once they are at rest they stay at rest for
    // the rest of the block and the steady-state loop needs no per-sample ramp check.
    for (; k < numSamples && e.rampsMoving(); ++k)
    {
        e.advanceRamps();
        detail::processEngineSample (e, channels, n, k, linked);
    }
    if (linked)
    {
        for (; k < numSamples; ++k)
            detail::processEngineSample (e, channels, n, k, true);
    }
    else if (n == 2)
    {
        for (; k < numSamples; ++k)
            detail::processEngineSample (e, channels, 2, k, false);
    }
    else
    {
        for (; k < numSamples; ++k)
            detail::processEngineSample (e, channels, n, k, false);
    }
}
} // namespace hvn::dsp
