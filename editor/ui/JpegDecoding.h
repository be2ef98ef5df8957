#pragma once

#include <juce_graphics/juce_graphics.h>

namespace hvn::ui
{

// Decodes JPEG bytes into target, into target's own pixels when the size matches and nothing
// else shares them; target is null when the bytes do not decode.
void decodeJpegInto (const void* data, int size, juce::Image& target);

// The same, decoding only the rows within rows; the image's other rows are black.
void decodeJpegInto (const void* data, int size, juce::Image& target, juce::Range<int> rows);

} // namespace hvn::ui
