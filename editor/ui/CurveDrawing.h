#pragma once

#include <juce_graphics/juce_graphics.h>

namespace hvn::ui
{

// Strokes path in colour at width with curved joints and rounded ends, as both curve panels
// draw their glowing layers.
void strokeLayer (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width);

// The closed diamond (cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy) of the curve handles.
juce::Path diamondPath (float cx, float cy, float r);

} // namespace hvn::ui
