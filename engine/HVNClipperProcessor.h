/*
 * Declares the processor that sits between host, editor and engines. Values meant to cross threads
 * are atomics: a model number is left in requestedModel and picked up at the start of a processed
 * block, and heatLevel hands the meter's level outwards. The engines, the meter and appliedModel
 * are plain members that prepareToPlay and the block calls work on. Member order matters:
 * keptValueEcho comes last, so it is also destroyed first and stops listening while the other
 * members still exist.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/KeptValueEcho.h"
#include "engine/dsp/ClipperEngine.h"
#include "engine/dsp/HeatMeter.h"
#include "engine/dsp/ParamSnapshot.h"

#include <array>
#include <atomic>

namespace hvn
{

// The effect's audio processor: ten host parameters, two engines (one per sample precision),
// the heat meter and the clip-model numbers that the editor and the saved state exchange.
class HVNClipperProcessor : public juce::AudioProcessor
{
public:
    HVNClipperProcessor();
    ~HVNClipperProcessor() override = default;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    ParamSnapshot snapshotParameters() const;
    void setModelVersion (int version);

    // The parameter tree's type, which is also the root element of the saved state.
    static constexpr const char* stateType = "HVNClipper";

    juce::AudioProcessorValueTreeState parameters;
    // Entries start as null and block processing dereferences the first two, so they must be set
    // before the first block.
    std::array<std::atomic<float>*, 10> rawValues{};

    // Both engines receive each model change, so either precision can run next; a block sets
    // targets only in the engine it uses.
    dsp::ClipperEngine engineFloat;
    dsp::ClipperEngine engineDouble;
    HeatMeter meter;

    // Stored with relaxed ordering, which is enough because no other data is published through it.
    std::atomic<float> heatLevel{0.0f};
    std::atomic<int> blockCounter{0};
    std::atomic<int> requestedModel{1};
    std::atomic<int> savedModel{1};
    // Raised by a model change and taken by the next processed block, which then calls
    // snapToTargets; prepareToPlay clears it.
    std::atomic<bool> resetPending{true};

private:
    void applyModelChange();
    void loadModelIntoEngines (int version);

    template <typename Sample> void processSamples (juce::AudioBuffer<Sample>& buffer, dsp::ClipperEngine& engine);

    template <typename Sample> void passThroughBypassed (juce::AudioBuffer<Sample>& buffer);

    int appliedModel = 1;

    // Constructed last, so it listens before any shell does.
    KeptValueEcho keptValueEcho{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVNClipperProcessor)
};

} // namespace hvn
