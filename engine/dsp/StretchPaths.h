/*
 * Runs one stretch of at most 128 frames through three passes that hand their results on in stack
 * buffers: the pre-pass fills the arguments and factors, the curve pass turns arguments into curve
 * values, and the post-pass combines these. Separate channels go straight to the output, one or
 * two lanes at a time. Linked channels make one wet signal from their mean, then each channel
 * mixes it with its own input. Samples are replaced in place, while filter states stay in the
 * engine between stretches.
 */
#pragma once

#include "engine/dsp/BlockPasses.h"
#include "engine/dsp/Branches.h"
#include "engine/dsp/ClipperEngine.h"
#include "engine/dsp/MeterTaps.h"
#include "engine/dsp/OutputLanes.h"

// A stretch of samples through the passes, the channels separate or linked.
namespace hvn::dsp::block
{
using namespace lanes;

// The longest stretch: the passes' buffers hold this many frames.
constexpr int longestStretch = 128;

// Separate channels, in lanes that start at channel `first`.
template <typename V, typename Sample, typename Source, typename Tap>
void runSeparate (ClipperEngine& e, Sample* const* io, int first, int start, int len, const Source& src,
                  const Branches& br, Tap& tap)
{
    constexpr int width = Traits<V>::width;
    // Lanes lie side by side, so 128 frames of a pair fill all 256 doubles and a longer stretch
    // would overrun. The SSE2 pair's aligned load and store need the 16 bytes.
    alignas (16) double args[2 * longestStretch];
    alignas (16) double factors[2 * longestStretch];
    alignas (16) double curve[2 * longestStretch];
    withPassKind<V, Sample> (e.clipper, br,
                             [&] (auto kind)
                             {
                                 using Kind = decltype (kind);
                                 prePass<Kind> (e, io, first, start, len, src, br, args, factors, tap);
                                 // The curve treats every double alike, so it counts values, not
                                 // frames: 100 frames in pairs are 200.
                                 curvePass (e.clipper.curve, args, curve, len * width);
                                 postPass<Kind> (e, io, first, start, len, src, br, args, factors, curve, ToOutput{});
                             });
}

// Linked channels: one wet path on the mean of the inputs with channel 0's states, then each
// channel's output stage on its own input.
template <typename Sample, typename Source>
void runLinked (ClipperEngine& e, Sample* const* io, int n, int start, int len, const Source& src0, const Branches& br0,
                const Source& src1, const Branches& br1)
{
    alignas (16) double mean[longestStretch];
    alignas (16) double args[longestStretch];
    alignas (16) double factors[longestStretch];
    alignas (16) double curve[longestStretch];
    alignas (16) double wet[longestStretch];
    for (int j = 0; j < len; ++j)
    {
        double sum = 0.0;
        for (int c = 0; c < n; ++c)
            sum += static_cast<double> (io[c][start + j]);
        mean[j] = sum / n;
    }
    const double* const meanChannel[1] = {mean};
    // The mean hides the single channels from the meter, so its follower cannot run inside this
    // pre-pass.
    NoTap none;
    withPassKind<double, Sample> (e.clipper, br0,
                                  [&] (auto kind)
                                  {
                                      using Kind = decltype (kind);
                                      // The mean is indexed from the stretch's own beginning,
                                      // hence 0 here where the post-pass takes start.
                                      prePass<Kind> (e, meanChannel, 0, 0, len, src0, br0, args, factors, none);
                                      curvePass (e.clipper.curve, args, curve, len);
                                      postPass<Kind> (e, io, 0, start, len, src0, br0, args, factors, curve,
                                                      ToWet{wet});
                                  });
    // This loop overwrites the inputs, so the mean and the whole wet signal must be finished
    // before it.
    for (int ch = 0; ch < n; ++ch)
    {
        OutputLanes<double> output (e, ch);
        const Source& src = ch == 0 ? src0 : src1;
        const Branches& br = ch == 0 ? br0 : br1;
        for (int j = 0; j < len; ++j)
        {
            const double x = static_cast<double> (io[ch][start + j]);
            io[ch][start + j] = static_cast<Sample> (output.run<Sample> (e, x, wet[j], src.at (j), br));
        }
        output.save (e, ch);
    }
}
} // namespace hvn::dsp::block
