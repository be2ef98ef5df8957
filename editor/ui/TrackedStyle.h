#pragma once

#include <juce_graphics/juce_graphics.h>

namespace hvn::ui
{

// Font, colour and letter spacing of one kind of text; tracking is added after every
// code point, the last one included.
struct TrackedStyle
{
    juce::Font font;
    juce::Colour colour;
    float tracking = 0.0f;
};

} // namespace hvn::ui
