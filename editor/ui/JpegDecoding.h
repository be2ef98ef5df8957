#pragma once

#include <juce_graphics/juce_graphics.h>

#include <limits>

namespace hvn::ui
{

// Decodes JPEG bytes into target, into target's own pixels when the size matches and nothing
// else shares them; target is null when the bytes do not decode.
void decodeJpegInto (const void* data, int size, juce::Image& target);

// The same, decoding only the rows within rows and, of those, the columns within columns
// (widened to the JPEG's blocks); the image's other pixels are black.
void decodeJpegInto (const void* data, int size, juce::Image& target, juce::Range<int> rows,
                     juce::Range<int> columns = {0, std::numeric_limits<int>::max()});

} // namespace hvn::ui
