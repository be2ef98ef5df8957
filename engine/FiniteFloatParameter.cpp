#include "engine/FiniteFloatParameter.h"

#include <cmath>

namespace hvn
{

// Starts on the value that its own normalised default maps to, as the parameter tree does, so
// the parameter and the tree agree from the first read.
FiniteFloatParameter::FiniteFloatParameter (const juce::ParameterID& parameterID, const juce::String& parameterName,
                                            juce::NormalisableRange<float> normalisableRange, float defaultValue,
                                            const juce::AudioParameterFloatAttributes& attributes)
    : juce::AudioParameterFloat (parameterID, parameterName, std::move (normalisableRange), defaultValue, attributes),
      plainValue (convertFrom0to1 (convertTo0to1 (defaultValue)))
{
}

float FiniteFloatParameter::getValue() const
{
    return convertTo0to1 (plainValue.load());
}

void FiniteFloatParameter::setValue (float newValue)
{
    if (std::isfinite (newValue))
        plainValue.store (convertFrom0to1 (newValue));
}

} // namespace hvn
