#pragma once

#include <juce_core/juce_core.h>

namespace hvn
{

// One side of a range's mapping: the range's start and end, then the value to map.
using RangeMapping = float (*) (float start, float end, float value);

// A range whose normalised form of a value, once mapped back through the range (and its snap),
// gives that very value whenever some position reaches it. The formula's own position is kept
// where it already lands there; otherwise the nearest position that does is taken, and a value
// that no position reaches keeps the formula's position.
juce::NormalisableRange<float> roundTripRange (float start, float end, RangeMapping fromPosition,
                                               RangeMapping toPosition, RangeMapping snapToLegalValue);

// The position that roundTripRange gives for a value, before the range clamps it to 0..1.
float roundTripPosition (float start, float end, float value, RangeMapping fromPosition, RangeMapping toPosition,
                         RangeMapping snapToLegalValue);

} // namespace hvn
