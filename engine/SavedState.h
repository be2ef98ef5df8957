#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace hvn
{

// Reads JUCE's binary XML envelope (magic, 32-bit length, UTF-8 text) into a tree, with a
// well-formedness-checking reader that never reads past the bytes handed in. Documents with a
// document type, invalid UTF-8, duplicate attributes or nesting deeper than any state we write
// are refused: the result is then an invalid tree.
juce::ValueTree readStateTree (const void* data, int sizeInBytes);

// The model number as the C library's atol reads it, saturated to the int range.
int parseModelNumber (const juce::String& text);

} // namespace hvn
