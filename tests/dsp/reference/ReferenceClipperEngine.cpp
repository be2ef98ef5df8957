/*
 * Manages the settings side of the reference engine: preparation, parameter ramps, model changes
 * and clearing of filter memory. setTargets aims the ramps, advanceRamps moves them by one sample,
 * and applyRampValues turns their current values into linear gains, mix gains, clip-stage values
 * and filter designs. The per-sample templates in the header then read those results. prepare has
 * to run its steps in order, because the designs depend on the rate and the model configuration.
 * Filter memory is cleared by prepare and reset, and a ramp or model change leaves it alone.
 */
#include "tests/dsp/reference/ReferenceClipperEngine.h"

#include "engine/dsp/MixLaw.h"

#include <cmath>
#include <initializer_list>

namespace hvn::reference
{
namespace
{
// 20 dB gives 10 and -6 dB about 0.501; minus infinity gives 0.
double decibelsToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}
} // namespace

double ReferenceClipperEngine::clampFrequency (double hz) const
{
    // With a ratio of 0.49, 48 kHz gives a ceiling of 23520 Hz. Keeping the ceiling at 1 Hz or
    // more stops it from falling below the floor used in the next line.
    double hi = sampleRate * config.maxCutoffRatio;
    hi = hi > 1.0 ? hi : 1.0;
    // A NaN fails both comparisons and is returned unchanged.
    return hz > hi ? hi : (hz < 1.0 ? 1.0 : hz);
}

void ReferenceClipperEngine::prepare (double newSampleRate, int channels)
{
    // A rate that is not a positive finite number counts as 44100 Hz.
    sampleRate = (newSampleRate > 0.0 && std::isfinite (newSampleRate)) ? newSampleRate : 44100.0;
    numChannels = channels < 1 ? 1 : (channels > 2 ? 2 : channels);

    // Both channels are set up even for mono, so the second one never keeps an old rate or old
    // memory.
    for (int ch = 0; ch < 2; ++ch)
    {
        for (OnePole* f : {&lowCut[ch], &clipHighCut[ch], &outHighCut[ch]})
        {
            // The rate has to be in place before the update calls below, which design for it.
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

    // The order must match RampIndex from rampInputGain to rampMix, because the loop below uses
    // one index for both. These values ramp in their own units, decibels or percent, unlike the
    // frequencies.
    const double linearValues[] = {targets.inputGain, targets.drive,    targets.outputGain,
                                   targets.shelfGain, targets.symmetry, targets.mix};
    const std::int32_t steps = rampSteps (sampleRate, rampSeconds);
    for (int i = rampInputGain; i <= rampMix; ++i)
    {
        ParamRamp& ramp = ramps[i];
        // Current and target start equal with no countdown, so the ramp is at rest and playback
        // does not glide in from an old value.
        ramp.current = ramp.target = linearValues[i];
        ramp.step = 0.0;
        ramp.countdown = 0;
        ramp.steps = steps;
    }
    // These ramps are given Hz, but applyRampValues takes exp of their current value, so what they
    // hold has to be the natural logarithm.
    setupRamp (ramps[rampTone], sampleRate, rampSeconds, clampFrequency (targets.tone));
    setupRamp (ramps[rampClipFilter], sampleRate, rampSeconds, clampFrequency (targets.clipFilter));
    setupRamp (ramps[rampLpFilter], sampleRate, rampSeconds, clampFrequency (targets.lpFilter));
    setupRamp (ramps[rampShelfFreq], sampleRate, rampSeconds, clampFrequency (targets.shelfFreq));

    // The model goes in first, so that snapToTargets computes gains and designs with the clip
    // stage already configured. reset then also clears the wet delay, which the loop above does
    // not touch.
    applyModelConfig();
    snapToTargets();
    reset();
}

void ReferenceClipperEngine::setTargets (const ParamSnapshot& snapshot)
{
    // Kept so that a later prepare can restart the ramps from the latest settings.
    targets = snapshot;
    bool immediate = false;
    // The |= operator evaluates its right side every time. With a short-circuiting || the ramps
    // after the first immediate one would miss their new targets.
    immediate |= retarget (ramps[rampInputGain], snapshot.inputGain);
    immediate |= retarget (ramps[rampDrive], snapshot.drive);
    immediate |= retarget (ramps[rampOutputGain], snapshot.outputGain);
    immediate |= retarget (ramps[rampShelfGain], snapshot.shelfGain);
    immediate |= retarget (ramps[rampSymmetry], snapshot.symmetry);
    immediate |= retarget (ramps[rampMix], snapshot.mix);
    // Moving the logarithm in equal steps changes the frequency by equal ratios: halfway from 1000
    // to 4000 Hz is 2000 Hz. Clamping first keeps zero and negative values away from log.
    immediate |= retarget (ramps[rampTone], std::log (clampFrequency (snapshot.tone)));
    immediate |= retarget (ramps[rampClipFilter], std::log (clampFrequency (snapshot.clipFilter)));
    immediate |= retarget (ramps[rampLpFilter], std::log (clampFrequency (snapshot.lpFilter)));
    immediate |= retarget (ramps[rampShelfFreq], std::log (clampFrequency (snapshot.shelfFreq)));
    // A value taken at once (single-step ramps, an engine never prepared) has to reach the
    // gains and filter designs now: no ramp is moving that would recompute them.
    if (immediate)
        applyRampValues();
}

void ReferenceClipperEngine::advanceRamps()
{
    for (auto& ramp : ramps)
    {
        if (ramp.countdown > 0)
        {
            ramp.current += ramp.step;
            ramp.countdown -= 1;
            // Landing on the target itself removes the rounding error that the repeated additions
            // build up.
            if (ramp.countdown == 0)
                ramp.current = ramp.target;
        }
    }
    // Runs once per call after the ramps have moved, so the gains and designs come from the same
    // sample position.
    applyRampValues();
}

void ReferenceClipperEngine::snapToTargets()
{
    for (auto& ramp : ramps)
    {
        ramp.current = ramp.target;
        ramp.countdown = 0;
        ramp.step = 0.0;
    }
    applyRampValues();
}

void ReferenceClipperEngine::applyRampValues()
{
    const double toneHz = std::exp (ramps[rampTone].current);
    const double clipFilterHz = std::exp (ramps[rampClipFilter].current);
    const double lpFilterHz = std::exp (ramps[rampLpFilter].current);
    const double shelfHz = std::exp (ramps[rampShelfFreq].current);

    inputGainLin = decibelsToGain (ramps[rampInputGain].current);
    driveLin = decibelsToGain (ramps[rampDrive].current);
    outputGainLin = decibelsToGain (ramps[rampOutputGain].current);

    // With 20 dB of drive driveLin is 10, so mode 1 gives 0.1, and mode 2 with an exponent of 0.5
    // gives about 0.316. A mode above 2 leaves driveComp at its previous value.
    switch (config.driveCompMode)
    {
    case 0:
        driveComp = 1.0;
        break;
    case 1:
        driveComp = 1.0 / driveLin;
        break;
    case 2:
        driveComp = std::pow (driveLin, -config.driveCompExponent);
        break;
    default:
        break;
    }

    // The mix ramp runs in percent, while mixLaw expects 0 to 1.
    const MixGains gains = mixLaw (config.mixLaw, ramps[rampMix].current / 100.0);
    dryGain = gains.dry;
    wetGain = gains.wet;

    // A NaN passes through the clamp.
    const double s = ramps[rampSymmetry].current;
    // 150 becomes 100 and then a symmetry of 1.0. The order of the operands matters for NaN: both
    // comparisons are false, so s is kept.
    double m = -100.0 > s ? -100.0 : s;
    m = 100.0 < m ? 100.0 : m;
    clipper.symmetry = m * 0.01;
    clipper.update();

    // Read after clipper.update, which refreshes it; processClipPath hands it to the DC stage with
    // each sample.
    dcOffset = clipper.dcOffset;

    const double shelfDb = ramps[rampShelfGain].current;
    // Covers just the channels in use, while applyModelConfig and prepare redesign both.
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

void ReferenceClipperEngine::applyModelConfig()
{
    // driveComp and the mix gains depend on the model too, but they are refreshed in
    // applyRampValues, which prepare reaches through snapToTargets.
    clipper.configure (config);
    // Both channels, whatever numChannels is; states are kept across a model change.
    for (int ch = 0; ch < 2; ++ch)
    {
        lowCut[ch].config = config;
        lowCut[ch].updateLowCut();
        clipHighCut[ch].config = config;
        clipHighCut[ch].updateHighCut();
        outHighCut[ch].config = config;
        outHighCut[ch].updateHighCut();
        shelf[ch].config = config;
        shelf[ch].update();

        dc[ch].mode = config.dcMode;
        // A negative or NaN cut-off becomes 0 before the coefficient is derived from it.
        dc[ch].cutoffHz = config.dcBlockerHz > 0.0 ? config.dcBlockerHz : 0.0;
        dc[ch].coef = dcBlockerCoef (dc[ch].cutoffHz, dc[ch].sampleRate);
    }
}

void ReferenceClipperEngine::reset()
{
    // Clears signal memory alone: ramps, gains and coefficients stay as they are, so processing
    // continues with the same settings from silence.
    for (int ch = 0; ch < 2; ++ch)
    {
        for (OnePole* f : {&lowCut[ch], &clipHighCut[ch], &outHighCut[ch]})
            f->x1 = f->y1 = 0.0;
        shelf[ch].s1 = shelf[ch].s2 = 0.0;
        dc[ch].x1 = dc[ch].y1 = 0.0;
        wetDelayState[ch] = 0.0;
    }
}
} // namespace hvn::reference
