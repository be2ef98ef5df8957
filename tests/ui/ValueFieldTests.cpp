/*
 * Exercises one value field apart from the full editor: the text it formats, the box it opens,
 * what a typed entry does to the parameter, and how it paints. The tests of typing and closing
 * build a FieldRig, which puts the field into a real window, send clicks and keys to it, and pump
 * the message queue before checking, because JUCE delivers Return through that queue. Their
 * GestureLog is made once the box is open, so it holds only what the closing sends. The paint
 * tests call the field's paint directly and compare pixels with Type::drawTracked at a position
 * worked out from the anchor.
 */
#include "editor/ui/ValueField.h"

#include "KnobDialTestSupport.h"
#include "editor/ui/Type.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

using namespace hvn::ui;
using hvn::test::GestureLog;
using hvn::test::pumpMessages;
using hvn::test::TestWindow;

// The colour is also the text colour that the construction test expects of the entry box, so the
// two change together.
TrackedStyle valueStyle()
{
    return {Type::mono (14.0f), juce::Colour (0xffe8e4e0), 0.2f};
}

// The ID picks the unit: frequencies and percentages are rounded to whole numbers, and everything
// else, an unknown ID included, gets one decimal and dB.
TEST (ValueField, FormatsHertzPercentAndDecibels)
{
    struct Case
    {
        const char* id;
        double value;
        const char* text;
    };
    // The values sit close to rounding steps: 29.96 becomes 30.0, 19999.6 becomes 20000, 0.4
    // becomes 0 and -33.6 becomes -34.
    const Case cases[] = {
        {"drive", 10.0, "10.0 dB"},
        {"inputGain", -12.5, "-12.5 dB"},
        {"outputGain", 0.0, "0.0 dB"},
        {"shelfGain", 29.96, "30.0 dB"},
        {"anythingElse", -3.0, "-3.0 dB"},
        {"lpFilter", 15000.0, "15000 Hz"},
        {"tone", 112.5, "112 Hz"}, // ties go to even
        {"tone", 113.5, "114 Hz"},
        {"clipFilter", 12549.4, "12549 Hz"},
        {"shelfFreq", 19999.6, "20000 Hz"},
        {"mix", 50.0, "50 %"},
        {"mix", 0.4, "0 %"},
        {"symmetry", -33.6, "-34 %"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (ValueField::formatValue (c.id, c.value), juce::String (c.text)) << c.id << " " << c.value;
}

TEST (ValueField, ConstructionConfiguresAHiddenSingleLineEntry)
{
    struct Case
    {
        ValueField::Align align;
        juce::Justification justification;
    };
    // A left-aligned field still centres the text in its entry box; only right alignment carries
    // over to it.
    const Case cases[] = {
        {ValueField::left, juce::Justification::centred},
        {ValueField::centred, juce::Justification::centred},
        {ValueField::right, juce::Justification::centredRight},
    };

    // Shared by all cases and declared outside the loop, so it outlives each field that refers to
    // its parameters.
    hvn::HVNClipperProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.align));
        ValueField field (processor.parameters, "mix", valueStyle(), c.align, {10.0f, 20.0f});
        auto& editor = field.getEditor();

        EXPECT_EQ (editor.getParentComponent(), &field);
        EXPECT_FALSE (editor.isVisible());
        EXPECT_FALSE (field.isEditing());
        EXPECT_FALSE (editor.isMultiLine());
        EXPECT_EQ (editor.getJustificationType(), c.justification);
        // The text area lies inside the focused outline, a caret's room short of its right edge.
        EXPECT_EQ (editor.getBorder(), (juce::BorderSize<int>{0, 2, 0, 4}));
        // Zero means no password character, so the typed text is shown as it is.
        EXPECT_EQ (static_cast<int> (editor.getPasswordCharacter()), 0);
        EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff100e0c));
        EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), juce::Colour (0xffff7a1a));
        EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xffffc46a));
        EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colour (0xffe8e4e0));
        // The outline's orange at an alpha of 0x4c, about 30 %, which keeps selected text
        // readable.
        EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId), juce::Colour (0x4cff7a1a));
        EXPECT_FALSE (field.isHovered());
        EXPECT_TRUE (field.showsValueText());
        EXPECT_FALSE (field.isListening());
        bool self = false, children = false;
        field.getInterceptsMouseClicks (self, children);
        EXPECT_TRUE (self);

        // From here on the field itself lets clicks through but its children still take them, so
        // an open box stays usable while the closed field does not block what lies below it.
        field.setEntryOnly();
        field.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_TRUE (children);
        EXPECT_FALSE (field.showsValueText());
    }
}

// A field of 112 by 24 at (100, 50) of a window, anchor (156, 66.5), as the canvas places them.
struct FieldRig
{
    // Sets the parameter before the field is made, then places the field and a second text editor
    // in the window. An unknown ID leaves parameter null, which the test without a parameter
    // relies on.
    explicit FieldRig (const juce::String& id, float start, bool entryOnly = false)
        : window (400, 200), parameter (processor.parameters.getParameter (id))
    {
        if (parameter != nullptr)
            hvn::test::setPlain (*parameter, start);

        // The anchor is in the window's coordinates. With the field at (100, 50) it becomes (56,
        // 16.5) inside the field, halfway across its width of 112.
        field = std::make_unique<ValueField> (processor.parameters, id, valueStyle(), ValueField::centred,
                                              juce::Point<float> (156.0f, 66.5f));
        window.addAndMakeVisible (*field);
        field->setBounds (100, 50, 112, 24);
        window.addAndMakeVisible (elsewhere);
        elsewhere.setBounds (300, 150, 80, 30);

        if (entryOnly)
            field->setEntryOnly();
    }

    // The field goes first, while the window it sits in and the processor it refers to still
    // exist. As the last member it would go first anyway; this keeps that true if the members are
    // reordered.
    ~FieldRig() { field.reset(); }

    // In window coordinates; inside the field this is the point (30, 10).
    juce::Point<float> insideField() const { return {130.0f, 60.0f}; }
    // Needs a parameter, so it must not be called on a rig made with an unknown ID.
    float value() const { return hvn::test::plainValue (*parameter); }

    // Declared before parameter, which the constructor's initialiser list looks up in it: members
    // are built in the order of declaration.
    hvn::HVNClipperProcessor processor;
    TestWindow window;
    juce::RangedAudioParameter* parameter;
    // A place for the keyboard focus to move to, and a component to click on that is not the
    // field.
    juce::TextEditor elsewhere;
    std::unique_ptr<ValueField> field;
};

// Each case is one full round in a new rig: click to open, check the box, clear it, type, press
// Return and pump.
TEST (ValueField, TypedTextIsReadClampedAndCommittedAsOneGesture)
{
    struct Case
    {
        const char* id;
        float start;
        const char* entry; // what the box opens with
        const char* typed;
        float expected;
        const char* gestures;
    };
    // The number is read up to the first character that does not belong to it, then clamped: "1k"
    // reads as 1 and ends at the lower limit of 20, "25000" at the upper limit of 20000, and
    // "24.25 dB" stays 24.25.
    const Case cases[] = {
        {"drive", 10.0f, "10.0", "24", 24.0f, "B V E"},
        {"drive", 10.0f, "10.0", "24.25 dB", 24.25f, "B V E"},
        {"lpFilter", 15000.0f, "15000", "25000", 20000.0f, "B V E"},
        {"lpFilter", 15000.0f, "15000", "1k", 20.0f, "B V E"},
        {"lpFilter", 15000.0f, "15000", "440 Hz", 440.0f, "B V E"},
        {"inputGain", 0.0f, "0.0", "  -6 dB  ", -6.0f, "B V E"},
        {"inputGain", 3.0f, "3.0", "-45", -30.0f, "B V E"},
        {"outputGain", -12.5f, "-12.5", "+2.5", 2.5f, "B V E"},
        // No digit: nothing changes.
        {"inputGain", 3.0f, "3.0", "dB", 3.0f, ""},
        {"inputGain", 3.0f, "3.0", "-", 3.0f, ""},
        {"mix", 50.0f, "50", "", 50.0f, ""},
        {"mix", 50.0f, "50", "   ", 50.0f, ""},
        // A digit, but no leading number: reads as 0, then clamped.
        {"inputGain", 12.0f, "12.0", "a5", 0.0f, "B V E"},
        {"mix", 50.0f, "50", "x5", 0.0f, "B V E"},
        {"lpFilter", 1000.0f, "1000", "f5", 20.0f, "B V E"},
        // The value already there: no gesture.
        {"mix", 50.0f, "50", "50", 50.0f, ""},
        {"mix", 50.0f, "50", "50 %", 50.0f, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " typed '" << c.typed << "'");
        FieldRig rig (c.id, c.start);
        // Without a native window no clicks or keys arrive, and the checks below would fail for
        // the wrong reason.
        ASSERT_TRUE (rig.window.hasPeer());

        rig.window.click (rig.insideField());
        ASSERT_TRUE (rig.field->isEditing()) << "a click opens the box";
        auto& editor = rig.field->getEditor();
        EXPECT_EQ (editor.getText(), juce::String (c.entry));
        EXPECT_EQ (editor.getHighlightedText(), juce::String (c.entry)) << "opened with everything selected";
        // In the field's own coordinates: the box covers the field completely.
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 112, 24));
        EXPECT_TRUE (editor.hasKeyboardFocus (false));
        // While the box is open the field listens to the mouse beyond its own bounds; that is how
        // a click elsewhere can close it. It has to stop when the box closes, as checked below.
        EXPECT_TRUE (rig.field->isListening());

        // Made after the opening click, so an empty text means that the entry itself sent nothing.
        GestureLog log (*rig.parameter);
        rig.window.key (juce::KeyPress (juce::KeyPress::backspaceKey));
        EXPECT_EQ (editor.getText(), "") << "Backspace removes the selection";
        rig.window.type (c.typed);
        EXPECT_EQ (editor.getText(), juce::String (c.typed));
        rig.window.pressReturn();
        EXPECT_TRUE (rig.field->isEditing()) << "JUCE delivers Return through the message queue";
        pumpMessages();

        EXPECT_FALSE (rig.field->isEditing());
        EXPECT_FALSE (rig.field->isListening());
        // The tolerance is relative with a small floor: about 0.2 at 20000, and 0.0001 at 0.
        EXPECT_NEAR (rig.value(), c.expected, std::abs (c.expected) * 1.0e-5f + 1.0e-4f);
        EXPECT_EQ (log.text(), c.gestures);
    }
}

// Every case types 30 over a value of 50 and then closes the box in its own way, so the value
// alone tells a commit from a discard; the log adds that a commit happens exactly once.
TEST (ValueField, ReturnFocusLossAndOutsideClicksCommitEscapeDiscards)
{
    struct Case
    {
        const char* name;
        // Acts on the rig and returns at once. Whatever it leaves in the message queue is handled
        // by the pump that follows.
        std::function<void (FieldRig&)> close;
        float expected;
        const char* gestures;
        bool stillEditing;
    };
    const Case cases[] = {
        {"Return", [] (FieldRig& r) { r.window.pressReturn(); }, 30.0f, "B V E", false},
        {"Escape", [] (FieldRig& r) { r.window.pressEscape(); }, 50.0f, "", false},
        {"a click elsewhere in the window",
         [] (FieldRig& r) {
             // This point is on the bare window, outside both the field and the other editor.
             r.window.click ({20.0f, 150.0f});
         },
         30.0f, "B V E", false},
        {"a click on another component",
         [] (FieldRig& r) {
             // This point is inside elsewhere, which spans (300, 150) to (380, 180) and receives
             // the click itself. The field has to notice a press that was never sent to it.
             r.window.click ({320.0f, 160.0f});
         },
         30.0f, "B V E", false},
        {"a click inside the open box only moves the caret",
         [] (FieldRig& r) {
             // The field spans (100, 50) to (212, 74), so this lands at (90, 20) in the box.
             r.window.click ({190.0f, 70.0f});
         },
         50.0f, "", true},
        {"keyboard focus moving away", [] (FieldRig& r) { r.elsewhere.grabKeyboardFocus(); }, 30.0f, "B V E", false},
        {"Return, then the focus loss that follows",
         [] (FieldRig& r)
         {
             r.window.pressReturn();
             // Both ways of closing are under way before the queue is pumped. A single B V E shows
             // that whichever comes second finds the box already closed.
             r.elsewhere.grabKeyboardFocus();
         },
         30.0f, "B V E", false},
        {"Return and Escape queued together: Return wins",
         [] (FieldRig& r)
         {
             // Both keys wait in the queue and are handled in order. Return commits and closes, so
             // Escape has nothing left to discard; in the next case the order, and with it the
             // result, is reversed.
             r.window.pressReturn();
             r.window.pressEscape();
         },
         30.0f, "B V E", false},
        {"Escape and Return queued together: Escape wins",
         [] (FieldRig& r)
         {
             r.window.pressEscape();
             r.window.pressReturn();
         },
         50.0f, "", false},
        {"endEdit without commit", [] (FieldRig& r) { r.field->endEdit (false); }, 50.0f, "", false},
        {"endEdit twice commits once",
         [] (FieldRig& r)
         {
             r.field->endEdit (true);
             // The second call finds the box closed and must not write again.
             r.field->endEdit (true);
         },
         30.0f, "B V E", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FieldRig rig ("mix", 50.0f);
        ASSERT_TRUE (rig.window.hasPeer());
        rig.window.click (rig.insideField());
        ASSERT_TRUE (rig.field->isEditing());
        // No Backspace is needed here: the box opens with its text selected, and the first
        // character replaces it.
        rig.window.type ("30");

        GestureLog log (*rig.parameter);
        c.close (rig);
        pumpMessages();

        EXPECT_EQ (rig.field->isEditing(), c.stillEditing);
        // Listening and editing go together: the field listens exactly as long as its box is open.
        EXPECT_EQ (rig.field->isListening(), c.stillEditing);
        EXPECT_NEAR (rig.value(), c.expected, 1.0e-4f);
        EXPECT_EQ (log.text(), c.gestures);

        // After the click inside the box, Return has to commit the text as if nothing had happened
        // in between.
        if (c.stillEditing)
        {
            EXPECT_EQ (rig.field->getEditor().getText(), "30") << "the typed text survives the click";
            rig.window.pressReturn();
            pumpMessages();
            EXPECT_NEAR (rig.value(), 30.0f, 1.0e-4f);
        }
    }
}

// Calling beginEdit on a box that is already open drops the typed text and loads the parameter's
// present value, selected as on a first opening.
TEST (ValueField, OpeningAgainStartsOverFromTheCurrentValue)
{
    FieldRig rig ("drive", 10.0f);
    ASSERT_TRUE (rig.window.hasPeer());
    rig.field->beginEdit();
    rig.window.type ("33");
    // Changes the parameter behind the open box. 12.5 differs from both the typed 33 and the 10
    // the box first opened with, so the check below shows where the new text came from.
    hvn::test::setPlain (*rig.parameter, 12.5f);

    rig.field->beginEdit();
    EXPECT_EQ (rig.field->getEditor().getText(), "12.5");
    EXPECT_EQ (rig.field->getEditor().getHighlightedText(), "12.5");
    rig.window.pressEscape();
    pumpMessages();
    EXPECT_FALSE (rig.field->isEditing());
    // Neither the second opening nor Escape has written the abandoned 33.
    EXPECT_NEAR (rig.value(), 12.5f, 1.0e-5f);
}

// The field's own paint against Type::drawTracked at the position the Part gives.
juce::Image paintOf (std::function<void (juce::Graphics&)> draw)
{
    // As large as the fields in these tests and fully transparent at the start, so every pixel
    // with some alpha was put there by draw.
    juce::Image image (juce::Image::ARGB, 112, 24, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// Exact comparison with no tolerance, which works because both images come from paintOf and so
// have the same size and renderer. The loops run over the size of a only.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// True when no pixel has been touched, judged by alpha alone; it relies on the image starting out
// transparent.
bool blank (const juce::Image& a)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// The alignment decides which point of the text sits on the anchor: its start for left, its middle
// for centred, its end for right. The expected image is drawn separately at that position.
TEST (ValueField, PaintsTrackedTextOnTheAnchorInTheParentsCoordinates)
{
    struct Case
    {
        ValueField::Align align;
        const char* id;
        float value;
        const char* text;
        float widthShare; // of the tracked width subtracted from the anchor
    };
    // The last row has no parameter behind it; the field then shows a value of 0 in the default dB
    // format instead of staying empty.
    const Case cases[] = {
        {ValueField::left, "inputGain", 0.0f, "0.0 dB", 0.0f},
        {ValueField::centred, "inputGain", 0.0f, "0.0 dB", 0.5f},
        {ValueField::right, "inputGain", 0.0f, "0.0 dB", 1.0f},
        {ValueField::centred, "lpFilter", 15000.0f, "15000 Hz", 0.5f},
        {ValueField::centred, "mix", 50.0f, "50 %", 0.5f},
        {ValueField::centred, "noSuchParameter", 0.0f, "0.0 dB", 0.5f},
    };

    hvn::HVNClipperProcessor processor;
    const juce::Point<float> anchor (156.0f, 66.5f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.text << " align " << static_cast<int> (c.align));
        if (auto* p = processor.parameters.getParameter (c.id))
            hvn::test::setPlain (*p, c.value);

        ValueField field (processor.parameters, c.id, valueStyle(), c.align, anchor);
        // The field has no parent here, yet its position counts: the anchor is in the parent's
        // coordinates, and paint has to take (100, 50) off it.
        field.setBounds (100, 50, 112, 24);
        const auto style = valueStyle();
        // The anchor's x inside the field is 156 - 100 = 56; left-aligned text starts there,
        // centred text half its width before it. The y is 66.5 - 50 = 16.5.
        const auto x = anchor.x - 100.0f - c.widthShare * Type::trackedWidth (c.text, style);

        const auto painted = paintOf ([&] (juce::Graphics& g) { field.paint (g); });
        const auto expected = paintOf ([&] (juce::Graphics& g) { Type::drawTracked (g, c.text, x, 16.5f, style); });
        // Checked first because two empty images would also be equal.
        EXPECT_FALSE (blank (painted));
        EXPECT_TRUE (samePixels (painted, expected));

        // Entry-only fields and open boxes paint no value text.
        if (c.align == ValueField::centred && juce::String (c.id) == "inputGain")
        {
            field.setEntryOnly();
            EXPECT_TRUE (blank (paintOf ([&] (juce::Graphics& g) { field.paint (g); })));
        }
    }
}

// The expected images are the same text in two colours, so a change in position on hover would
// fail as well as a wrong colour.
TEST (ValueField, HoverTurnsTheTextAmberWithAnIBeam)
{
    FieldRig rig ("mix", 50.0f);
    ASSERT_TRUE (rig.window.hasPeer());
    auto amber = valueStyle();
    amber.colour = juce::Colour (0xffffc46a);
    // 56 is the rig's anchor inside the field, 156 - 100, and half the text's width is taken off
    // to centre it.
    const auto x = 56.0f - 0.5f * Type::trackedWidth ("50 %", amber);
    const auto amberText = paintOf ([&] (juce::Graphics& g) { Type::drawTracked (g, "50 %", x, 16.5f, amber); });
    const auto plainText = paintOf ([&] (juce::Graphics& g) { Type::drawTracked (g, "50 %", x, 16.5f, valueStyle()); });
    // Paints anew on every call, so each check sees the field's state at that moment.
    auto painted = [&] { return paintOf ([&] (juce::Graphics& g) { rig.field->paint (g); }); };

    // Puts the mouse at a known place outside the field before the first check.
    rig.window.move ({20.0f, 20.0f});
    EXPECT_FALSE (rig.field->isHovered());
    EXPECT_TRUE (samePixels (painted(), plainText));

    rig.window.move (rig.insideField());
    EXPECT_TRUE (rig.field->isHovered());
    EXPECT_TRUE (rig.field->getMouseCursor() == juce::MouseCursor::IBeamCursor);
    EXPECT_TRUE (samePixels (painted(), amberText));

    rig.window.move ({20.0f, 20.0f});
    EXPECT_FALSE (rig.field->isHovered());
    EXPECT_TRUE (rig.field->getMouseCursor() == juce::MouseCursor::NormalCursor);
    EXPECT_TRUE (samePixels (painted(), plainText));

    // Escape with the mouse over the field leaves it hovered.
    rig.window.click (rig.insideField());
    ASSERT_TRUE (rig.field->isEditing());
    // paint draws the field alone without its child, so the box does not show up in this image.
    EXPECT_TRUE (blank (painted())) << "no value text under the open box";
    rig.window.pressEscape();
    pumpMessages();
    // The mouse has not moved since the click, but the box came between it and the field and then
    // went away again.
    EXPECT_TRUE (rig.field->isHovered());
}

// A click on the closed field reaches the component below and opens nothing; only beginEdit opens
// the box, and from then on the box keeps its clicks to itself.
TEST (ValueField, EntryOnlyFieldsLetClicksThroughAndOpenOnlyForTheirOwner)
{
    // Counts the presses that get through the field.
    struct Behind : juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    };

    FieldRig rig ("shelfFreq", 4000.0f, true);
    ASSERT_TRUE (rig.window.hasPeer());
    Behind behind;
    rig.window.addAndMakeVisible (behind);
    // Surrounds the field by 10 units on every side, so a point inside the field always has this
    // component below it.
    behind.setBounds (90, 40, 140, 44);
    // Added after the field, it would otherwise lie on top and take the clicks itself.
    behind.toBack();

    EXPECT_FALSE (rig.field->showsValueText());
    rig.window.click (rig.insideField());
    EXPECT_EQ (behind.presses, 1) << "the click goes to what lies beneath";
    EXPECT_FALSE (rig.field->isEditing());

    rig.field->beginEdit();
    ASSERT_TRUE (rig.field->isEditing());
    EXPECT_EQ (rig.field->getEditor().getText(), "4000");
    rig.window.click (rig.insideField());
    EXPECT_EQ (behind.presses, 1) << "the open box takes its own clicks";
    EXPECT_TRUE (rig.field->isEditing());

    // The click above put the caret into the text and dropped the selection, so typing now would
    // insert into 4000 instead of replacing it.
    rig.window.key (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)); // select all
    rig.window.type ("632");
    rig.window.pressReturn();
    pumpMessages();
    EXPECT_FALSE (rig.field->isEditing());
    EXPECT_NEAR (rig.value(), 632.0f, 0.01f);
}

// With an unknown ID the field has no parameter to edit. Its value reads as 0, and neither
// beginEdit nor a click opens the box.
TEST (ValueField, WithoutAParameterTheBoxNeverOpens)
{
    FieldRig rig ("noSuchParameter", 0.0f);
    ASSERT_TRUE (rig.window.hasPeer());
    EXPECT_EQ (rig.field->currentValue(), 0.0);
    EXPECT_EQ (rig.field->parameter(), nullptr);

    rig.field->beginEdit();
    EXPECT_FALSE (rig.field->isEditing());
    rig.window.click (rig.insideField());
    EXPECT_FALSE (rig.field->isEditing());
    EXPECT_FALSE (rig.field->isListening());
    // Asking for a commit with no box open and no parameter has to be harmless.
    rig.field->endEdit (true);
    EXPECT_FALSE (rig.field->isEditing());
}

// The field is destroyed while its box is open, the one moment at which it is registered for mouse
// events of the whole window.
TEST (ValueField, DestroyingAnOpenFieldStopsItsGlobalListening)
{
    hvn::HVNClipperProcessor processor;
    TestWindow window (300, 200);
    ASSERT_TRUE (window.hasPeer());
    {
        // The inner scope ends the field's life before the click below, while the window and the
        // processor live on.
        ValueField field (processor.parameters, "mix", valueStyle(), ValueField::centred, {56.0f, 16.5f});
        window.addAndMakeVisible (field);
        field.setBounds (0, 0, 112, 24);
        field.beginEdit();
        ASSERT_TRUE (field.isListening());
    }
    // A dangling global listener would be called here.
    window.click ({200.0f, 150.0f});
    pumpMessages();
    // There is no value to compare: the test passes if the click and the pump run to the end.
    SUCCEED();
}

} // namespace
