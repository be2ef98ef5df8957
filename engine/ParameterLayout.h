/*
 * Declares the parameter IDs and the functions that build the host's parameter layout from them.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace hvn
{

// Parameter IDs in host order; the processor's raw-value table and the snapshot follow it.
inline constexpr const char* parameterIds[10] = {"inputGain", "drive",    "tone",      "symmetry",  "clipFilter",
                                                 "mix",       "lpFilter", "shelfFreq", "shelfGain", "outputGain"};

using ValueToText = std::function<juce::String (float, int)>;

// Returns a fresh layout on each call, meant to be handed to the value tree's constructor.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// The default is a plain value within the range, and the formatter is taken over by the new
// parameter.
std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id, const juce::String& name,
                                                               juce::NormalisableRange<float> range, float defaultValue,
                                                               ValueToText valueToText);

} // namespace hvn
