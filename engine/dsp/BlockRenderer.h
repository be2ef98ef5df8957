#pragma once

#include "engine/dsp/ClipperEngine.h"
#include "engine/dsp/FrameValues.h"
#include "engine/dsp/HeatMeter.h"
#include "engine/dsp/Lanes.h"
#include "engine/dsp/TransferCurve.h"

#include <cstdint>
#include <type_traits>

// The block path: the per-sample chain of ClipperEngine, reorganised to the bit. A stretch of
// samples runs as passes (gains and low-cut up to the curve's argument; a loop of nothing but
// the curve; the rest of the chain), both channels in the lanes of a pair where they take the
// same branches. While ramps move, every sample's values come from a RampChunk.
namespace hvn::dsp::block
{
using namespace lanes;
// The lane forms, not the scalar helpers of the enclosing namespace.
using lanes::flush;
using lanes::flushState;

constexpr int restCapacity = 128;

template <typename V> struct PoleCoefs
{
    V b0, b1, a1;
};

template <typename V> struct ShelfCoefs
{
    V b0, b1, b2, a1, a2;
};

// The values of one frame, per lane, named as in FrameValues.
template <typename V> struct Coefs
{
    V inputGain, drive, outputGain, driveComp, dry, wet;
    V bias, posScale, negScale, posThreshold, negThreshold, dcOffset;
    PoleCoefs<V> lowCut, clipHighCut, outHighCut;
    ShelfCoefs<V> shelf;
};

template <typename V> Coefs<V> laneCoefs (const FrameValues& a, const FrameValues& b)
{
    auto v = [] (double x, double y) { return ofChannels<V> (x, y); };
    auto pole = [v] (const OnePoleDesign& x, const OnePoleDesign& y) {
        return PoleCoefs<V>{v (x.b0, y.b0), v (x.b1, y.b1), v (x.a1, y.a1)};
    };
    return {v (a.inputGain, b.inputGain),
            v (a.drive, b.drive),
            v (a.outputGain, b.outputGain),
            v (a.driveComp, b.driveComp),
            v (a.dry, b.dry),
            v (a.wet, b.wet),
            v (a.bias, b.bias),
            v (a.posScale, b.posScale),
            v (a.negScale, b.negScale),
            v (a.posThreshold, b.posThreshold),
            v (a.negThreshold, b.negThreshold),
            v (a.dcOffset, b.dcOffset),
            pole (a.lowCut, b.lowCut),
            pole (a.clipHighCut, b.clipHighCut),
            pole (a.outHighCut, b.outHighCut),
            {v (a.shelf.b0, b.shelf.b0), v (a.shelf.b1, b.shelf.b1), v (a.shelf.b2, b.shelf.b2),
             v (a.shelf.a1, b.shelf.a1), v (a.shelf.a2, b.shelf.a2)}};
}

// A value of a frame in lanes: as it is at rest, spread over the lanes while moving.
template <typename V, typename T> V lift (T x)
{
    if constexpr (std::is_same_v<T, V>)
        return x;
    else
        return broadcast<V> (x);
}

// At rest: one set of values for the whole stretch.
template <typename V> struct FixedSource
{
    Coefs<V> c;
    const Coefs<V>& at (int) const { return c; }
};

// Moving: each sample's own values, the same in every lane.
template <typename V> struct ChunkSource
{
    const FrameValues* frames;
    const FrameValues& at (int j) const { return frames[j]; }
};

// Branches that hold for a whole stretch.
struct Flags
{
    bool lowBypassed, clipBypassed, outBypassed;
    bool shelfIdle; // unity shelf with zero states: its states stay zero
    bool unitComp;  // a drive compensation of exactly 1
};

inline bool sameBranches (const FrameValues& a, const FrameValues& b)
{
    return a.lowCut.bypassed == b.lowCut.bypassed && a.clipHighCut.bypassed == b.clipHighCut.bypassed &&
           a.outHighCut.bypassed == b.outHighCut.bypassed && (a.driveComp == 1.0) == (b.driveComp == 1.0);
}

inline Flags flagsOf (const FrameValues& f)
{
    return {f.lowCut.bypassed, f.clipHighCut.bypassed, f.outHighCut.bypassed, false, f.driveComp == 1.0};
}

template <typename V, typename R> V gather (const R* records, int first, double R::*field)
{
    if constexpr (Traits<V>::width == 1)
        return records[first].*field;
    else
        return V::of (records[0].*field, records[1].*field);
}

template <typename V, typename R> void scatter (V v, R* records, int first, double R::*field)
{
    if constexpr (Traits<V>::width == 1)
        records[first].*field = v;
    else
    {
        records[0].*field = lane (v, 0);
        records[1].*field = lane (v, 1);
    }
}

template <typename V, typename In> V readFrame (In* const* in, int first, int k)
{
    if constexpr (Traits<V>::width == 1)
        return static_cast<double> (in[first][k]);
    else
        return V::of (static_cast<double> (in[0][k]), static_cast<double> (in[1][k]));
}

template <typename V, typename Sample> void writeFrame (Sample* const* out, int first, int k, V y)
{
    if constexpr (Traits<V>::width == 1)
        out[first][k] = static_cast<Sample> (y);
    else if constexpr (std::is_same_v<Sample, float>)
        storeFloats (y, &out[0][k], &out[1][k]);
    else
    {
        out[0][k] = lane (y, 0);
        out[1][k] = lane (y, 1);
    }
}

template <typename Sample, typename V> V narrow (V v)
{
    if constexpr (std::is_same_v<Sample, float>)
        return toFloat (v);
    else
        return v;
}

template <typename V> struct PoleLanes
{
    // z1 is the last output before its flush: the state y1 is flushState (z1).
    V x1, z1;

    PoleLanes (const OnePole* r, int first)
        : x1 (gather<V> (r, first, &OnePole::x1)), z1 (gather<V> (r, first, &OnePole::y1))
    {
    }

    void save (OnePole* r, int first) const
    {
        scatter (x1, r, first, &OnePole::x1);
        scatter (flushState (z1), r, first, &OnePole::y1);
    }

    // OnePole::process: y1 = flushState (flush (z)) is flushState (z).
    V tick (V x, V b0, V b1, V a1, bool bypassed)
    {
        if (bypassed)
        {
            x1 = flushState (x);
            z1 = x;
            return x;
        }
        const V z = (x1 * b1 + x * b0) - stateTimes (z1, a1);
        x1 = flushState (x);
        z1 = z;
        return flush (z);
    }
};

// The meter's follower inside the pre-pass, which reads every input frame anyway: its chain of
// one sample after another then overlaps the pass's own. A pass that cannot see every channel of
// a frame takes none; the meter runs over that stretch on its own first.
struct NoTap
{
    int room (int left) const { return left; }
    template <typename V> void add (V) {}
    void endOfSegment() {}
};

struct MeterTap
{
    HeatMeter::Follower follower;

    int room (int left) const { return follower.room (left); }
    template <typename V> void add (V x)
    {
        const V v = broadcast<V> (follower.g) * x;
        const V square = v * v;
        if constexpr (Traits<V>::width == 1)
            follower.step (square);
        else
            follower.step (lane (square, 0) + lane (square, 1));
    }
    void endOfSegment() { follower.endOfSegment(); }
};

// The clip stage's variant as a constant; codes above 3 are variant 0.
template <typename F> inline void withVariant (std::uint8_t variant, F&& f)
{
    withCode<3> (variant, f);
}

// The clip stage's gain and level as they are in every model, 1 (and so is the drive
// compensation of most): multiplying or dividing by them gives the same value, so the passes
// leave them out.
inline bool unitStage (const ClipperStage& c)
{
    return c.gain == 1.0 && c.level == 1.0;
}

// Gains, low-cut and the clip stage up to the curve: its argument, and for variants 2 and 3 the
// factor the curve's value is scaled by.
template <int Variant, bool Unit, typename V, typename Sample, typename In, typename Source, typename Tap>
void prePass (ClipperEngine& e, In* const* in, int first, int inStart, int len, const Source& src, const Flags& fl,
              double* args, double* factors, Tap& outerTap)
{
    constexpr int w = Traits<V>::width;
    PoleLanes<V> low (e.lowCut, first);
    Tap tap = outerTap; // a local, so that the follower's state stays in registers
    const V gain = broadcast<V> (e.clipper.gain);
    const V level = broadcast<V> (e.clipper.level);
    auto byLevel = [level] (V u) { return Unit ? u : u / level; };
    for (int j = 0; j < len;)
    {
        const int end = j + tap.room (len - j);
        for (; j < end; ++j)
        {
            const auto& c = src.at (j);
            const V x = readFrame<V> (in, first, inStart + j);
            tap.add (x);
            const V pre = narrow<Sample> ((x * lift<V> (c.inputGain)) * lift<V> (c.drive));
            V u = narrow<Sample> (low.tick (pre, lift<V> (c.lowCut.b0), lift<V> (c.lowCut.b1), lift<V> (c.lowCut.a1),
                                            fl.lowBypassed));
            if constexpr (!Unit)
                u = u * gain;
            if constexpr (Variant == 1)
            {
                const V v = byLevel (u);
                storeLanes (v * whenPositive (v, lift<V> (c.posScale), lift<V> (c.negScale)), args + j * w);
            }
            else if constexpr (Variant == 2)
            {
                const V v = byLevel (u);
                const V scale = whenPositive (v, lift<V> (c.posScale), lift<V> (c.negScale));
                storeLanes (v, args + j * w);
                storeLanes (Unit ? scale : level * scale, factors + j * w);
            }
            else if constexpr (Variant == 3)
            {
                const V t = whenPositive (u, lift<V> (c.posThreshold), lift<V> (c.negThreshold));
                storeLanes (u / t, args + j * w);
                storeLanes (t, factors + j * w);
            }
            else
                storeLanes (byLevel (u) + lift<V> (c.bias), args + j * w);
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

    // ClipperEngine::processOutput from the dry input x and the wet value w, before the
    // rounding to Sample.
    template <typename Sample, typename C> V run (const ClipperEngine& e, V x, V w, const C& c, const Flags& fl)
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
        const V m = narrow<Sample> (pole.tick (narrow<Sample> (w * lift<V> (c.wet) + dry * lift<V> (c.dry)),
                                               lift<V> (c.outHighCut.b0), lift<V> (c.outHighCut.b1),
                                               lift<V> (c.outHighCut.a1), fl.outBypassed));
        // Idle, b0 is 1 and s1 is +0: m * 1 + 0 is m + 0 (which makes -0 into +0), and as m is
        // already a Sample, so is m + 0. The result is rounded to Sample where it is stored.
        if (fl.shelfIdle)
            return (m + broadcast<V> (0.0)) * lift<V> (c.outputGain);
        const V y = m * lift<V> (c.shelf.b0) + s1;
        s1 = flushState ((m * lift<V> (c.shelf.b1) - y * lift<V> (c.shelf.a1)) + s2);
        s2 = flushState (m * lift<V> (c.shelf.b2) - y * lift<V> (c.shelf.a2));
        return narrow<Sample> (y) * lift<V> (c.outputGain);
    }
};

// From the curve's value to the wet signal (clip level, DC step, drive compensation, clip
// high-cut, wet delay), then either the output stage straight away (fused) or the wet value
// stored for a later output pass.
template <int Variant, bool Unit, bool Fused, typename V, typename Sample, typename Source>
void postPass (ClipperEngine& e, Sample* const* io, int first, int start, int len, const Source& src, const Flags& fl,
               const double* args, const double* factors, const double* curve, double* wetOut)
{
    constexpr int w = Traits<V>::width;
    const V level = broadcast<V> (e.clipper.level);
    V dcX1 = gather<V> (e.dc, first, &DcStage::x1);
    V dcY1 = gather<V> (e.dc, first, &DcStage::y1);
    const V dcCoef = gather<V> (e.dc, first, &DcStage::coef);
    const std::uint8_t dcMode = e.dc[first].mode;
    PoleLanes<V> clip (e.clipHighCut, first);
    const bool delayed = e.config.wetDelay > 0;
    V delay = ofChannels<V> (e.wetDelayState[first], e.wetDelayState[1]);
    OutputLanes<V> output (e, first);

    for (int j = 0; j < len; ++j)
    {
        const auto& c = src.at (j);
        const V shaped = copySign (atMostOne (loadLanes<V> (curve + j * w)), loadLanes<V> (args + j * w));
        V s;
        if constexpr (Variant == 2)
            s = shaped * loadLanes<V> (factors + j * w);
        else if constexpr (Variant == 3)
            s = loadLanes<V> (factors + j * w) * shaped;
        else
            s = Unit ? shaped : level * shaped;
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
        const V compensated = Unit ? v : narrow<Sample> (v * lift<V> (c.driveComp));
        V wet = narrow<Sample> (clip.tick (compensated, lift<V> (c.clipHighCut.b0), lift<V> (c.clipHighCut.b1),
                                           lift<V> (c.clipHighCut.a1), fl.clipBypassed));
        if (delayed)
        {
            const V previous = delay;
            delay = wet;
            wet = previous;
        }
        if constexpr (Fused)
        {
            const V x = readFrame<V> (io, first, start + j);
            writeFrame<V> (io, first, start + j, output.template run<Sample> (e, x, wet, c, fl));
        }
        else
            storeLanes (wet, wetOut + j * w);
    }

    scatter (dcX1, e.dc, first, &DcStage::x1);
    scatter (dcY1, e.dc, first, &DcStage::y1);
    clip.save (e.clipHighCut, first);
    if constexpr (w == 1)
        e.wetDelayState[first] = delay;
    else
    {
        e.wetDelayState[0] = lane (delay, 0);
        e.wetDelayState[1] = lane (delay, 1);
    }
    if constexpr (Fused)
        output.save (e, first);
}

// Calls f with the variant as a constant, and as a second constant whether the stage's gain and
// level and the drive compensation are all 1 over the stretch.
template <typename F> inline void withStage (const ClipperStage& stage, const Flags& fl, F&& f)
{
    withVariant (stage.variant,
                 [&] (auto variant)
                 {
                     if (unitStage (stage) && fl.unitComp)
                         f (variant, std::true_type{});
                     else
                         f (variant, std::false_type{});
                 });
}

// One stretch through lanes that start at channel `first`, channels not linked.
template <typename V, typename Sample, typename Source, typename Tap>
void runSeparate (ClipperEngine& e, Sample* const* io, int first, int start, int len, const Source& src,
                  const Flags& fl, Tap& tap)
{
    constexpr int w = Traits<V>::width;
    alignas (16) double args[2 * restCapacity];
    alignas (16) double factors[2 * restCapacity];
    alignas (16) double curve[2 * restCapacity];
    withStage (e.clipper, fl,
               [&] (auto variant, auto unit)
               {
                   constexpr int vr = decltype (variant)::value;
                   constexpr bool u = decltype (unit)::value;
                   prePass<vr, u, V, Sample> (e, io, first, start, len, src, fl, args, factors, tap);
                   curvePass (e.clipper.curve, args, curve, len * w);
                   postPass<vr, u, true, V, Sample> (e, io, first, start, len, src, fl, args, factors, curve, nullptr);
               });
}

// Linked channels: one wet path on the mean of the inputs with channel 0's states, then each
// channel's output stage on its own input.
template <typename Sample, typename Source0, typename Source1>
void runLinked (ClipperEngine& e, Sample* const* io, int n, int start, int len, const Source0& src0, const Flags& fl0,
                const Source1& src1, const Flags& fl1)
{
    alignas (16) double mean[restCapacity];
    alignas (16) double args[restCapacity];
    alignas (16) double factors[restCapacity];
    alignas (16) double curve[restCapacity];
    alignas (16) double wet[restCapacity];
    for (int j = 0; j < len; ++j)
    {
        double sum = 0.0;
        for (int c = 0; c < n; ++c)
            sum += static_cast<double> (io[c][start + j]);
        mean[j] = sum / n;
    }
    const double* const meanChannel[1] = {mean};
    NoTap none;
    withStage (e.clipper, fl0,
               [&] (auto variant, auto unit)
               {
                   constexpr int vr = decltype (variant)::value;
                   constexpr bool u = decltype (unit)::value;
                   prePass<vr, u, double, Sample> (e, meanChannel, 0, 0, len, src0, fl0, args, factors, none);
                   curvePass (e.clipper.curve, args, curve, len);
                   postPass<vr, u, false, double, Sample> (e, io, 0, start, len, src0, fl0, args, factors, curve, wet);
               });
    for (int ch = 0; ch < n; ++ch)
    {
        OutputLanes<double> output (e, ch);
        const Flags& fl = ch == 0 ? fl0 : fl1;
        for (int j = 0; j < len; ++j)
        {
            const double x = static_cast<double> (io[ch][start + j]);
            const double y = ch == 0 ? output.run<Sample> (e, x, wet[j], src0.at (j), fl)
                                     : output.run<Sample> (e, x, wet[j], src1.at (j), fl);
            io[ch][start + j] = static_cast<Sample> (y);
        }
        output.save (e, ch);
    }
}

inline bool shelfIdle (const HighShelf& s)
{
    auto positiveZero = [] (double v) { return v == 0.0 && !std::signbit (v); };
    return s.b0 == 1.0 && s.b1 == 0.0 && s.b2 == 0.0 && s.a1 == 0.0 && s.a2 == 0.0 && positiveZero (s.s1) &&
           positiveZero (s.s2);
}

inline Flags restFlags (const ClipperEngine& e, int ch)
{
    return {e.lowCut[ch].bypassed, e.clipHighCut[ch].bypassed, e.outHighCut[ch].bypassed, shelfIdle (e.shelf[ch]),
            e.driveComp == 1.0};
}

// Without a meter.
struct NoMeter
{
    NoTap none;
    template <typename Sample> void run (Sample* const*, int, int, int) {}
    NoTap& tap() { return none; }
};

// With the meter's follower: inside the pre-pass where that sees every channel, else over the
// stretch on its own before the engine writes it.
struct Metered
{
    MeterTap state;
    template <typename Sample> void run (Sample* const* io, int n, int start, int len)
    {
        state.follower.run (io, n, start, len);
    }
    MeterTap& tap() { return state; }
};

template <typename Sample, typename Pair, typename Meter>
void renderRest (ClipperEngine& e, Sample* const* io, int n, int start, int len, Meter& meter)
{
    const bool linked = e.config.stereoLinked && n > 1;
    const FrameValues v0 = e.restValues (0);
    const Flags fl0 = restFlags (e, 0);
    NoTap none;
    if (linked)
    {
        meter.run (io, n, start, len);
        const FixedSource<double> s0{laneCoefs<double> (v0, v0)};
        const FrameValues v1 = e.restValues (1);
        const FixedSource<double> s1{laneCoefs<double> (v1, v1)};
        runLinked<Sample> (e, io, n, start, len, s0, fl0, s1, restFlags (e, 1));
        return;
    }
    if (n == 2)
    {
        const FrameValues v1 = e.restValues (1);
        const Flags fl1 = restFlags (e, 1);
        const bool pairable = fl0.lowBypassed == fl1.lowBypassed && fl0.clipBypassed == fl1.clipBypassed &&
                              fl0.outBypassed == fl1.outBypassed && e.dc[0].mode == e.dc[1].mode;
        if (pairable)
        {
            const Flags fl{fl0.lowBypassed, fl0.clipBypassed, fl0.outBypassed, fl0.shelfIdle && fl1.shelfIdle,
                           fl0.unitComp && fl1.unitComp};
            auto& tap = meter.tap();
            runSeparate<Pair, Sample> (e, io, 0, start, len, FixedSource<Pair>{laneCoefs<Pair> (v0, v1)}, fl, tap);
            return;
        }
        meter.run (io, n, start, len);
        runSeparate<double, Sample> (e, io, 0, start, len, FixedSource<double>{laneCoefs<double> (v0, v0)}, fl0, none);
        runSeparate<double, Sample> (e, io, 1, start, len, FixedSource<double>{laneCoefs<double> (v1, v1)}, fl1, none);
        return;
    }
    auto& tap = meter.tap();
    runSeparate<double, Sample> (e, io, 0, start, len, FixedSource<double>{laneCoefs<double> (v0, v0)}, fl0, tap);
}

// A channel whose filters the ramps do not re-design (beyond numChannels) keeps its own designs.
inline void ownDesigns (const ClipperEngine& e, int ch, const FrameValues* from, FrameValues* to, int len)
{
    const FrameValues own = e.restValues (ch);
    for (int j = 0; j < len; ++j)
    {
        to[j] = from[j];
        to[j].lowCut = own.lowCut;
        to[j].clipHighCut = own.clipHighCut;
        to[j].outHighCut = own.outHighCut;
        to[j].shelf = own.shelf;
    }
}

template <typename Sample, typename Pair, typename Meter>
void renderMoving (ClipperEngine& e, Sample* const* io, int n, int start, int len, const FrameValues* frames,
                   Meter& meter)
{
    const bool linked = e.config.stereoLinked && n > 1;
    const ChunkSource<double> s0{frames};
    const Flags fl0 = flagsOf (frames[0]);
    NoTap none;
    if (n == 1)
    {
        auto& tap = meter.tap();
        runSeparate<double, Sample> (e, io, 0, start, len, s0, fl0, tap);
        return;
    }
    FrameValues second[RampChunk::capacity];
    const FrameValues* frames1 = frames;
    if (e.numChannels < 2)
    {
        ownDesigns (e, 1, frames, second, len);
        frames1 = second;
    }
    const ChunkSource<double> s1{frames1};
    const Flags fl1 = flagsOf (frames1[0]);
    if (linked)
    {
        meter.run (io, n, start, len);
        runLinked<Sample> (e, io, n, start, len, s0, fl0, s1, fl1);
        return;
    }
    if (frames1 == frames && e.dc[0].mode == e.dc[1].mode)
    {
        auto& tap = meter.tap();
        runSeparate<Pair, Sample> (e, io, 0, start, len, ChunkSource<Pair>{frames}, fl0, tap);
        return;
    }
    meter.run (io, n, start, len);
    runSeparate<double, Sample> (e, io, 0, start, len, s0, fl0, none);
    runSeparate<double, Sample> (e, io, 1, start, len, s1, fl1, none);
}

// Runs the engine over a block in place: n channels (1 or 2), numSamples samples (both >= 1),
// and the meter's follower over the input as the engine reads it.
template <typename Sample, typename Pair, typename Meter>
void renderBlock (ClipperEngine& e, Sample* const* io, int n, int numSamples, Meter& meter)
{
    int k = 0;
    while (k < numSamples)
    {
        if (!e.rampsMoving())
        {
            const int len = numSamples - k < restCapacity ? numSamples - k : restCapacity;
            renderRest<Sample, Pair> (e, io, n, k, len, meter);
            k += len;
            continue;
        }
        RampChunk chunk;
        const int len = e.advanceRampsOver (chunk, numSamples - k);
        // A filter that switches its bypass inside the chunk splits it.
        for (int a = 0; a < len;)
        {
            int b = a + 1;
            while (b < len && sameBranches (chunk.frames[b], chunk.frames[a]))
                ++b;
            renderMoving<Sample, Pair> (e, io, n, k + a, b - a, chunk.frames + a, meter);
            a = b;
        }
        k += len;
    }
}

template <typename Sample, typename Pair> void renderBlock (ClipperEngine& e, Sample* const* io, int n, int numSamples)
{
    NoMeter none;
    renderBlock<Sample, Pair> (e, io, n, numSamples, none);
}

// The same, with the heat meter's analysis of the block's input.
template <typename Sample, typename Pair>
void renderBlock (ClipperEngine& e, Sample* const* io, int n, int numSamples, HeatMeter& meter, float inputGainDb,
                  float driveDb)
{
    Metered metered{{meter.begin (n, inputGainDb, driveDb)}};
    renderBlock<Sample, Pair> (e, io, n, numSamples, metered);
    metered.state.follower.finish();
}
} // namespace hvn::dsp::block
