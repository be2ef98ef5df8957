/*
 * Builds the ten host parameters, each with its range, default and conversion to and from text.
 * Frequencies use a logarithmic mapping and the others a linear one; both go through
 * roundTripRange, which looks for a position that maps back to exactly the given value. Each
 * mapping therefore comes as three functions that have to agree: position to value, value to
 * position, and clamp.
 */
#include "engine/ParameterLayout.h"

#include "engine/FiniteFloatParameter.h"
#include "engine/RoundTripRange.h"
#include "engine/ValueTexts.h"

#include <algorithm>
#include <cmath>

namespace hvn
{
namespace
{

// Equal steps of x multiply the value by equal factors: from 20 to 20000, x = 0.5 gives 20 times
// the square root of 1000, about 632. The start must be above 0.
float logFromPosition (float rangeStart, float rangeEnd, float x)
{
    return rangeStart * std::pow (rangeEnd / rangeStart, x);
}

float logToPosition (float rangeStart, float rangeEnd, float v)
{
    return std::log (v / rangeStart) / std::log (rangeEnd / rangeStart);
}

float logSnap (float rangeStart, float rangeEnd, float v)
{
    return v < rangeStart ? rangeStart : std::min (v, rangeEnd);
}

// JUCE's own continuous linear mapping and clamp, written out so that the normalised form can
// be chosen to land back on the value.
float linearFromPosition (float rangeStart, float rangeEnd, float x)
{
    return rangeStart + (rangeEnd - rangeStart) * x;
}

// On a range of -30 to 30, a value of 0 gives 30 / 60 = 0.5.
float linearToPosition (float rangeStart, float rangeEnd, float v)
{
    return (v - rangeStart) / (rangeEnd - rangeStart);
}

float linearSnap (float rangeStart, float rangeEnd, float v)
{
    // An empty or reversed range yields its start, whatever the value.
    return (v <= rangeStart || rangeEnd <= rangeStart) ? rangeStart : (v >= rangeEnd ? rangeEnd : v);
}

// Logarithmic frequency mapping, computed in single precision like the host-facing range.
juce::NormalisableRange<float> logHzRange (float start, float end)
{
    return roundTripRange (start, end, logFromPosition, logToPosition, logSnap);
}

juce::NormalisableRange<float> linearRange (float start, float end)
{
    return roundTripRange (start, end, linearFromPosition, linearToPosition, linearSnap);
}

} // namespace

std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id, const juce::String& name,
                                                               juce::NormalisableRange<float> range, float defaultValue,
                                                               ValueToText valueToText)
{
    // Returned through the base type, but built as the class that refuses non-finite positions.
    // The 1 is JUCE's version hint for the parameter, and valueFromText reads typed text for every
    // unit.
    return std::make_unique<FiniteFloatParameter> (juce::ParameterID{id, 1}, name, range, defaultValue,
                                                   juce::AudioParameterFloatAttributes()
                                                       .withStringFromValueFunction (std::move (valueToText))
                                                       .withValueFromStringFunction (valueFromText));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // Defaults are in the parameter's own units: 112 Hz lands at position log(5.6) / log(1000),
    // about 0.25. ValueField chooses Hz or % by these IDs, so an ID changed here has to change
    // there as well.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (makeFloatParameter ("inputGain", "Input Gain", linearRange (-30.0f, 30.0f), 0.0f, decibelText));
    layout.add (makeFloatParameter ("drive", "Drive", linearRange (0.0f, 50.0f), 10.0f, decibelText));
    layout.add (makeFloatParameter ("tone", "Tone", logHzRange (20.0f, 20000.0f), 112.0f, hertzText));
    layout.add (makeFloatParameter ("symmetry", "Symmetry", linearRange (-100.0f, 100.0f), 0.0f, percentText));
    layout.add (makeFloatParameter ("clipFilter", "Clip Filter", logHzRange (20.0f, 20000.0f), 12549.0f, hertzText));
    layout.add (makeFloatParameter ("mix", "Mix", linearRange (0.0f, 100.0f), 50.0f, percentText));
    layout.add (makeFloatParameter ("lpFilter", "LP Filter", logHzRange (20.0f, 20000.0f), 15000.0f, hertzText));
    layout.add (makeFloatParameter ("shelfFreq", "High Shelf Freq", logHzRange (20.0f, 20000.0f), 4000.0f, hertzText));
    layout.add (makeFloatParameter ("shelfGain", "High Shelf Gain", linearRange (-30.0f, 30.0f), 0.0f, decibelText));
    layout.add (makeFloatParameter ("outputGain", "Output Gain", linearRange (-30.0f, 30.0f), 0.0f, decibelText));
    return layout;
}

} // namespace hvn
