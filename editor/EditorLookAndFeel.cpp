/*
 * Colours and draws the parts of the editor that JUCE paints itself, with one typeface fetched at
 * construction. The constructor fills the colour table, and tooltip drawing reads its colours back
 * from there. A tooltip is laid out twice, first to size its box and then to paint it, so both
 * steps share one layout function and must keep the same font and wrap width, or the text would no
 * longer fit.
 */
#include "editor/EditorLookAndFeel.h"

#include "editor/ui/EntryCaret.h"
#include "editor/ui/Palette.h"
#include "editor/ui/Type.h"

namespace hvn
{
namespace
{

const juce::Colour menuBackground{0xff141210};
constexpr float tooltipMaxWidth = 400.0f;
constexpr float tooltipCornerSize = 5.0f;

} // namespace

EditorLookAndFeel::EditorLookAndFeel() : typeface (ui::Type::uiTypeface())
{
    setDefaultSansSerifTypeface (typeface);

    setColour (juce::PopupMenu::backgroundColourId, menuBackground);
    setColour (juce::PopupMenu::textColourId, ui::Palette::textPrimary);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, ui::Palette::hotRed.withAlpha (0.28f));
    setColour (juce::PopupMenu::highlightedTextColourId, ui::Palette::textPrimary);
    setColour (juce::BubbleComponent::backgroundColourId, menuBackground);
    setColour (juce::BubbleComponent::outlineColourId, ui::Palette::accent.withAlpha (0.6f));
    setColour (juce::TooltipWindow::backgroundColourId, menuBackground);
    setColour (juce::TooltipWindow::outlineColourId, ui::Palette::accent.withAlpha (0.6f));
    setColour (juce::TooltipWindow::textColourId, ui::Palette::textPrimary);
}

EditorLookAndFeel::~EditorLookAndFeel() = default;

juce::Font EditorLookAndFeel::uiFont (float height) const
{
    return ui::Type::makeFont (typeface, height);
}

juce::Font EditorLookAndFeel::getPopupMenuFont()
{
    return uiFont (popupMenuFontHeight);
}

juce::Font EditorLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return uiFont (sliderPopupFontHeight);
}

juce::TextLayout EditorLookAndFeel::layoutTooltip (const juce::String& text, juce::Colour colour) const
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, uiFont (tooltipFontHeight), colour);

    juce::TextLayout layout;
    // Wraps at the maximum width but evens out the lines, so the result may be narrower and the
    // box shrinks with it.
    layout.createLayoutWithBalancedLineLengths (s, tooltipMaxWidth);
    return layout;
}

// Same placement as JUCE's, measured with our font.
juce::Rectangle<int> EditorLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // Only the size is used here, so the colour is arbitrary.
    const auto layout = layoutTooltip (tipText, juce::Colours::black);
    // The centred text gets about 7 pixels at each side and 3 above and below: a 120.5 x 16.2
    // layout gives a 134 x 22 box.
    const auto w = static_cast<int> (layout.getWidth() + 14.0f);
    const auto h = static_cast<int> (layout.getHeight() + 6.0f);

    // The box opens towards the middle of the area: with w = 134 and the pointer at x = 900 of
    // 1000, it spans 754 to 888.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

void EditorLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, tooltipCornerSize);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // A stroke straddles its path, so the half-pixel inset keeps the whole outline inside the
    // window.
    g.drawRoundedRectangle (bounds.reduced (0.5f, 0.5f), tooltipCornerSize, 1.0f);

    layoutTooltip (text, findColour (juce::TooltipWindow::textColourId)).draw (g, bounds);
}

juce::CaretComponent* EditorLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The caller takes ownership.
    return new ui::EntryCaret (keyFocusOwner);
}

} // namespace hvn
