#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace hvn
{

// Reads JUCE's binary XML envelope (magic, 32-bit length, UTF-8 text) without ever reading past
// the bytes handed in, and refuses documents nested deeper than any state we write could be.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);

// The model number as the C library's atol reads it, saturated to the int range.
int parseModelNumber (const juce::String& text);

} // namespace hvn
