#include "engine/ValueTexts.h"

namespace hvn
{

juce::String decibelText (float value, int)
{
    return juce::String (static_cast<double> (value), 1) + " dB";
}

juce::String percentText (float value, int)
{
    return juce::String (juce::roundToInt (value)) + " %";
}

juce::String hertzText (float value, int)
{
    return juce::String (juce::roundToInt (value)) + " Hz";
}

float valueFromText (const juce::String& text)
{
    // Units, commas and letters are dropped wherever they stand: "12,5 %" reads as 125.
    return static_cast<float> (text.retainCharacters ("-0123456789.").getDoubleValue());
}

} // namespace hvn
