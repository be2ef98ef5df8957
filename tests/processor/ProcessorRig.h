/*
 * Shared helpers that set up a processor as a host would, generate repeatable input and drive a
 * bare engine for comparison. A test usually sets values, calls prepare, cuts equal slices from
 * one test signal, runs one through the processor and the other through DirectEngine, and compares
 * them with identical.
 */
#pragma once

#include "engine/HVNClipperProcessor.h"
#include "engine/dsp/EngineBlock.h"
#include "engine/dsp/ModelTable.h"

#include <cmath>
#include <random>
#include <vector>

namespace rig
{

using Set = juce::AudioChannelSet;

// Takes the value in the parameter's own unit and sends it normalised, as a host does. It can
// therefore read back with a small float rounding error.
inline void setPlain (hvn::HVNClipperProcessor& p, const char* id, float value)
{
    auto* prm = p.parameters.getParameter (id);
    prm->setValueNotifyingHost (prm->convertTo0to1 (value));
}

inline void prepare (hvn::HVNClipperProcessor& p, double fs, int blockSize, const Set& layout = Set::stereo())
{
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout);
    buses.outputBuses.add (layout);
    // The layout is set before prepareToPlay, which is given a rate and a block size but no
    // channel count. The call after this one records the rate and size without preparing.
    p.setBusesLayout (buses);
    p.setRateAndBufferSizeDetails (fs, blockSize);
    p.prepareToPlay (fs, blockSize);
}

// Deterministic programme material: a loud low tone plus noise, so every stage has work.
template <typename Sample>
juce::AudioBuffer<Sample> testSignal (int channels, int samples, double fs, unsigned seed = 7)
{
    juce::AudioBuffer<Sample> b (channels, samples);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> noise (-0.3, 0.3);
    // Channel 0 carries 110 Hz and channel 1 carries 147 Hz, so swapped or merged channels show
    // up. Tone and noise together can reach 0.8 + 0.3 = 1.1, just over full scale.
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < samples; ++k)
            b.setSample (c, k,
                         static_cast<Sample> (0.8 * std::sin (2.0 * 3.141592653589793 * (110.0 + 37.0 * c) * k / fs) +
                                              noise (rng)));
    return b;
}

// The engine driven directly, block by block, the way the processor drives it after a prepare.
struct DirectEngine
{
    hvn::dsp::ClipperEngine engine;

    DirectEngine (const hvn::dsp::ModelConfig& config, double fs, int channels, const hvn::ParamSnapshot& s)
    {
        engine.config = config;
        engine.applyModelConfig();
        engine.snapToTargets();
        engine.prepare (fs, channels);
        // The first snap settles the engine on its initial targets. This second pair moves it to
        // the given values at once, so the first block does not begin with a ramp.
        engine.setTargets (s);
        engine.snapToTargets();
    }

    template <typename Sample> void process (juce::AudioBuffer<Sample>& b, const hvn::ParamSnapshot& s)
    {
        engine.setTargets (s);
        // At most two channels are passed on, even if the buffer has more.
        hvn::dsp::processEngineBlock (engine, b.getArrayOfWritePointers(), std::min (b.getNumChannels(), 2),
                                      b.getNumSamples());
    }
};

// Returns a copy, so processing one slice leaves the source and other slices unchanged. The range
// from start to start + length must lie within the source.
template <typename Sample>
juce::AudioBuffer<Sample> slice (const juce::AudioBuffer<Sample>& source, int start, int length)
{
    juce::AudioBuffer<Sample> b (source.getNumChannels(), length);
    for (int c = 0; c < source.getNumChannels(); ++c)
        b.copyFrom (c, 0, source, c, start, length);
    return b;
}

// Compares bit patterns, not values: +0 and -0 count as different, and two NaNs with the same bits
// count as equal.
template <typename Sample> bool identical (const juce::AudioBuffer<Sample>& a, const juce::AudioBuffer<Sample>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int k = 0; k < a.getNumSamples(); ++k)
            if (std::memcmp (a.getReadPointer (c) + k, b.getReadPointer (c) + k, sizeof (Sample)) != 0)
                return false;
    return true;
}

} // namespace rig
