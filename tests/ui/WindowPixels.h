#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace hvn::test
{

// What the X server shows of a desktop window's area (window pixels), read back through a
// connection of our own; a null image when the window has no peer or the area is off screen.
juce::Image grabWindowPixels (juce::Component& window, juce::Rectangle<int> area);

} // namespace hvn::test
