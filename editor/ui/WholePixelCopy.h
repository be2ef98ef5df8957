#pragma once

#include <juce_graphics/juce_graphics.h>

namespace hvn::ui
{

// JUCE's software renderer copies an image unfiltered only when its translation lies less than
// an eighth of a pixel past a whole one (truncated to 1/256 of a pixel), and then onto that
// whole pixel. An image meant for a whole pixel is placed a sixteenth past it, so that the
// rounding of its placement can neither filter it nor move it to the next pixel.
inline const juce::Point<float> intoWholePixel{1.0f / 16.0f, 1.0f / 16.0f};

} // namespace hvn::ui
