/*
 * Turns parameter targets into the gains, clip-stage values and filter designs that the audio
 * passes read, and smooths changes with ramps. prepare sets the rate and puts the ramps on their
 * targets; setTargets then starts moves, which are advanced one sample at a time by advanceRamps
 * or a chunk at a time by advanceRampsOver, and both must leave the engine in the same state. At
 * rest the values sit in members and in the per-channel filter records, and in motion a chunk
 * carries one set per sample. The filter records also hold signal history, which a redesign leaves
 * alone and reset clears.
 */
#include "engine/dsp/ClipperEngine.h"

#include "engine/dsp/MixLaw.h"

#include <cmath>
#include <initializer_list>

namespace hvn::dsp
{
namespace
{
double decibelsToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}
} // namespace

// The gain that offsets the drive. For a drive of 4, mode 1 gives 0.25, and mode 2 with an
// exponent of 0.5 also halves to 0.5. A mode outside 0 to 2 keeps the value already in force,
// which is why callers pass it in.
double ClipperEngine::compensation (double drive, double previous) const
{
    switch (config.driveCompMode)
    {
    case 0:
        return 1.0;
    case 1:
        return 1.0 / drive;
    case 2:
        return std::pow (drive, -config.driveCompExponent);
    default:
        return previous;
    }
}

void ClipperEngine::setSymmetry (double percent)
{
    // A NaN passes through the clamp.
    double m = -100.0 > percent ? -100.0 : percent;
    m = 100.0 < m ? 100.0 : m;
    // From percent to -1..1: 250 is clamped to 100 and gives 1.0, while -30 gives -0.3.
    clipper.symmetry = m * 0.01;
    // The stage derives its other values here, so a caller may read them, dcOffset included, only
    // after this call.
    clipper.update();
}

double ClipperEngine::clampFrequency (double hz) const
{
    double hi = sampleRate * config.maxCutoffRatio;
    // A floor of 1 Hz keeps the upper limit from falling below the lower one when the rate or
    // ratio is small.
    hi = hi > 1.0 ? hi : 1.0;
    return hz > hi ? hi : (hz < 1.0 ? 1.0 : hz);
}

void ClipperEngine::prepare (double newSampleRate, int channels)
{
    // A rate that is not a positive finite number counts as 44100 Hz.
    sampleRate = (newSampleRate > 0.0 && std::isfinite (newSampleRate)) ? newSampleRate : 44100.0;
    numChannels = channels < 1 ? 1 : (channels > 2 ? 2 : channels);

    // Both channels are set up even for a mono engine. The rate goes in before each update because
    // the designs are computed from it.
    for (int ch = 0; ch < 2; ++ch)
    {
        for (OnePole* f : {&lowCut[ch], &clipHighCut[ch], &outHighCut[ch]})
        {
            f->sampleRate = sampleRate;
            f->x1 = f->y1 = 0.0;
        }
        lowCut[ch].updateLowCut();
        clipHighCut[ch].updateHighCut();
        outHighCut[ch].updateHighCut();

        shelf[ch].sampleRate = sampleRate;
        shelf[ch].s1 = shelf[ch].s2 = 0.0;
        shelf[ch].update();

        dc[ch].sampleRate = sampleRate;
        dc[ch].coef = dcBlockerCoef (dc[ch].cutoffHz, dc[ch].sampleRate);
        dc[ch].x1 = dc[ch].y1 = 0.0;
    }

    const double linearValues[] = {targets.inputGain, targets.drive,    targets.outputGain,
                                   targets.shelfGain, targets.symmetry, targets.mix};
    const std::int32_t steps = rampSteps (sampleRate, rampSeconds);
    // The index i serves both arrays, so linearValues must list its entries in the order of the
    // ramp indices from rampInputGain to rampMix.
    for (int i = rampInputGain; i <= rampMix; ++i)
    {
        ParamRamp& ramp = ramps[i];
        ramp.current = ramp.target = linearValues[i];
        ramp.step = 0.0;
        ramp.countdown = 0;
        ramp.steps = steps;
    }
    // The frequency ramps move in the logarithm of the frequency, as the exp in applyRampValues
    // shows: halfway from 100 to 10000 Hz the filter stands at 1000 Hz. clampFrequency reads
    // sampleRate, so that must be set by now.
    setupRamp (ramps[rampTone], sampleRate, rampSeconds, clampFrequency (targets.tone));
    setupRamp (ramps[rampClipFilter], sampleRate, rampSeconds, clampFrequency (targets.clipFilter));
    setupRamp (ramps[rampLpFilter], sampleRate, rampSeconds, clampFrequency (targets.lpFilter));
    setupRamp (ramps[rampShelfFreq], sampleRate, rampSeconds, clampFrequency (targets.shelfFreq));

    // The model's settings go in first, so that the snap computes the gains and designs with them.
    // The reset is what clears the wet delay, which nothing above touches.
    applyModelConfig();
    snapToTargets();
    reset();
}

void ClipperEngine::setTargets (const ParamSnapshot& snapshot)
{
    targets = snapshot;
    bool immediate = false;
    // The |= evaluates its right side each time; a short-circuiting || would skip the remaining
    // retarget calls once one had returned true.
    immediate |= retarget (ramps[rampInputGain], snapshot.inputGain);
    immediate |= retarget (ramps[rampDrive], snapshot.drive);
    immediate |= retarget (ramps[rampOutputGain], snapshot.outputGain);
    immediate |= retarget (ramps[rampShelfGain], snapshot.shelfGain);
    immediate |= retarget (ramps[rampSymmetry], snapshot.symmetry);
    immediate |= retarget (ramps[rampMix], snapshot.mix);
    auto logOf = [this] (int slot, double hz)
    { return frequencyLogs[slot].of (clampFrequency (hz), [] (double v) { return std::log (v); }); };
    // The clamp comes before the logarithm, so a request of zero or below becomes 1 Hz, whose
    // logarithm is 0.
    immediate |= retarget (ramps[rampTone], logOf (0, snapshot.tone));
    immediate |= retarget (ramps[rampClipFilter], logOf (1, snapshot.clipFilter));
    immediate |= retarget (ramps[rampLpFilter], logOf (2, snapshot.lpFilter));
    immediate |= retarget (ramps[rampShelfFreq], logOf (3, snapshot.shelfFreq));
    // A value taken at once (single-step ramps, an engine never prepared) has to reach the
    // gains and filter designs now: no ramp is moving that would recompute them.
    if (immediate)
        applyRampValues();
}

void ClipperEngine::advanceRamps()
{
    for (auto& ramp : ramps)
    {
        if (ramp.countdown > 0)
        {
            // Repeated additions gather rounding errors, so the last step assigns the target
            // itself.
            ramp.current += ramp.step;
            ramp.countdown -= 1;
            if (ramp.countdown == 0)
                ramp.current = ramp.target;
        }
    }
    applyRampValues();
}

void ClipperEngine::snapToTargets()
{
    for (auto& ramp : ramps)
    {
        ramp.current = ramp.target;
        ramp.countdown = 0;
        ramp.step = 0.0;
    }
    applyRampValues();
}

// Recomputes everything that depends on the ramps from their current values, whether or not a ramp
// has moved.
void ClipperEngine::applyRampValues()
{
    derivedStale = false;
    const double toneHz = std::exp (ramps[rampTone].current);
    const double clipFilterHz = std::exp (ramps[rampClipFilter].current);
    const double lpFilterHz = std::exp (ramps[rampLpFilter].current);
    const double shelfHz = std::exp (ramps[rampShelfFreq].current);

    inputGainLin = decibelsToGain (ramps[rampInputGain].current);
    driveLin = decibelsToGain (ramps[rampDrive].current);
    outputGainLin = decibelsToGain (ramps[rampOutputGain].current);

    // Needs the drive just computed; its own old value is passed for the modes that keep it.
    driveComp = compensation (driveLin, driveComp);

    const MixGains gains = mixLaw (config.mixLaw, ramps[rampMix].current / 100.0);
    dryGain = gains.dry;
    wetGain = gains.wet;

    // Has to precede the copy of dcOffset below, or the engine would hold the offset of the
    // previous symmetry.
    setSymmetry (ramps[rampSymmetry].current);

    dcOffset = clipper.dcOffset;

    const double shelfDb = ramps[rampShelfGain].current;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        lowCut[ch].cutoffHz = toneHz;
        lowCut[ch].updateLowCut();
        clipHighCut[ch].cutoffHz = clipFilterHz;
        clipHighCut[ch].updateHighCut();
        outHighCut[ch].cutoffHz = lpFilterHz;
        outHighCut[ch].updateHighCut();
        shelf[ch].freqHz = shelfHz;
        shelf[ch].gainDb = shelfDb;
        shelf[ch].update();
    }
}

FrameValues ClipperEngine::restValues (int ch) const
{
    FrameValues f;
// The macro lists pair each frame field with the member it comes from. Gains and clip values are
// the same for both channels; the filter designs come from the records of channel ch.
#define HVN_VALUE_AT_REST(value, member) f.value = member;
#define HVN_DESIGN_AT_REST(filter, Design) f.filter = designOf (filter[ch]);
    HVN_FRAME_GAINS (HVN_VALUE_AT_REST)
    HVN_FRAME_CLIP_VALUES (HVN_VALUE_AT_REST)
    HVN_FRAME_FILTERS (HVN_DESIGN_AT_REST)
#undef HVN_VALUE_AT_REST
#undef HVN_DESIGN_AT_REST
    return f;
}

// Fills one frame per sample and returns how many it filled: at most length, the chunk's capacity
// and the longest countdown. With room to spare and countdowns of 10 and 3, it returns 10. With no
// ramp moving it returns 0 and leaves derivedStale set.
int ClipperEngine::advanceRampsOver (RampChunk& chunk, int length)
{
    constexpr int capacity = RampChunk::capacity;
    int len = length < capacity ? length : capacity;
    std::int32_t longest = 0;
    for (const auto& ramp : ramps)
        longest = ramp.countdown > longest ? ramp.countdown : longest;
    len = len < longest ? len : static_cast<int> (longest);
    if (len <= 0)
        return 0;

    // Per ramp its value at every sample, and for how many samples it changes (the landing
    // step included). After a model change every value is recomputed once.
    double values[numRamps][capacity];
    int changed[numRamps];
    for (int i = 0; i < numRamps; ++i)
    {
        ParamRamp& ramp = ramps[i];
        changed[i] = ramp.countdown < len ? static_cast<int> (ramp.countdown) : len;
        if (changed[i] == 0)
        {
            for (int j = 0; j < len; ++j)
                values[i][j] = ramp.current;
            // After a model change a resting ramp counts as changed for one sample, so its values
            // are computed for frame 0 and repeated from there.
            changed[i] = derivedStale ? 1 : 0;
            continue;
        }
        for (int j = 0; j < len; ++j)
        {
            if (ramp.countdown > 0)
            {
                // The same additions in the same order as in advanceRamps; start + j * step would
                // round differently.
                ramp.current += ramp.step;
                ramp.countdown -= 1;
                if (ramp.countdown == 0)
                    ramp.current = ramp.target;
            }
            values[i][j] = ramp.current;
        }
    }
    // Cleared only now, since each resting ramp in the loop above reads it.
    derivedStale = false;

    FrameValues* f = chunk.frames;
    // Frames start from the values before the chunk, so a group whose ramps rest needs no work.
    // Channel 0 stands for both channels, whose designs are kept equal.
    const FrameValues base = restValues (0);
    for (int j = 0; j < len; ++j)
        f[j] = base;
    // Each group of values is computed in its own loop for the samples where its ramps change;
    // the samples after they have landed repeat the landing sample's values.
    auto group = [f, len] (int count, auto compute, auto... fields)
    {
        for (int j = 0; j < count; ++j)
            compute (j, f[j]);
        // With len 8 and count 3, frames 0 to 2 are computed and frames 3 to 7 copy frame 2. A
        // count of 0 leaves the base values.
        for (int j = count; j < len && count > 0; ++j)
            ((f[j].*fields = f[count - 1].*fields), ...);
    };
    auto gain = [&values] (int ramp, double FrameValues::*field)
    { return [&values, ramp, field] (int j, FrameValues& v) { v.*field = decibelsToGain (values[ramp][j]); }; };

    group (changed[rampInputGain], gain (rampInputGain, &FrameValues::inputGain), &FrameValues::inputGain);
    group (changed[rampOutputGain], gain (rampOutputGain, &FrameValues::outputGain), &FrameValues::outputGain);
    group (
        changed[rampDrive],
        [&] (int j, FrameValues& v)
        {
            v.drive = decibelsToGain (values[rampDrive][j]);
            // v.driveComp still holds the value from before the chunk, which the keeping modes
            // return unchanged.
            v.driveComp = compensation (v.drive, v.driveComp);
        },
        &FrameValues::drive, &FrameValues::driveComp);
    group (
        changed[rampMix],
        [&] (int j, FrameValues& v)
        {
            const MixGains gains = mixLaw (config.mixLaw, values[rampMix][j] / 100.0);
            v.dry = gains.dry;
            v.wet = gains.wet;
        },
        &FrameValues::dry, &FrameValues::wet);
    // The clip stage's values and the engine's copy of its offset, as the stage holds them; it
    // keeps holding the landing sample's values for the samples after it.
    auto fromStage = [this] (FrameValues& v)
    {
#define HVN_FROM_STAGE(value, member) v.value = member;
        HVN_FRAME_CLIP_VALUES (HVN_FROM_STAGE)
#undef HVN_FROM_STAGE
        v.dcOffset = clipper.dcOffset;
    };
    if (changed[rampSymmetry] > 0)
    {
        for (int j = 0; j < changed[rampSymmetry]; ++j)
        {
            // This moves the real stage, not a copy, so the stage needs no writing back at the
            // end.
            setSymmetry (values[rampSymmetry][j]);
            fromStage (f[j]);
        }
        for (int j = changed[rampSymmetry]; j < len; ++j)
            fromStage (f[j]);
    }

    double hz[capacity];
    auto designPoles = [&] (int ramp, OnePole* records, PoleDesign<double> FrameValues::*design, auto update)
    {
        const int count = changed[ramp];
        if (count == 0)
            return;
        for (int j = 0; j < count; ++j)
            hz[j] = std::exp (values[ramp][j]);
        // A scratch copy that brings along the rate and model settings the design needs.
        OnePole d = records[0];
        group (
            count,
            [&] (int j, FrameValues& v)
            {
                d.cutoffHz = hz[j];
                update (d);
                v.*design = designOf (d);
            },
            design);
        // Only design fields are copied back. Assigning d whole would overwrite channel 1's x1 and
        // y1 with channel 0's history.
        for (int ch = 0; ch < numChannels; ++ch)
        {
            OnePole& r = records[ch];
            r.cutoffHz = d.cutoffHz;
            r.b0 = d.b0;
            r.b1 = d.b1;
            r.a1 = d.a1;
            r.bypassed = d.bypassed;
        }
    };
    designPoles (rampTone, lowCut, &FrameValues::lowCut, [] (OnePole& p) { p.updateLowCut(); });
    designPoles (rampClipFilter, clipHighCut, &FrameValues::clipHighCut, [] (OnePole& p) { p.updateHighCut(); });
    designPoles (rampLpFilter, outHighCut, &FrameValues::outHighCut, [] (OnePole& p) { p.updateHighCut(); });

    // The shelf depends on two ramps and is redesigned until the later one lands. With 5 changed
    // gains and 2 changed frequencies there are 5 designs, the last three using the landed
    // frequency.
    const int nShelf =
        changed[rampShelfGain] > changed[rampShelfFreq] ? changed[rampShelfGain] : changed[rampShelfFreq];
    if (nShelf > 0)
    {
        for (int j = 0; j < nShelf; ++j)
            hz[j] = std::exp (values[rampShelfFreq][j]);
        HighShelf d = shelf[0];
        group (
            nShelf,
            [&] (int j, FrameValues& v)
            {
                d.freqHz = hz[j];
                d.gainDb = values[rampShelfGain][j];
                d.update();
                v.shelf = designOf (d);
            },
            &FrameValues::shelf);
        // As with the poles, the states s1 and s2 stay with their channel.
        for (int ch = 0; ch < numChannels; ++ch)
        {
            HighShelf& s = shelf[ch];
            s.freqHz = d.freqHz;
            s.gainDb = d.gainDb;
            s.b0 = d.b0;
            s.b1 = d.b1;
            s.b2 = d.b2;
            s.a1 = d.a1;
            s.a2 = d.a2;
        }
    }

    // The engine ends as advanceRamps would leave it.
    const FrameValues& last = f[len - 1];
// Writes back the gains alone; the clip stage and the filter records were brought up to date
// above.
#define HVN_FROM_LAST(value, member) member = last.value;
    HVN_FRAME_GAINS (HVN_FROM_LAST)
#undef HVN_FROM_LAST
    return len;
}

void ClipperEngine::applyModelConfig()
{
    // Filters and clip stage are refitted below, but the drive compensation and mix gains also
    // depend on the model. The flag has them recomputed by applyRampValues or by the next chunk
    // with a moving ramp.
    derivedStale = true;
    clipper.configure (config);
    // Both channels, whatever numChannels is; states are kept across a model change.
    for (int ch = 0; ch < 2; ++ch)
    {
        // Each update reads the settings, so they are assigned first; the cutoff stays as it was.
        lowCut[ch].config = config;
        lowCut[ch].updateLowCut();
        clipHighCut[ch].config = config;
        clipHighCut[ch].updateHighCut();
        outHighCut[ch].config = config;
        outHighCut[ch].updateHighCut();
        shelf[ch].config = config;
        shelf[ch].update();

        dc[ch].mode = config.dcMode;
        // A negative or NaN frequency fails the comparison and becomes 0.
        dc[ch].cutoffHz = config.dcBlockerHz > 0.0 ? config.dcBlockerHz : 0.0;
        dc[ch].coef = dcBlockerCoef (dc[ch].cutoffHz, dc[ch].sampleRate);
    }
}

// Clears the signal history of both channels and leaves designs, gains and ramps as they are.
void ClipperEngine::reset()
{
    for (int ch = 0; ch < 2; ++ch)
    {
        for (OnePole* f : {&lowCut[ch], &clipHighCut[ch], &outHighCut[ch]})
            f->x1 = f->y1 = 0.0;
        shelf[ch].s1 = shelf[ch].s2 = 0.0;
        dc[ch].x1 = dc[ch].y1 = 0.0;
        wetDelayState[ch] = 0.0;
    }
}
} // namespace hvn::dsp
