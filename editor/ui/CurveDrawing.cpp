/*
 * Strokes a path in one colour with rounded joins and ends, and builds a closed diamond whose four
 * corners lie r from its centre.
 */
#include "editor/ui/CurveDrawing.h"

namespace hvn::ui
{

void strokeLayer (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Path diamondPath (float cx, float cy, float r)
{
    juce::Path p;
    p.startNewSubPath (cx, cy - r);
    p.lineTo (cx + r, cy);
    p.lineTo (cx, cy + r);
    p.lineTo (cx - r, cy);
    p.closeSubPath();
    return p;
}

} // namespace hvn::ui
