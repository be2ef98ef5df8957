#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace hvn
{

// A float parameter that holds the normalised position it was given, so a host reads back the
// very position it set even where neighbouring positions land on one value. A position that is
// not a finite number, from a host's automation, a host's edit or our own code, leaves it as it
// was; one outside 0..1 is clamped as before. Hosts, the parameter tree and the editor still see
// a juce::AudioParameterFloat.
//
// The value lives here, not in the base class, so its get() and float conversion keep the
// default: read the value through getValue() or the parameter tree.
class FiniteFloatParameter : public juce::AudioParameterFloat
{
public:
    FiniteFloatParameter (const juce::ParameterID& parameterID, const juce::String& parameterName,
                          juce::NormalisableRange<float> normalisableRange, float defaultValue,
                          const juce::AudioParameterFloatAttributes& attributes);

private:
    float getValue() const override;
    void setValue (float newValue) override;

    std::atomic<float> position;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteFloatParameter)
};

} // namespace hvn
