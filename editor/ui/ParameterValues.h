#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace hvn::ui
{

// A parameter's present value in its own units (dB, Hz, %); 0 for an unknown ID.
double plainParameterValue (juce::AudioProcessorValueTreeState& state, const juce::String& paramID);

// Sets a parameter from a value in its own units, snapped into its range; an unknown ID is ignored.
void setPlainParameterValue (juce::AudioProcessorValueTreeState& state, const juce::String& paramID, double value);

} // namespace hvn::ui
