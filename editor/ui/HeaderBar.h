#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace hvn::ui
{

// The strip across the top of the editor: LAB switch, MODEL selector and help button. It draws
// no background (the plate's header shows through) and keeps no processor state; its owner
// decides through setModelSelectorShown when the selector appears.
class HeaderBar : public juce::Component
{
public:
    HeaderBar();
    ~HeaderBar() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Called after a click has flipped labOn.
    std::function<void()> onLabToggle;
    // Called on a click in the shown MODEL selector.
    std::function<void()> onModelMenu;
    // Called on a click on the help button.
    std::function<void()> onInfo;

    void setModelText (juce::String text);
    void setModelSelectorShown (bool shown);

    const juce::String& getModelText() const noexcept { return modelText; }
    bool isModelSelectorShown() const noexcept { return modelSelectorShown; }
    bool isLabHovered() const noexcept { return hoverLab; }
    bool isModelHovered() const noexcept { return hoverModel; }
    bool isInfoHovered() const noexcept { return hoverInfo; }

    // Hit areas in the bar's own (design) coordinates; left and top edges inside, right and
    // bottom edges outside.
    inline static const juce::Rectangle<float> labSwitchArea{964.0f, 29.0f, 36.0f, 22.0f};
    inline static const juce::Rectangle<float> modelSelectorArea{690.0f, 29.0f, 232.0f, 22.0f};
    inline static const juce::Rectangle<float> infoButtonArea{1012.0f, 22.0f, 36.0f, 36.0f};

    // Letter spacing through the font's extra kerning factor rather than per-glyph placement.
    static juce::Font kernedFont (const juce::Font& font, float tracking);
    static float kernedWidth (const juce::Font& font, const juce::String& text, float tracking);
    static void drawKerned (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x,
                            float baseline, float tracking, juce::Colour colour);
    // The text itself when it fits, else its longest prefix that fits with "…" appended (trailing
    // whitespace dropped before the ellipsis), else the empty string.
    static juce::String fitText (const juce::Font& font, const juce::String& text, float tracking, float maxWidth);

private:
    juce::String modelText{"v1 - bias + tanh"};

public:
    // Not saved anywhere: every new bar starts with LAB off. Read by the owner after onLabToggle.
    bool labOn = false;

private:
    bool modelSelectorShown = false;
    bool hoverLab = false;
    bool hoverModel = false;
    bool hoverInfo = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderBar)
};

} // namespace hvn::ui
