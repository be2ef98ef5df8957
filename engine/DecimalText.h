#pragma once

#include <juce_core/juce_core.h>

namespace hvn
{

// Reads a number exactly as juce::String::getDoubleValue does (leading white space, sign, digits,
// point, exponent; "nan" and "inf" in any case; text without digits is 0), except that the
// exponent is counted without overflow and a number too large for a double is infinite.
double readDecimal (const juce::String& text);

// A finite double brought into float's range, so that converting it cannot give an infinity.
float clampToFloat (double value);

} // namespace hvn
