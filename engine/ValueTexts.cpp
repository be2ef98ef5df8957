#include "engine/ValueTexts.h"

#include "engine/DecimalText.h"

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
    // Units, commas and letters are dropped wherever they stand: "12,5 %" reads as 125. Digits
    // beyond float's range land on its largest value, which the parameter's range then clamps.
    return clampToFloat (readDecimal (text.retainCharacters ("-0123456789.")));
}

} // namespace hvn
