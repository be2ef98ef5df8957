#pragma once

#include "engine/dsp/Branches.h"
#include "engine/dsp/ClipperEngine.h"
#include "engine/dsp/Lanes.h"
#include "engine/dsp/OutputLanes.h"
#include "engine/dsp/PoleLanes.h"
#include "engine/dsp/TransferCurve.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

// The passes a stretch runs: gains and low-cut up to the curve's argument; a loop of nothing but
// the curve; the rest of the chain. Each is ClipperEngine's per-sample chain to the bit.
namespace hvn::dsp::block
{
using namespace lanes;

// What a stretch's passes know at compile time: the lanes, the block's sample type, the clip
// stage's variant, and whether the stage's gain and level and the drive compensation are all 1
// (multiplying or dividing by them gives the same value, so the passes leave them out).
template <typename V, typename S, int Variant, bool UnitGains> struct PassKind
{
    using Lane = V;
    using Sample = S;
    static constexpr int width = Traits<V>::width;
    static constexpr int variant = Variant;
    static constexpr bool unitGains = UnitGains;
};

// The clip stage's gain and level as they are in every model, 1.
inline bool unitStage (const ClipperStage& c)
{
    return c.gain == 1.0 && c.level == 1.0;
}

// Calls f with the PassKind of a stretch; variant codes above 3 are variant 0.
template <typename V, typename Sample, typename F>
inline void withPassKind (const ClipperStage& stage, const Branches& br, F&& f)
{
    withCode<3> (stage.variant,
                 [&] (auto variant)
                 {
                     constexpr int code = decltype (variant)::value;
                     if (unitStage (stage) && br.unitComp)
                         f (PassKind<V, Sample, code, true>{});
                     else
                         f (PassKind<V, Sample, code, false>{});
                 });
}

// Gains, low-cut and the clip stage up to the curve: its argument, and for variants 2 and 3 the
// factor the curve's value is scaled by. The meter's tap reads the input frames as they go by.
template <typename Kind, typename In, typename Source, typename Tap>
void prePass (ClipperEngine& e, In* const* in, int first, int inStart, int len, const Source& src, const Branches& br,
              double* args, double* factors, Tap& outerTap)
{
    using V = typename Kind::Lane;
    using Sample = typename Kind::Sample;
    constexpr int width = Kind::width;
    PoleLanes<V> low (e.lowCut, first);
    Tap tap = outerTap; // a local, so that the follower's state stays in registers
    const V gain = broadcast<V> (e.clipper.gain);
    const V level = broadcast<V> (e.clipper.level);
    auto byLevel = [level] (V u) { return Kind::unitGains ? u : u / level; };
    for (int j = 0; j < len;)
    {
        const int end = j + tap.room (len - j);
        for (; j < end; ++j)
        {
            const auto& c = src.at (j);
            const V x = readFrame<V> (in, first, inStart + j);
            tap.add (x);
            const V pre = narrow<Sample> ((x * lift<V> (c.inputGain)) * lift<V> (c.drive));
            V u = narrow<Sample> (low.tick (pre, c.lowCut, br.lowCutBypassed));
            if constexpr (!Kind::unitGains)
                u = u * gain;
            if constexpr (Kind::variant == 1)
            {
                const V v = byLevel (u);
                storeLanes (v * whenPositive (v, lift<V> (c.posScale), lift<V> (c.negScale)), args + j * width);
            }
            else if constexpr (Kind::variant == 2)
            {
                const V v = byLevel (u);
                const V scale = whenPositive (v, lift<V> (c.posScale), lift<V> (c.negScale));
                storeLanes (v, args + j * width);
                storeLanes (Kind::unitGains ? scale : level * scale, factors + j * width);
            }
            else if constexpr (Kind::variant == 3)
            {
                const V t = whenPositive (u, lift<V> (c.posThreshold), lift<V> (c.negThreshold));
                storeLanes (u / t, args + j * width);
                storeLanes (t, factors + j * width);
            }
            else
                storeLanes (byLevel (u) + lift<V> (c.bias), args + j * width);
        }
        tap.endOfSegment();
    }
    low.save (e.lowCut, first);
    outerTap = tap;
}

// The curve's magnitude for every argument, with nothing else in the loop.
inline void curvePass (std::uint8_t code, const double* args, double* out, int count)
{
    withCurve (code,
               [=] (auto c)
               {
                   for (int i = 0; i < count; ++i)
                       out[i] = curveMagnitude<decltype (c)::value> (std::fabs (args[i]));
               });
}

// Where the post-pass puts the wet signal: through the output stage into the block, or into
// wet values for the output stages of linked channels.
struct ToOutput
{
};

struct ToWet
{
    double* values;
};

// From the curve's value to the wet signal: clip level, DC step, drive compensation, clip
// high-cut and wet delay.
template <typename Kind, typename Source, typename Sink>
void postPass (ClipperEngine& e, typename Kind::Sample* const* io, int first, int start, int len, const Source& src,
               const Branches& br, const double* args, const double* factors, const double* curve, Sink sink)
{
    using V = typename Kind::Lane;
    using Sample = typename Kind::Sample;
    constexpr int width = Kind::width;
    const V level = broadcast<V> (e.clipper.level);
    V dcX1 = gather<V> (e.dc, first, &DcStage::x1);
    V dcY1 = gather<V> (e.dc, first, &DcStage::y1);
    const V dcCoef = gather<V> (e.dc, first, &DcStage::coef);
    const std::uint8_t dcMode = e.dc[first].mode;
    PoleLanes<V> clip (e.clipHighCut, first);
    const bool delayed = e.config.wetDelay > 0;
    V delay = gatherChannels<V> (first, [&e] (int ch) { return e.wetDelayState[ch]; });
    OutputLanes<V> output (e, first);

    for (int j = 0; j < len; ++j)
    {
        const auto& c = src.at (j);
        const V shaped = copySign (atMostOne (loadLanes<V> (curve + j * width)), loadLanes<V> (args + j * width));
        V s;
        if constexpr (Kind::variant == 2)
            s = shaped * loadLanes<V> (factors + j * width);
        else if constexpr (Kind::variant == 3)
            s = loadLanes<V> (factors + j * width) * shaped;
        else
            s = Kind::unitGains ? shaped : level * shaped;
        s = narrow<Sample> (s);

        V v;
        switch (dcMode)
        {
        case 1:
            v = s - lift<V> (c.dcOffset);
            break;
        case 2:
        {
            const V out = dcCoef * dcY1 + (s - dcX1);
            dcX1 = flushState (s);
            dcY1 = flushState (out);
            v = out;
            break;
        }
        default:
            v = s;
            break;
        }
        v = narrow<Sample> (v);
        // v is a Sample already, and so is v * 1.
        const V compensated = Kind::unitGains ? v : narrow<Sample> (v * lift<V> (c.driveComp));
        V wet = narrow<Sample> (clip.tick (compensated, c.clipHighCut, br.clipHighCutBypassed));
        if (delayed)
        {
            const V previous = delay;
            delay = wet;
            wet = previous;
        }
        if constexpr (std::is_same_v<Sink, ToOutput>)
        {
            const V x = readFrame<V> (io, first, start + j);
            writeFrame<V> (io, first, start + j, output.template run<Sample> (e, x, wet, c, br));
        }
        else
            storeLanes (wet, sink.values + j * width);
    }

    scatter (dcX1, e.dc, first, &DcStage::x1);
    scatter (dcY1, e.dc, first, &DcStage::y1);
    clip.save (e.clipHighCut, first);
    scatterChannels (delay, first, [&e] (int ch, double x) { e.wetDelayState[ch] = x; });
    if constexpr (std::is_same_v<Sink, ToOutput>)
        output.save (e, first);
}
} // namespace hvn::dsp::block
