#pragma once

#include "engine/dsp/ClipperStage.h"
#include "engine/dsp/DcStage.h"
#include "engine/dsp/HighShelf.h"
#include "engine/dsp/ModelTable.h"
#include "engine/dsp/OnePole.h"
#include "engine/dsp/ParamRamp.h"
#include "engine/dsp/ParamSnapshot.h"
#include "tests/dsp/reference/ReferenceClipStage.h"

#include <cstdint>
#include <type_traits>

namespace hvn::reference
{
using namespace hvn::dsp;

// The engine as first written: every sample runs the whole chain, and every moving ramp
// recomputes every gain and design. The fast block path must match it to the bit.
class ReferenceClipperEngine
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

    void prepare (double newSampleRate, int channels);
    void setTargets (const ParamSnapshot& snapshot);
    void snapToTargets();
    void advanceRamps();
    void applyModelConfig();
    void reset();

    bool rampsMoving() const
    {
        for (const auto& ramp : ramps)
            if (ramp.countdown > 0)
                return true;
        return false;
    }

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
            const double v = dc[ch].process (referenceClip (clipper, u), dcOffset);
            w = clipHighCut[ch].process (v * driveComp);
        }
        else
        {
            const auto pre = static_cast<float> ((x * inputGainLin) * driveLin);
            const auto u = static_cast<float> (lowCut[ch].process (static_cast<double> (pre)));
            const auto shaped = static_cast<float> (referenceClip (clipper, u));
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
};

namespace detail
{
template <typename Sample>
inline void processReferenceSample (ReferenceClipperEngine& e, Sample* const* channels, int n, int k, bool linked)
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
template <typename Sample>
void processReferenceBlock (ReferenceClipperEngine& e, Sample* const* channels, int n, int numSamples)
{
    const bool linked = e.config.stereoLinked && n > 1;
    int k = 0;
    // Nothing inside the loop starts a ramp, so once they are at rest they stay at rest for
    // the rest of the block and the steady-state loop needs no per-sample ramp check.
    for (; k < numSamples && e.rampsMoving(); ++k)
    {
        e.advanceRamps();
        detail::processReferenceSample (e, channels, n, k, linked);
    }
    if (linked)
    {
        for (; k < numSamples; ++k)
            detail::processReferenceSample (e, channels, n, k, true);
    }
    else if (n == 2)
    {
        for (; k < numSamples; ++k)
            detail::processReferenceSample (e, channels, 2, k, false);
    }
    else
    {
        for (; k < numSamples; ++k)
            detail::processReferenceSample (e, channels, n, k, false);
    }
}
} // namespace hvn::reference
