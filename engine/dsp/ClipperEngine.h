#pragma once

#include "engine/dsp/ClipperStage.h"
#include "engine/dsp/DcStage.h"
#include "engine/dsp/HighShelf.h"
#include "engine/dsp/LastResult.h"
#include "engine/dsp/ModelTable.h"
#include "engine/dsp/OnePole.h"
#include "engine/dsp/ParamRamp.h"
#include "engine/dsp/ParamSnapshot.h"
#include "engine/dsp/RampChunk.h"

#include <cstdint>
#include <type_traits>

namespace hvn::dsp
{
// One processing chain for up to two channels: ramps, derived gains, filters and clip stage.
class ClipperEngine
{
public:
    // Ramp slots, in the order the ramps are kept.
    enum RampIndex
    {
        rampInputGain,
        rampDrive,
        rampOutputGain,
        rampShelfGain,
        rampSymmetry,
        rampMix,
        rampTone,
        rampClipFilter,
        rampLpFilter,
        rampShelfFreq,
        numRamps
    };

    static constexpr double rampSeconds = 0.02;

    double sampleRate = 44100.0;
    std::int32_t numChannels = 2;
    ModelConfig config;
    ParamSnapshot targets;
    OnePole lowCut[2] = {initLowCut(), initLowCut()};
    OnePole clipHighCut[2] = {initHighCut(), initHighCut()};
    OnePole outHighCut[2] = {initHighCut(), initHighCut()};
    HighShelf shelf[2];
    DcStage dc[2];
    ClipperStage clipper;
    ParamRamp ramps[numRamps];
    double inputGainLin = 1.0;
    double driveLin = 1.0;
    double outputGainLin = 1.0;
    double driveComp = 1.0;
    double dryGain = 0.5;
    double wetGain = 0.5;
    double dcOffset = 0.0;
    double wetDelayState[2] = {0.0, 0.0};
    // Set while a model change has left derived values that the next ramp step recomputes.
    bool derivedStale = true;
    // The ramps' targets of the four frequencies, as logarithms of the clamped values.
    LastResult frequencyLogs[4];

    void prepare (double newSampleRate, int channels);
    void setTargets (const ParamSnapshot& snapshot);
    void snapToTargets();
    void advanceRamps();
    // Moves the ramps sample by sample over at most `length` samples, stopping where the last
    // one lands, and records every sample's values in the chunk; the engine ends as
    // advanceRamps would leave it. Only values whose ramps moved are recomputed.
    int advanceRampsOver (RampChunk& chunk, int length);
    void applyModelConfig();
    void reset();

    bool rampsMoving() const
    {
        for (const auto& ramp : ramps)
            if (ramp.countdown > 0)
                return true;
        return false;
    }

    // The values the chain reads at rest, with channel ch's filter designs.
    FrameValues restValues (int ch) const;

    // Frequency ceiling of the ramps: the model's cut-off ratio of the rate, at least 1 Hz.
    double clampFrequency (double hz) const;

    // The wet path of one sample: gains, low-cut, clip stage, DC step, drive compensation,
    // clip high-cut and the optional one-sample delay. Sample = float narrows the signal to
    // single precision between the stages.
    template <typename Sample> double processClipPath (double x, int ch)
    {
        static_assert (std::is_same_v<Sample, float> || std::is_same_v<Sample, double>);
        double w;
        if constexpr (std::is_same_v<Sample, double>)
        {
            const double u = lowCut[ch].process ((x * inputGainLin) * driveLin);
            const double v = dc[ch].process (clipper.process (u), dcOffset);
            w = clipHighCut[ch].process (v * driveComp);
        }
        else
        {
            const auto pre = static_cast<float> ((x * inputGainLin) * driveLin);
            const auto u = static_cast<float> (lowCut[ch].process (static_cast<double> (pre)));
            const auto shaped = static_cast<float> (clipper.process (u));
            const auto v = static_cast<float> (dc[ch].process (shaped, dcOffset));
            const auto compensated = static_cast<float> (v * driveComp);
            w = static_cast<double> (clipHighCut[ch].process (compensated));
        }
        if (config.wetDelay > 0)
        {
            const double delayed = wetDelayState[ch];
            wetDelayState[ch] = w;
            return delayed;
        }
        return w;
    }

    // The output stage of one sample: dry tap of x, mix with the wet value w, LP high-cut,
    // shelf and output gain.
    template <typename Sample> Sample processOutput (double x, double w, int ch)
    {
        static_assert (std::is_same_v<Sample, float> || std::is_same_v<Sample, double>);
        double dry;
        switch (config.dryMode)
        {
        case 0:
            dry = x;
            break;
        case 2:
            dry = (x * inputGainLin) * driveLin;
            break;
        default:
            dry = x * inputGainLin;
            break;
        }
        const double m = w * wetGain + dry * dryGain;
        if constexpr (std::is_same_v<Sample, double>)
        {
            const double y = shelf[ch].process (outHighCut[ch].process (m));
            return y * outputGainLin;
        }
        else
        {
            const float filtered = outHighCut[ch].process (static_cast<float> (m));
            const auto y = static_cast<float> (shelf[ch].process (static_cast<double> (filtered)));
            return static_cast<float> (static_cast<double> (y) * outputGainLin);
        }
    }

private:
    void applyRampValues();
    // driveComp for a linear drive under the model's compensation mode.
    double compensation (double drive, double previous) const;
    // clipper.symmetry from a symmetry in percent, clamped, and the stage updated.
    void setSymmetry (double percent);
};
} // namespace hvn::dsp
