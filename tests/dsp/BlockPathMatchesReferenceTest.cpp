// The block path (passes, lanes, ramp chunks, the meter's local follower) against the engine
// and meter as first written, over long passages: every output sample and every meter value
// must be the same to the bit.
#include "engine/dsp/BlockRenderer.h"
#include "engine/dsp/EngineBlock.h"
#include "engine/dsp/HeatMeter.h"
#include "engine/dsp/ModelTable.h"
#include "tests/dsp/reference/ReferenceClipperEngine.h"
#include "tests/dsp/reference/ReferenceHeatMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace hvn::dsp
{
namespace
{
// Native leaves the choice of lanes to processEngineBlock, while portable forces PortablePair, so
// a machine with SSE2 checks both.
enum class Lanes
{
    native,
    portable
};

// What the processor does around the engine for one block, for either engine and meter.
template <typename Engine, typename Meter> struct Chain
{
    Engine engine;
    Meter meter;
    // While set, the next process call snaps to that block's values instead of gliding to them.
    bool resetPending = true;

    void prepare (const ModelConfig& config, double fs, int channels, const ParamSnapshot& s)
    {
        // The configuration goes in before the rate and the channel count. The snap at the end of
        // prepare then puts the ramps on the given values, so the first block begins without a
        // glide.
        loadModel (config);
        meter.prepare (fs);
        engine.prepare (fs, channels);
        engine.setTargets (s);
        engine.snapToTargets();
        resetPending = false;
    }

    void loadModel (const ModelConfig& config)
    {
        engine.config = config;
        engine.applyModelConfig();
        engine.snapToTargets();
    }

    template <typename Sample, typename Render>
    void process (Sample* const* io, int n, int numSamples, const ParamSnapshot& s, Render render)
    {
        engine.setTargets (s);
        if (resetPending)
        {
            resetPending = false;
            engine.setTargets (s);
            engine.snapToTargets();
        }
        // The meter is given the block's requested gain and drive, not the point that the engine's
        // ramps have reached.
        render (engine, meter, io, n, numSamples, static_cast<float> (s.inputGain), static_cast<float> (s.drive));
    }
};

using FastChain = Chain<ClipperEngine, HeatMeter>;
using ReferenceChain = Chain<reference::ReferenceClipperEngine, reference::ReferenceHeatMeter>;

// How many parameters a change redraws: nothing, one picked at random, or all ten. The numeric
// value also goes into the random seed.
enum class Automation
{
    none,
    one,
    all
};

struct Case
{
    std::string name;
    ModelConfig config;
    double fs;
    int channels;       // channels of the blocks
    // May be smaller than the block's channel count, which leaves the second channel outside the
    // ones whose filters the ramps re-design.
    int engineChannels; // channels the engine is prepared for
    Automation automation;
};

// Noise, sweeps, bursts with silence between them, near-silence below the flush level, and a
// few samples that are not finite.
double programme (std::mt19937& rng, int k, int c, double fs)
{
    std::uniform_real_distribution<double> uni (-1.0, 1.0);
    const double t = k / fs;
    // Sections of 5000 samples repeat every 30000; sample 12345 is in section 2. As k counts from
    // the start of the run, a section carries on across blocks of any size.
    switch ((k / 5000) % 6)
    {
    case 0:
        return 0.9 * uni (rng);
    case 1:
        // The channel number shifts the phase by one radian, so the two channels never carry the
        // same sweep.
        return 0.8 * std::sin (2.0 * 3.141592653589793 * 20.0 * t * std::exp (3.0 * std::fmod (t, 2.0)) + c);
    case 2:
        // Stretches of 700 samples alternate between noise well above full scale and exact zero,
        // which lets the filter states decay after a loud input.
        return (k / 700) % 2 == 0 ? 3.0 * uni (rng) : 0.0;
    case 3:
        return 0.0;
    case 4:
        return 1e-33 * uni (rng);
    default:
        // The first hit is sample 25012, twelve samples into this section. One channel gets a NaN
        // and the other an infinity, and the ordinary signal after it shows whether both engines
        // recover alike.
        if (k % 4999 == 17)
            return c == 0 ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
        return 0.3 * uni (rng) + 0.5 * std::sin (0.01 * k);
    }
}

// Takes the present values by copy and returns them with one or all redrawn; a parameter that is
// not picked keeps its value.
ParamSnapshot randomValues (std::mt19937& rng, ParamSnapshot s, bool all)
{
    // Wide ranges, clamps and limits included; the shelf now and then at exactly 0 dB.
    struct Range
    {
        double ParamSnapshot::*value;
        double low, span;
    };
    // Each row is the lowest value and the width of the range, not its top: mix runs from -10 to
    // 110, and symmetry from -130 to 130.
    static const Range ranges[] = {
        {&ParamSnapshot::inputGain, -24.0, 48.0},     {&ParamSnapshot::drive, 0.0, 60.0},
        {&ParamSnapshot::tone, 5.0, 600.0},           {&ParamSnapshot::symmetry, -130.0, 260.0},
        {&ParamSnapshot::clipFilter, 500.0, 25000.0}, {&ParamSnapshot::mix, -10.0, 120.0},
        {&ParamSnapshot::lpFilter, 500.0, 25000.0},   {&ParamSnapshot::shelfFreq, 100.0, 15000.0},
        {&ParamSnapshot::shelfGain, -12.0, 24.0},     {&ParamSnapshot::outputGain, -24.0, 30.0}};
    std::uniform_real_distribution<double> u (0.0, 1.0);
    auto pick = [&] (const Range& r)
    {
        s.*r.value = r.low + r.span * u (rng);
        // An even draw would hardly ever give exactly 0 dB, so a fifth of the shelf gain's draws
        // are set to it.
        if (r.value == &ParamSnapshot::shelfGain && u (rng) < 0.2)
            s.shelfGain = 0.0;
    };
    // The modulo keeps the index within the ten rows even if rounding in the distribution yields
    // 1.0: index 10 becomes 0.
    if (all)
        for (const auto& r : ranges)
            pick (r);
    else
        pick (ranges[static_cast<std::size_t> (u (rng) * 10.0) % 10]);
    return s;
}

template <typename Sample> bool sameBits (Sample a, Sample b)
{
    // Comparing bytes tells -0 from +0, which == does not, and lets a NaN match a NaN with the
    // same bits, which == would refuse.
    return std::memcmp (&a, &b, sizeof (Sample)) == 0;
}

template <typename Sample> void expectSameAsReference (const Case& c, Lanes lanes, int totalSamples)
{
    SCOPED_TRACE (c.name + (std::is_same_v<Sample, float> ? " float" : " double") +
                  (lanes == Lanes::native ? " native lanes" : " portable lanes") + " at " + std::to_string (c.fs));
    // The seed leaves out lanes and sample type, so a case meets the same blocks and values in
    // each of its runs. At 48 kHz with all parameters automated it is 48014.
    std::mt19937 rng (static_cast<unsigned> (c.fs) + static_cast<unsigned> (c.automation) * 7u);
    ParamSnapshot s;
    // Without automation these values hold for the whole run, so the shelf is given some gain to
    // work with.
    s.drive = 18.0;
    s.shelfGain = 3.0;

    FastChain fast;
    ReferenceChain ref;
    fast.prepare (c.config, c.fs, c.engineChannels, s);
    ref.prepare (c.config, c.fs, c.engineChannels, s);

    // The block path reads the meter's input as it goes; the reference analyses it first.
    auto renderFast = [lanes] (ClipperEngine& e, HeatMeter& m, Sample* const* io, int n, int len, float in, float drive)
    {
        if (lanes == Lanes::native)
            processEngineBlock (e, io, n, len, m, in, drive);
        else
            block::renderBlock<Sample, lanes::PortablePair> (e, io, n, len, m, in, drive);
    };
    auto renderRef = [] (reference::ReferenceClipperEngine& e, reference::ReferenceHeatMeter& m, Sample* const* io,
                         int n, int len, float in, float drive)
    {
        // The engine writes over its input, so the meter has to read the block first.
        m.analyse (io, n, len, in, drive);
        reference::processReferenceBlock (e, io, n, len);
    };

    // The sizes cluster around 32, the capacity of a ramp chunk, and 128, the longest stretch,
    // with a neighbour on each side, so that blocks end just before, on and just after those
    // edges.
    const int sizes[] = {1, 2, 3, 7, 31, 32, 33, 64, 100, 127, 128, 129, 255, 256, 512, 1000, 4096};
    // Draws from 0 to 33: the lower 17 pick a listed size, the upper 17 ask for any length up to
    // 4096, so each kind comes up about half the time.
    std::uniform_int_distribution<int> sizePick (0, 2 * static_cast<int> (std::size (sizes)) - 1);
    std::uniform_int_distribution<int> anySize (1, 4096);
    std::uniform_real_distribution<double> chance (0.0, 1.0);
    std::vector<Sample> a[2], b[2];
    int pos = 0;
    // The last block is not cut short, so a run covers at least totalSamples. The round number
    // schedules the bypassed blocks and the configuration changes.
    for (int round = 0; pos < totalSamples; ++round)
    {
        const int p = sizePick (rng);
        const int len = p < static_cast<int> (std::size (sizes)) ? sizes[p] : anySize (rng);
        // Both channels are filled even for a mono case, and each sample is drawn once and stored
        // twice, so the two chains start from identical data in separate buffers.
        for (int ch = 0; ch < 2; ++ch)
        {
            a[ch].resize (static_cast<std::size_t> (len));
            b[ch].resize (static_cast<std::size_t> (len));
            for (int k = 0; k < len; ++k)
                a[ch][static_cast<std::size_t> (k)] = b[ch][static_cast<std::size_t> (k)] =
                    static_cast<Sample> (programme (rng, pos + k, ch, c.fs));
        }
        Sample* fastIo[2] = {a[0].data(), a[1].data()};
        Sample* refIo[2] = {b[0].data(), b[1].data()};

        // A change applies from this block on and stays, so later blocks go on with a glide that
        // one block was too short to finish.
        if (c.automation != Automation::none && chance (rng) < 0.3)
            s = randomValues (rng, s, c.automation == Automation::all);
        // Rounds 36, 73, 110 and so on. Neither buffer is touched, so only the meter comparison
        // below has something to find; new parameter values wait for the next rendered block.
        if (round % 37 == 36)
        {
            // A bypassed block: the meter falls, the engines stay as they are.
            fast.meter.decay (len);
            ref.meter.decay (len);
        }
        else
        {
            // Rounds 28, 57, 86 and so on, unless the round is a bypassed one.
            if (round % 29 == 28)
            {
                // Rounds 28, 57, 86 and 115 use rows 0, 1, 2 and 3. Only three fields come from
                // the row; the rest stay as the case set them.
                const ModelConfig& next = modelTable[static_cast<std::size_t> (round / 29) % 4].config;
                ModelConfig changed = c.config;
                changed.curve = next.curve;
                changed.clipVariant = next.clipVariant;
                changed.symmetryScale = next.symmetryScale;
                // Every other change, at rounds 28, 86 and 144, is a full model load: it snaps at
                // once and again at the block's own targets through resetPending.
                if (round % 58 == 28)
                {
                    fast.loadModel (changed);
                    ref.loadModel (changed);
                    fast.resetPending = ref.resetPending = true;
                }
                else
                {
                    // A caller of the engine may apply a configuration without snapping: gains
                    // that depend on it wait for the next ramp step.
                    changed.mixLaw = static_cast<std::uint8_t> ((round / 58) % 5);
                    // Round 57 gives law 0 and mode 0, round 115 gives 1 and 1. They hold until
                    // the next change, which starts again from the case's own configuration.
                    changed.driveCompMode = static_cast<std::uint8_t> ((round / 58) % 3);
                    fast.engine.config = changed;
                    fast.engine.applyModelConfig();
                    ref.engine.config = changed;
                    ref.engine.applyModelConfig();
                }
            }
            fast.process (fastIo, c.channels, len, s, renderFast);
            ref.process (refIo, c.channels, len, s, renderRef);
        }

        // A failed assertion leaves the function at the first differing sample. Filter states
        // carry a difference onwards, so later mismatches would say nothing new.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int k = 0; k < len; ++k)
                ASSERT_TRUE (sameBits (a[ch][static_cast<std::size_t> (k)], b[ch][static_cast<std::size_t> (k)]))
                    << "channel " << ch << " sample " << pos + k << " (block of " << len
                    << "): " << a[ch][static_cast<std::size_t> (k)] << " vs " << b[ch][static_cast<std::size_t> (k)];
        ASSERT_EQ (fast.meter.level, ref.meter.level) << "after sample " << pos + len;
        ASSERT_TRUE (sameBits (fast.meter.power, ref.meter.power)) << "after sample " << pos + len;
        pos += len;
    }
}

std::vector<Case> modelCases()
{
    std::vector<Case> cases;
    // Fifteen cases for each row: five rates times three kinds of automation.
    for (const auto& row : modelTable)
        for (const double fs : {44100.0, 48000.0, 88200.0, 96000.0, 192000.0})
            for (const Automation a : {Automation::none, Automation::one, Automation::all})
                cases.push_back ({row.id, row.config, fs, 2, 2, a});
    return cases;
}

// Settings outside the model rows reach the other branches of every stage.
std::vector<Case> branchCases()
{
    std::vector<Case> cases;
    // Each edit starts from a default configuration, and all ten parameters are automated so that
    // the ramps move through the edited branch.
    auto add = [&] (const char* name, auto edit, int channels = 2, int engineChannels = 2)
    {
        ModelConfig c;
        edit (c);
        cases.push_back ({name, c, 48000.0, channels, engineChannels, Automation::all});
    };
    add (
        "mono", [] (ModelConfig&) {}, 1, 1);
    // Channel 1 keeps its own filter designs while the ramps move, so the two channels read
    // different frames and cannot share a pair.
    add (
        "stereo block, mono engine", [] (ModelConfig&) {}, 2, 1);
    add ("linked", [] (ModelConfig& c) { c.stereoLinked = true; });
    add (
        "linked, mono engine", [] (ModelConfig& c) { c.stereoLinked = true; }, 2, 1);
    add ("wet delay, DC blocker",
         [] (ModelConfig& c)
         {
             c.wetDelay = 1;
             c.dcMode = 2;
         });
    add ("no DC step, dry after drive, matched poles",
         [] (ModelConfig& c)
         {
             c.dcMode = 0;
             c.dryMode = 2;
             c.onePoleDesign = 2;
             c.lowCutMatchedGain = true;
         });
    // Both limits lie inside the drawn ranges, 9000 within 500 to 25500 and 80 within 5 to 605, so
    // automation gives values on either side of them.
    add ("bypass at limits",
         [] (ModelConfig& c)
         {
             c.bypassAtLimits = true;
             c.highCutLimitHz = 9000.0;
             c.lowCutLimitHz = 80.0;
             c.onePoleDesign = 1;
         });
    add ("matched shelf, compensation",
         [] (ModelConfig& c)
         {
             c.shelfDesign = 1;
             c.shelfPlacement = 0;
             c.driveCompMode = 1;
             c.mixLaw = 1;
             c.dryMode = 0;
         });
    add ("biquad shelf kept cut",
         [] (ModelConfig& c)
         {
             c.shelfDesign = 2;
             c.shelfPlacement = 1;
             c.shelfKeepCut = true;
             c.driveCompMode = 2;
             c.mixLaw = 2;
         });
    // Codes without a case of their own have to take the same fallback in both engines; curve 9,
    // for one, ends at the hyperbolic tangent.
    add ("unknown codes",
         [] (ModelConfig& c)
         {
             c.curve = 9;
             c.clipVariant = 7;
             c.dcMode = 5;
             c.driveCompMode = 4;
             c.mixLaw = 3;
             c.shelfDesign = 7;
         });
    // Twenty cases, five curves by four variants. Level, gain and scale are all different from 1,
    // so leaving one of them out would change the output.
    for (std::uint8_t curve = 2; curve <= 6; ++curve)
        for (std::uint8_t variant = 0; variant <= 3; ++variant)
        {
            ModelConfig c;
            c.curve = curve;
            c.clipVariant = variant;
            c.clipLevel = 0.7;
            c.clipGain = 1.3;
            c.symmetryScale = 0.9;
            c.symmetryPositive = variant % 2 == 0;
            c.mixLaw = 4;
            cases.push_back ({"curve " + std::to_string (curve) + " variant " + std::to_string (variant), c, 44100.0, 2,
                              2, Automation::one});
        }
    return cases;
}

template <typename Sample> void runAll (const std::vector<Case>& cases, int seconds)
{
    for (const auto& c : cases)
        for (const Lanes lanes : {Lanes::native, Lanes::portable})
        {
            expectSameAsReference<Sample> (c, lanes, static_cast<int> (c.fs * seconds));
            // An assertion in the helper only returns from the helper, so the loop has to stop
            // itself.
            if (::testing::Test::HasFatalFailure())
                return;
        }
}
} // namespace

TEST (BlockPath, EveryModelRateAndAutomationMatchesTheReferenceInDouble)
{
    runAll<double> (modelCases(), 1);
}

TEST (BlockPath, EveryModelRateAndAutomationMatchesTheReferenceInFloat)
{
    runAll<float> (modelCases(), 1);
}

TEST (BlockPath, EveryBranchMatchesTheReference)
{
    // Blocks average about 1220 samples, so two seconds take some 70 to 80 rounds, enough to reach
    // both kinds of configuration change.
    runAll<double> (branchCases(), 2);
    runAll<float> (branchCases(), 2);
}

TEST (BlockPath, EngineNeverPreparedMatchesTheReference)
{
    // Single-step ramps: every new value is taken at once and no chunk ever moves.
    ClipperEngine fast;
    reference::ReferenceClipperEngine ref;
    std::mt19937 rng (3);
    ParamSnapshot s;
    std::vector<double> a (300), b (300);
    for (int round = 0; round < 40; ++round)
    {
        s = randomValues (rng, s, round % 2 == 0);
        fast.setTargets (s);
        ref.setTargets (s);
        // The position runs on across rounds to 12000 samples, which covers the noise, the sweep
        // and part of the bursts.
        for (std::size_t k = 0; k < a.size(); ++k)
            a[k] = b[k] = programme (rng, static_cast<int> (k) + round * 300, 0, 44100.0);
        double* fa[1] = {a.data()};
        double* fb[1] = {b.data()};
        // This call takes no meter, so only the samples are compared here.
        processEngineBlock (fast, fa, 1, 300);
        reference::processReferenceBlock (ref, fb, 1, 300);
        for (std::size_t k = 0; k < a.size(); ++k)
            ASSERT_TRUE (sameBits (a[k], b[k])) << round << " " << k;
    }
}
} // namespace hvn::dsp
