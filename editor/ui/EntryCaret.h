#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace hvn::ui
{

// The caret of the typed-entry boxes. The design scales the editor by fractions (0.8 at its
// default size), where JUCE's caret fills partly covered pixels beyond the area that its moves
// repaint and so leaves marks behind. This one paints only whole device pixels inside its
// bounds, starts after the glyph boundary rather than over the glyph before it, and stops short
// of the box's outline above and below.
class EntryCaret : public juce::CaretComponent
{
public:
    explicit EntryCaret (juce::Component* keyFocusOwner);

    void setCaretPosition (const juce::Rectangle<int>& characterArea) override;
    void paint (juce::Graphics& g) override;

    // Design units of the bar: its width, how far its bounds reach left of it, and how much
    // shorter than the line it is at each end.
    static constexpr int width = 2;
    static constexpr int slack = 1;
    static constexpr int endInset = 2;
};

} // namespace hvn::ui
