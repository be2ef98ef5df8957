/*
 * Prepares the two engines and runs audio blocks through the one that matches the buffer's sample
 * type. A requested model number waits in an atomic until prepareToPlay or the next processed
 * block loads it into both engines. A processed block then sets its engine's targets from the
 * parameters, runs the engine on at most two channels and publishes the meter's level. Bypassed
 * blocks leave the input audio as it is and only let the meter decay.
 */
#include "engine/HVNClipperProcessor.h"

#include "engine/dsp/EngineBlock.h"
#include "engine/dsp/ModelTable.h"

#include <algorithm>

namespace hvn
{

void HVNClipperProcessor::loadModelIntoEngines (int version)
{
    const auto& row = dsp::findModel (version);
    for (auto* engine : {&engineFloat, &engineDouble})
    {
        engine->config = row.config;
        engine->applyModelConfig();
        engine->snapToTargets();
    }
}

void HVNClipperProcessor::applyModelChange()
{
    // Read once, so the number recorded as applied is the number loaded even if another request
    // arrives meanwhile.
    const int requested = requestedModel.load();
    if (requested == appliedModel)
        return;

    appliedModel = requested;
    loadModelIntoEngines (requested);
    resetPending.store (true);
}

void HVNClipperProcessor::prepareToPlay (double sampleRate, int)
{
    int channels = getTotalNumOutputChannels();
    channels = channels < 1 ? 1 : std::min (channels, 2);

    appliedModel = requestedModel.load();
    loadModelIntoEngines (appliedModel);

    meter.prepare (sampleRate);
    heatLevel.store (0.0f, std::memory_order_relaxed);

    engineFloat.prepare (sampleRate, channels);
    engineDouble.prepare (sampleRate, channels);

    const auto snapshot = snapshotParameters();
    engineFloat.setTargets (snapshot);
    engineDouble.setTargets (snapshot);
    engineFloat.snapToTargets();
    engineDouble.snapToTargets();

    // Both engines have just been snapped to current targets, so a reset still pending has nothing
    // left to do.
    resetPending.exchange (false);
    setLatencySamples (0);
}

void HVNClipperProcessor::reset()
{
    engineFloat.reset();
    engineDouble.reset();
    meter.clear();
    heatLevel.store (0.0f, std::memory_order_relaxed);
}

template <typename Sample>
void HVNClipperProcessor::processSamples (juce::AudioBuffer<Sample>& buffer, dsp::ClipperEngine& engine)
{
    blockCounter.fetch_add (1);
    juce::ScopedNoDenormals noDenormals;

    applyModelChange();

    const int numSamples = buffer.getNumSamples();
    // Output channels without a matching input may hold leftover data; with mono in and stereo
    // out, channel 1 is cleared.
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    engine.setTargets (snapshotParameters());
    if (resetPending.exchange (false))
    {
        // The parameters are read again after the flag is taken, so values stored before it was
        // raised count even if the first snapshot came too early.
        engine.setTargets (snapshotParameters());
        engine.snapToTargets();
    }

    const int n = std::min (buffer.getNumChannels(), 2);
    if (n <= 0 || numSamples <= 0)
        return;

    dsp::processEngineBlock (engine, buffer.getArrayOfWritePointers(), n, numSamples, meter, rawValues[0]->load(),
                             rawValues[1]->load());
    heatLevel.store (static_cast<float> (meter.level), std::memory_order_relaxed);
}

// Model requests and resetPending are left untouched here and wait for the next block that is
// processed.
template <typename Sample> void HVNClipperProcessor::passThroughBypassed (juce::AudioBuffer<Sample>& buffer)
{
    blockCounter.fetch_add (1);

    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    meter.decay (buffer.getNumSamples());
    heatLevel.store (static_cast<float> (meter.level), std::memory_order_relaxed);
}

void HVNClipperProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processSamples (buffer, engineDouble);
}

void HVNClipperProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processSamples (buffer, engineFloat);
}

void HVNClipperProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    passThroughBypassed (buffer);
}

void HVNClipperProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    passThroughBypassed (buffer);
}

} // namespace hvn
