#pragma once

#include <juce_core/juce_core.h>

namespace hvn
{

// The texts in which hosts show and accept parameter values. Stateless; any thread.
juce::String decibelText (float value, int maximumStringLength);
juce::String percentText (float value, int maximumStringLength);
juce::String hertzText (float value, int maximumStringLength);
float valueFromText (const juce::String& text);

} // namespace hvn
