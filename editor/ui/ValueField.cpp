/*
 * Draws one parameter's value as text and swaps it for an entry box while a new one is typed. A
 * press runs beginEdit, which fills and shows the box; Return, loss of focus or a press outside
 * run endEdit, which hides the box and passes the text to commitText, while Escape closes it with
 * nothing applied. The box's visibility marks an open edit, so painting, opening and closing all
 * test it. No copy of the value is kept: each repaint reads the parameter afresh.
 */
#include "editor/ui/ValueField.h"

#include "editor/ui/EntryBox.h"
#include "editor/ui/Palette.h"
#include "editor/ui/Type.h"
#include "editor/ui/TypedNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hvn::ui
{
namespace
{

// JUCE 8's approximatelyEqual with its default tolerance (JUCE 7's rule differs): equal when
// the difference is at most the smallest normal double or at most epsilon times the larger
// magnitude; values that are not both finite are equal only when identical.
bool approximatelyEqual (double a, double b)
{
    if (!(std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    // The first test serves values around zero, where the scaled tolerance shrinks to almost
    // nothing; near 100 the second allows a difference of about 2.2e-14.
    return difference <= std::numeric_limits<double>::min() ||
           difference <= std::numeric_limits<double>::epsilon() * std::max (std::abs (a), std::abs (b));
}

// An ID matched neither here nor by isPercent is shown in dB, so a new frequency parameter has to
// be added to this list.
bool isHertz (const juce::String& id)
{
    return id == "tone" || id == "clipFilter" || id == "lpFilter" || id == "shelfFreq";
}

bool isPercent (const juce::String& id)
{
    return id == "mix" || id == "symmetry";
}

} // namespace

ValueField::ValueField (juce::AudioProcessorValueTreeState& tree, juce::String id, TrackedStyle textStyle,
                        Align alignment, juce::Point<float> textAnchor)
    : state (tree), paramID (std::move (id)), style (std::move (textStyle)), align (alignment), anchor (textAnchor),
      editor (juce::String(), 0), outsidePress (*this, [this] { endEdit (true); })
{
    editor.setMultiLine (false);
    EntryBox::setJustification (editor,
                                align == right ? juce::Justification::centredRight : juce::Justification::centred);
    EntryBox::centreTextVertically (editor);
    EntryBox::setColours (editor, Palette::amber, 76);

    // JUCE posts these as command messages, so each finds out for itself whether an edit is open.
    editor.onReturnKey = [this] { endEdit (true); };
    editor.onEscapeKey = [this] { closeEditor(); };
    editor.onFocusLost = [this] { endEdit (true); };

    // Added hidden, since a visible box would count as an open edit.
    addChildComponent (editor);
}

ValueField::~ValueField() = default;

juce::RangedAudioParameter* ValueField::parameter() const
{
    return state.getParameter (paramID);
}

double ValueField::currentValue() const
{
    if (auto* p = parameter())
        return static_cast<double> (p->convertFrom0to1 (p->getValue()));

    return 0.0;
}

juce::String ValueField::formatValue (const juce::String& id, double value)
{
    if (isHertz (id))
        return juce::String (juce::roundToInt (value)) + " Hz";

    if (isPercent (id))
        return juce::String (juce::roundToInt (value)) + " %";

    return juce::String (value, 1) + " dB";
}

void ValueField::paint (juce::Graphics& g)
{
    if (editor.isVisible() || !showsValue)
        return;

    const auto text = formatValue (paramID, currentValue());

    auto s = style;
    if (hovered)
        s.colour = Palette::amber;

    // The anchor is in the parent's coordinates but painting uses the field's own: anchor x 100 in
    // a field at x 80 gives 20, and centred text 30 wide then starts at 5.
    auto x = anchor.x - static_cast<float> (getX());
    const auto baseline = anchor.y - static_cast<float> (getY());

    if (align == centred)
        x -= 0.5f * Type::trackedWidth (text, s);
    else if (align == right)
        x -= Type::trackedWidth (text, s);

    Type::drawTracked (g, text, x, baseline, s);
}

void ValueField::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    repaint();
}

void ValueField::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

// While the box is open it covers the field and takes its own clicks; presses outside it reach
// outsidePress.
void ValueField::mouseDown (const juce::MouseEvent&)
{
    if (!editor.isVisible())
        beginEdit();
}

void ValueField::beginEdit()
{
    if (parameter() == nullptr)
        return;

    const auto v = currentValue();
    // The entry leaves out the unit but keeps the displayed precision: 112 Hz opens as 112, 3 dB
    // as 3.0.
    const auto entry =
        formatValue (paramID, v).contains ("dB") ? juce::String (v, 1) : juce::String (juce::roundToInt (v));

    editor.setFont (style.font);
    editor.setText (entry, false);
    editor.setBounds (0, 0, getWidth(), getHeight());
    editor.setVisible (true);
    EntryBox::selectAllForTyping (editor);
    editor.grabKeyboardFocus();
    outsidePress.start();

    repaint();
}

void ValueField::endEdit (bool commit)
{
    // Hiding the focused box makes it lose focus, so an onFocusLost call can arrive after the edit
    // is over. It ends here, and neither commits twice nor applies an entry that Escape dropped.
    if (!editor.isVisible())
        return;

    const auto typed = editor.getText();

    editor.setVisible (false);
    outsidePress.stop();

    if (commit)
        commitText (typed);

    // With the pointer over the box the field itself counted as left, so hovered is taken from
    // where the pointer is now.
    hovered = isMouseOver (true);
    repaint();
}

void ValueField::setEntryOnly()
{
    // Clicks pass through the field itself but still reach its child, the entry box, so an edit
    // opened by the owner works as usual.
    setInterceptsMouseClicks (false, true);
    showsValue = false;
    repaint();
}

bool ValueField::closeEditor()
{
    if (!editor.isVisible())
        return false;

    editor.setVisible (false);
    outsidePress.stop();
    hovered = isMouseOver (true);
    repaint();
    return true;
}

void ValueField::commitText (const juce::String& typed)
{
    auto* p = parameter();
    if (p == nullptr)
        return;

    const auto t = typed.trim();
    // An empty entry, or one such as "abc", leaves the parameter alone; without this test it would
    // read as 0 and be set.
    if (!t.containsAnyOf ("0123456789"))
        return;

    // Text with a digit that names no number ("nan5") reads as 0, which is then clamped.
    const auto& range = p->getNormalisableRange();
    const auto v = readTypedNumber (t, static_cast<double> (range.start), static_cast<double> (range.end));

    // An entry equal to the held value ends here, so the host gets no gesture without a change.
    if (approximatelyEqual (v, currentValue()))
        return;

    // The host takes a normalised position, not the value: on a linear range of 0 to 100, an entry
    // of 250 is clamped to 100 and sent as 1.
    p->beginChangeGesture();
    p->setValueNotifyingHost (range.convertTo0to1 (static_cast<float> (v)));
    p->endChangeGesture();
}

} // namespace hvn::ui
