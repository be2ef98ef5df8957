/*
 * Keeps the parameter's normalised position in an atomic of its own, which starts at the default
 * value's position.
 */
#include "engine/FiniteFloatParameter.h"

#include <algorithm>
#include <cmath>

namespace hvn
{

FiniteFloatParameter::FiniteFloatParameter (const juce::ParameterID& parameterID, const juce::String& parameterName,
                                            juce::NormalisableRange<float> normalisableRange, float defaultValue,
                                            const juce::AudioParameterFloatAttributes& attributes)
    : juce::AudioParameterFloat (parameterID, parameterName, std::move (normalisableRange), defaultValue, attributes),
      position (convertTo0to1 (defaultValue))
{
}

float FiniteFloatParameter::getValue() const
{
    return position.load();
}

void FiniteFloatParameter::setValue (float newValue)
{
    // The comparison with 0 also turns negative zero into plain 0; 1.5 is stored as 1 and -0.2 as
    // 0.
    if (std::isfinite (newValue))
        position.store (newValue > 0.0f ? std::min (newValue, 1.0f) : 0.0f);
}

} // namespace hvn
