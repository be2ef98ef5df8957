#pragma once

#include <juce_core/juce_core.h>

namespace hvn::ui
{

// The number a typed entry begins with, read as JUCE reads it (leading spaces and a sign
// allowed, trailing text such as a unit ignored). Text that does not begin with a number reads
// as 0, also where JUCE would give NaN or infinity ("nan", "-inf5"); a number too large for a
// double keeps its sign as an infinity, so that clamping takes it to the nearer end. Never NaN.
double readTypedNumber (const juce::String& text);

// readTypedNumber clamped to lo..hi, so always finite.
double readTypedNumber (const juce::String& text, double lo, double hi);

} // namespace hvn::ui
