#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace hvn
{

// JUCE's dark scheme in the design's colours, with Saira Medium for everything JUCE draws
// itself: pop-up menus, the knobs' value bubbles and tooltips; and the entry boxes' caret. JUCE resolves default-named
// fonts through the process-wide look-and-feel, so a default typeface set here alone would not
// reach them; the overrides hand out the typeface directly.
class EditorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    EditorLookAndFeel();
    ~EditorLookAndFeel() override;

    juce::Font getPopupMenuFont() override;
    juce::Font getSliderPopupFont (juce::Slider& slider) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    // JUCE's own sizes, kept so that menus and bubbles keep their usual proportions.
    static constexpr float popupMenuFontHeight = 17.0f;
    static constexpr float sliderPopupFontHeight = 15.0f;
    static constexpr float tooltipFontHeight = 13.0f;

    juce::Font uiFont (float height) const;

private:
    juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour) const;

    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorLookAndFeel)
};

} // namespace hvn
