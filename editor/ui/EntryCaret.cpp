#include "editor/ui/EntryCaret.h"

#include <cmath>

namespace hvn::ui
{
namespace
{

// Positions that miss a pixel edge by less than this are on it: the transforms of the editor's
// scale and of the boxes' offsets round differently in their last bits.
constexpr float edgeTolerance = 1.0e-3f;

// The whole pixels inside [low, high), in device pixels; empty when none fits.
juce::Range<float> wholePixelsWithin (float low, float high)
{
    const auto first = std::ceil (low - edgeTolerance);
    const auto last = std::floor (high + edgeTolerance);
    return {first, juce::jmax (first, last)};
}

} // namespace

EntryCaret::EntryCaret (juce::Component* keyFocusOwner) : juce::CaretComponent (keyFocusOwner)
{
    setInterceptsMouseClicks (false, false);
}

// The text editor hands over the smallest whole-unit area around a bar of our width at the glyph
// boundary: one unit wider when the boundary falls inside a unit. The bar belongs in its right
// part, which starts after the boundary, so that it never covers the end of the glyph before it;
// the bounds reach one unit further left, so that at the editor's smaller scales they always
// hold a whole pixel to paint.
void EntryCaret::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    const auto inset = juce::jmin (endInset, characterArea.getHeight() / 4);
    auto area = characterArea.withLeft (characterArea.getRight() - width - slack).reduced (0, inset);

    // Scrolled to the end of text wider than the box, the boundary lies at the edge of the visible
    // text: the bar then moves back inside it, over the glyph's right edge rather than out of sight.
    if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
        if (viewport->getViewedComponent() == getParentComponent())
            area.setX (juce::jmin (area.getX(), viewport->getViewArea().getRight() - area.getWidth()));

    juce::CaretComponent::setCaretPosition (area);
    setBounds (area);
}

void EntryCaret::paint (juce::Graphics& g)
{
    g.setColour (findColour (caretColourId, true));

    const auto bounds = getLocalBounds().toFloat();
    const auto pixelsPerUnit = g.getInternalContext().getPhysicalPixelScaleFactor();
    auto* top = getTopLevelComponent();
    const auto origin = top->getLocalPoint (this, juce::Point<float>());
    // Measured over a long span: the difference of two nearby window positions loses digits.
    constexpr float span = 1024.0f;
    const auto unitsInTop = (top->getLocalPoint (this, juce::Point<float> (span, 0.0f)).x - origin.x) / span;

    // Without a known scale, or with no whole pixel inside the bounds (a tiny editor): the bar's
    // own area, a shade lighter at its edges.
    const auto bar = bounds.withTrimmedLeft (static_cast<float> (slack)).reduced (edgeTolerance);
    if (!(pixelsPerUnit > 0.0f && unitsInTop > 0.0f))
    {
        g.fillRect (bar);
        return;
    }

    // Where the bounds fall on the device's pixels: the window's pixels are the top-level
    // component's units times its own scale.
    const auto device = origin * (pixelsPerUnit / unitsInTop);
    const auto toDevice = [&] (float local, float start) { return start + local * pixelsPerUnit; };

    // As many whole pixels as the bar's own area holds, at least one, at the right of the
    // bounds: at the editor's smaller scales the one pixel then lies as far from the glyph before
    // it as it can.
    const auto whole = wholePixelsWithin (device.x, toDevice (bounds.getRight(), device.x));
    const auto barPixels =
        wholePixelsWithin (toDevice (bar.getX(), device.x), toDevice (bar.getRight(), device.x)).getLength();
    const auto across = whole.withStart (juce::jmax (whole.getStart(), whole.getEnd() - juce::jmax (1.0f, barPixels)));
    const auto down = wholePixelsWithin (device.y, toDevice (bounds.getHeight(), device.y));

    if (across.isEmpty() || down.isEmpty())
    {
        g.fillRect (bar);
        return;
    }

    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (
        (across.getStart() - device.x) / pixelsPerUnit, (down.getStart() - device.y) / pixelsPerUnit,
        (across.getEnd() - device.x) / pixelsPerUnit, (down.getEnd() - device.y) / pixelsPerUnit));
}

} // namespace hvn::ui
