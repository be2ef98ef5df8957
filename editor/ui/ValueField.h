#pragma once

#include "editor/ui/OutsidePress.h"
#include "editor/ui/TrackedStyle.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace hvn::ui
{

// One parameter's value as a line of tracked text, with an inline entry box for typing a new
// value. Reads and writes the parameter by ID through the tree (no attachment); a typed value is
// clamped to the range and set as one complete change gesture.
class ValueField : public juce::Component
{
public:
    // How the text sits on the anchor: starts at it, is centred on it, or ends at it.
    enum Align : int
    {
        left = 0,
        centred = 1,
        right = 2
    };

    // anchor: x and text baseline in the parent's coordinates.
    ValueField (juce::AudioProcessorValueTreeState& state, juce::String paramID, TrackedStyle style, Align align,
                juce::Point<float> anchor);
    ~ValueField() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Opens the entry box with the current value, selected and focused.
    void beginEdit();
    // Closes the entry box; with commit, applies the typed text.
    void endEdit (bool commit);
    // The field shows nothing and takes no clicks of its own; only its owner opens it.
    void setEntryOnly();

    juce::RangedAudioParameter* parameter() const;
    // The parameter's value in its own units; 0 without a parameter.
    double currentValue() const;

    // The display text: whole Hz, whole %, or dB with one decimal place.
    static juce::String formatValue (const juce::String& paramID, double value);

    bool isEditing() const { return editor.isVisible(); }
    bool isHovered() const noexcept { return hovered; }
    bool showsValueText() const noexcept { return showsValue; }
    bool isListening() const noexcept { return outsidePress.isWatching(); }
    juce::TextEditor& getEditor() noexcept { return editor; }
    const juce::String& getParamID() const noexcept { return paramID; }
    const TrackedStyle& getStyle() const noexcept { return style; }
    Align getAlign() const noexcept { return align; }
    juce::Point<float> getAnchor() const noexcept { return anchor; }

private:
    // Steps 1, 2 and 4 of endEdit; returns false when no edit was open.
    bool closeEditor();
    void commitText (const juce::String& typed);

    juce::AudioProcessorValueTreeState& state;
    juce::String paramID;
    TrackedStyle style;
    Align align;
    juce::Point<float> anchor;
    bool hovered = false;
    bool showsValue = true;
    juce::TextEditor editor;
    // Registered as a global mouse listener while the box is open.
    OutsidePress outsidePress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueField)
};

} // namespace hvn::ui
