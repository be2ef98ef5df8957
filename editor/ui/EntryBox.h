#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look and opening of every typed-entry box: the value fields and both curve panels.
namespace hvn::ui::EntryBox
{

// Background, outlines, text, selection and caret in the palette. The boxes differ only in
// their focused outline and in the alpha of their selection.
void setColours (juce::TextEditor& box, juce::Colour focusedOutline, juce::uint8 selectionAlpha);

// The justification, with the text area inside the focused outline and a caret's room short of
// its right edge: what scrolls out of the box is cut at that edge, not under the outline, and a
// caret after the last character stays clear of the outline. Left-aligned text starts where it
// would without the inset; centred text is centred on the box.
void setJustification (juce::TextEditor& box, juce::Justification justification);

// No top indent, so that JUCE's vertical justification alone centres the line in the box;
// JUCE's default of 4 pushes a 14 px line out of a 16 px box and sits it low in the taller ones.
void centreTextVertically (juce::TextEditor& box);

// Everything selected, with the caret after the last character rather than over the first.
void selectAllForTyping (juce::TextEditor& box);

} // namespace hvn::ui::EntryBox
