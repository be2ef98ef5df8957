#include "editor/ui/EntryBox.h"

#include "editor/ui/EntryCaret.h"
#include "editor/ui/Palette.h"

namespace hvn::ui::EntryBox
{
namespace
{

// The focused outline's width, and the text's start from the box's left edge without the inset.
constexpr int outline = 2;
constexpr int textStart = 4;

} // namespace

void setColours (juce::TextEditor& box, juce::Colour focusedOutline, juce::uint8 selectionAlpha)
{
    box.setColour (juce::TextEditor::backgroundColourId, Palette::entryBackground);
    box.setColour (juce::TextEditor::outlineColourId, Palette::accent);
    box.setColour (juce::TextEditor::focusedOutlineColourId, focusedOutline);
    box.setColour (juce::TextEditor::textColourId, Palette::textPrimary);
    box.setColour (juce::TextEditor::highlightColourId, Palette::accent.withAlpha (selectionAlpha));
    // The caret looks its colour up through its parents, so the box's own setting reaches it.
    box.setColour (juce::CaretComponent::caretColourId, Palette::accent);
}

void setJustification (juce::TextEditor& box, juce::Justification justification)
{
    box.setJustification (justification);
    box.setBorder ({0, outline, 0, outline + EntryCaret::width});

    // JUCE centres text between the left indent and a 2-unit margin on the right; an indent of
    // the same 2 units plus the caret's room puts the centre on the box's.
    const auto centred = justification.testFlags (juce::Justification::horizontallyCentred);
    box.setIndents (centred ? 2 * EntryCaret::width : textStart - outline, box.getTopIndent());
}

void centreTextVertically (juce::TextEditor& box)
{
    box.setIndents (box.getLeftIndent(), 0);
}

void selectAllForTyping (juce::TextEditor& box)
{
    box.setCaretPosition (0);
    box.moveCaretToEnd (true);
}

} // namespace hvn::ui::EntryBox
