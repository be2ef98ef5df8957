// Every typed entry of the editor, driven as a user drives it in a real window: the knobs' value
// fields, the drive field, the symmetry entry and the band entry.

#include "EditorRig.h"

#include "editor/ui/Palette.h"
#include "editor/ui/TypedNumber.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{

using hvn::HVNClipperEditor;
using hvn::HVNClipperProcessor;
using hvn::test::GestureLog;
using hvn::test::pumpMessages;
using hvn::test::TestWindow;
using Canvas = HVNClipperEditor::Canvas;

// Expected where a number overflows a double. Infinity equals itself, so EXPECT_EQ can compare it
// directly, and std::clamp turns it into the nearer bound.
constexpr double inf = std::numeric_limits<double>::infinity();

// Both overloads read the same text. The one without bounds may return infinity but not NaN; the
// one with bounds has to give a finite number, so 1e999 comes back as inf from the first and as 30
// from the second, and -1e999 as -inf and -30.
TEST (TypedNumber, ReadsTheLeadingNumberAndNeverGivesNaN)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    // Infinity comes from digits that overflow, not from the word: 1e999 gives inf, while inf and
    // Infinity read as 0 like other text without a leading number. The thirteen-digit exponents do
    // not fit an int and still have to end at infinity or 0. The -0 row passes for either sign of
    // zero, since -0.0 == 0.0.
    const Case cases[] = {
        {"5", 5.0},
        {"  -6 dB ", -6.0},
        {"+2.5", 2.5},
        {".5", 0.5},
        {"12xyz", 12.0},
        {"", 0.0},
        {"abc", 0.0},
        {"-", 0.0},
        {"nan", 0.0},
        {"-nan", 0.0},
        {"NaN5", 0.0},
        {" nan", 0.0},
        {"inf", 0.0},
        {"-inf5", 0.0},
        {"Infinity", 0.0},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e309", inf},
        {".5e999", inf},
        {"1e-999", 0.0},
        {"1e308", 1e308},
        {"-0", 0.0},
        {"1e9999999999999", inf},
        {"1e-9999999999999", 0.0},
    };
    for (const auto& c : cases)
    {
        // The quotes keep the empty text and leading spaces visible in a failure message.
        SCOPED_TRACE (testing::Message() << "'" << c.text << "'");
        const auto v = hvn::ui::readTypedNumber (c.text);
        // NaN compares unequal to everything, so the next check would fail on it too; this one
        // names the cause.
        EXPECT_FALSE (std::isnan (v));
        EXPECT_EQ (v, c.expected);

        const auto clamped = hvn::ui::readTypedNumber (c.text, -30.0, 30.0);
        EXPECT_TRUE (std::isfinite (clamped));
        // Derived from the unbounded expectation: -6 stays -6, 1e308 becomes 30. std::clamp needs
        // an expected value that is not NaN, which holds for the whole table.
        EXPECT_EQ (clamped, std::clamp (c.expected, -30.0, 30.0));
    }
}

// The texts every entry kind is tried with.
const std::array<const char*, 11> texts{"nan",    "-nan", "NaN5", "inf",      "-inf5", "1e999",
                                        "-1e999", "abc",  "",     "  -6 dB ", "5"};

// What one typed text leaves behind: the parameter's value in its own units, and the gesture log
// as initials. An empty log means the parameter heard nothing at all, not even its old value
// again.
struct Outcome
{
    float value;
    const char* gestures;
};

// One way of typing into the editor. outcomes[i] belongs to texts[i], so a text added, removed or
// moved there needs the same change in every kind. A row that is too short still compiles and
// leaves value-initialised outcomes at its end.
struct EntryKind
{
    const char* name;
    const char* paramID;
    // Set before each text. It differs from every value the outcomes expect to be written, so an
    // unchanged parameter cannot pass for a written one.
    float start;
    std::function<void (Canvas&, TestWindow&)> open;
    // Asks the widget itself, and is used both ways: true after open, false once Return has been
    // handled.
    std::function<bool (Canvas&)> isOpen;
    std::array<Outcome, texts.size()> outcomes;
};

// Maps a frequency to the canvas x of the band panel, logarithmically: three decades, 20 to 20000
// Hz, over 399 units from x = 338. For 4000 Hz, log10 (200) / 3 is about 0.767, which gives x of
// about 644; 20 Hz gives 338 and 20000 Hz gives 737.
float xForHz (double hz)
{
    return 338.0f + 399.0f * static_cast<float> (std::log10 (hz / 20.0) / 3.0);
}

// A point in the band panel's grab column under the clip filter's handle at 4000 Hz.
const juce::Point<float> clipColumn{xForHz (4000.0), 615.0f};

// Finds the text box that belongs to a parameter; it does not open it. The field numbers 5 and 1
// have to match those that entryKinds uses for the OUTPUT and LP FILTER knobs.
juce::TextEditor& openBox (Canvas& canvas, const char* paramID)
{
    const juce::String id (paramID);
    if (id == "symmetry")
        return canvas.getTransfer().getEntry();
    if (id == "clipFilter")
        return canvas.getBand().getEntry();
    if (id == "drive")
        return canvas.getDial().getValueField().getEditor();
    // Any id not handled above ends at field 1, the LP FILTER one. That includes "tone", so a
    // caller who wants the tone entry has to take it from the band panel itself.
    return canvas.getField (id == "outputGain" ? 5 : 1).getEditor();
}

// Opens the box with a click or a double-click and types over the value it shows.
juce::TextEditor& openAndType (Canvas& canvas, TestWindow& window, const char* paramID, juce::Point<float> at,
                               bool doubleClick, const char* typed)
{
    if (doubleClick)
        window.doubleClick (at);
    else
        window.click (at);

    auto& box = openBox (canvas, paramID);
    // Keys go to whatever has the focus, so nothing is typed when the box failed to open. The
    // callers assert that the returned box is visible and report the failure there.
    if (box.isVisible())
    {
        window.key (juce::KeyPress (juce::KeyPress::backspaceKey));
        window.type (typed);
    }
    return box;
}

// Builds the table of kinds, with the outcomes in the order of texts. Reading the OUTPUT row:
// "nan" has no digit and leaves -12 with no gesture, "NaN5" has a digit but no leading number and
// writes 0, and "1e999" is clamped to 30.
std::vector<EntryKind> entryKinds()
{
    // Makes the open and isOpen functions for a knob with a value field. Both capture by copy,
    // because they are called long after this helper's arguments are gone.
    auto knob = [] (size_t index, juce::Point<float> centre)
    {
        return std::pair{[centre] (Canvas&, TestWindow& w) { w.doubleClick (centre); },
                         [index] (Canvas& c) { return c.getField (index).isEditing(); }};
    };
    const auto [outputOpen, outputIsOpen] = knob (5, {924.0f, 500.0f});
    // This range starts at 20, so "5", "  -6 dB " and the 0 read from "NaN5" all end at 20, while
    // "1e999" ends at 20000.
    const auto [lpOpen, lpIsOpen] = knob (1, {858.0f, 165.0f});

    return {
        // Without a digit nothing changes; a digit without a leading number reads as 0, then clamped.
        {"OUTPUT field",
         "outputGain",
         -12.0f,
         outputOpen,
         outputIsOpen,
         {{{-12, ""},
           {-12, ""},
           {0, "B V E"},
           {-12, ""},
           {0, "B V E"},
           {30, "B V E"},
           {-30, "B V E"},
           {-12, ""},
           {-12, ""},
           {-6, "B V E"},
           {5, "B V E"}}}},
        {"LP FILTER field",
         "lpFilter",
         1000.0f,
         lpOpen,
         lpIsOpen,
         {{{1000, ""},
           {1000, ""},
           {20, "B V E"},
           {1000, ""},
           {20, "B V E"},
           {20000, "B V E"},
           {20, "B V E"},
           {1000, ""},
           {1000, ""},
           {20, "B V E"},
           {20, "B V E"}}}},
        {"drive field",
         "drive",
         10.0f,
         [] (Canvas&, TestWindow& w) {
             // A single click opens this field, where the knobs' fields take a double-click. The
             // range is 0 to 50, so a typed -6 is clamped to 0, the same value that "NaN5" gives.
             w.click ({537.0f, 485.0f});
         },
         [] (Canvas& c) { return c.getDial().getValueField().isEditing(); },
         {{{10, ""},
           {10, ""},
           {0, "B V E"},
           {10, ""},
           {0, "B V E"},
           {50, "B V E"},
           {0, "B V E"},
           {10, ""},
           {10, ""},
           {0, "B V E"},
           {5, "B V E"}}}},
        // Anything but blank text is written, even the value already there; no number gives 0 %.
        {"symmetry entry",
         "symmetry",
         33.0f,
         [] (Canvas&, TestWindow& w) {
             w.doubleClick ({170.0f, 250.0f});
         },
         [] (Canvas& c) { return c.getTransfer().getEntry().isVisible(); },
         {{{0, "B V E"},
           {0, "B V E"},
           {0, "B V E"},
           {0, "B V E"},
           {0, "B V E"},
           {100, "B V E"},
           {-100, "B V E"},
           {0, "B V E"},
           {33, ""},
           {-6, "B V E"},
           {5, "B V E"}}}},
        // Only a positive number is taken, clamped, and written without a gesture.
        {"band entry",
         "clipFilter",
         4000.0f,
         [] (Canvas&, TestWindow& w) { w.doubleClick (clipColumn); },
         [] (Canvas& c) { return c.getBand().getEntry().isVisible(); },
         {{{4000, ""},
           {4000, ""},
           {4000, ""},
           {4000, ""},
           {4000, ""},
           {20000, "V"},
           {4000, ""},
           {4000, ""},
           {4000, ""},
           {4000, ""},
           {20, "V"}}}},
    };
}

// Each kind gets an editor of its own, and the texts then run one after another in it. Every round
// therefore sets the start value again and relies on the round before having closed its box.
TEST (TypedEntry, EveryKindReadsTyposAsTheirRulesSayAndNeverStoresANonFiniteValue)
{
    for (const auto& kind : entryKinds())
    {
        SCOPED_TRACE (kind.name);
        hvn::test::withEditorInWindow (
            [&kind] (HVNClipperProcessor& processor, HVNClipperEditor& editor, TestWindow& window)
            {
                auto& canvas = editor.getCanvas();
                auto& parameter = *processor.parameters.getParameter (kind.paramID);
                // The limits are in the parameter's own units, like plainValue below.
                const auto& range = parameter.getNormalisableRange();

                for (size_t i = 0; i < texts.size(); ++i)
                {
                    SCOPED_TRACE (testing::Message() << "typed '" << texts[i] << "'");
                    // Done before the log exists, so this write is not recorded.
                    hvn::test::setPlain (parameter, kind.start);
                    // Runs the band's timer step by hand instead of waiting for it. The
                    // double-click on clipColumn aims at the place the handle has at 4000 Hz,
                    // while the round before may have left it at 20 or 20000.
                    canvas.getBand().timerCallback();

                    kind.open (canvas, window);
                    // A failed ASSERT returns from this lambda only: the remaining texts of the
                    // kind are skipped, and the next kind still runs.
                    ASSERT_TRUE (kind.isOpen (canvas));
                    auto& box = openBox (canvas, kind.paramID);
                    // The box itself must hold the focus, not a child or a neighbour, or the keys
                    // below would go elsewhere.
                    ASSERT_TRUE (box.hasKeyboardFocus (false));

                    // Made after opening, because pressing a knob sends a gesture of its own; from
                    // here on the log holds only what the commit sends.
                    GestureLog log (parameter);
                    // Typing alone would replace the selected text, but for the empty text nothing
                    // is typed, and then only Backspace clears the box.
                    window.key (juce::KeyPress (juce::KeyPress::backspaceKey));
                    window.type (texts[i]);
                    // Shows that the box lets every character through, so the outcome is decided
                    // by how the text is read and not by an input filter.
                    EXPECT_EQ (box.getText(), juce::String (texts[i]));
                    window.pressReturn();
                    // The commit runs from the message queue, so the checks below have to wait for
                    // it.
                    pumpMessages();

                    EXPECT_FALSE (kind.isOpen (canvas));
                    const auto value = hvn::test::plainValue (parameter);
                    // getValue is the stored 0 to 1 value, checked before any conversion could
                    // hide a NaN or an infinity.
                    EXPECT_TRUE (std::isfinite (parameter.getValue()));
                    EXPECT_GE (value, range.start);
                    EXPECT_LE (value, range.end);
                    // The value passes through a 0 to 1 float and back, so the tolerance grows
                    // with it: about 2 at 20000, and 0.001 at 0.
                    EXPECT_NEAR (value, kind.outcomes[i].value, std::abs (kind.outcomes[i].value) * 1.0e-4f + 1.0e-3f);
                    EXPECT_EQ (log.text(), kind.outcomes[i].gestures);
                }
            });
    }
}

// A press outside an open symmetry or band box commits it as Return does, before whatever the
// press starts on its own; a press inside the box only moves the caret.
TEST (TypedEntry, APressOutsideTheSymmetryOrBandBoxCommitsIt)
{
    // opensAt is double-clicked to open the box, pressAt is the press under test. expected and
    // gestures describe the state right after that press, before the Return that ends each case.
    struct Case
    {
        const char* name;
        const char* paramID;
        juce::Point<float> opensAt;
        const char* typed;
        juce::Point<float> pressAt;
        float expected;
        const char* gestures;
        bool stillOpen;
    };
    // The rows that press inside the box expect the start values 33 and 4000, since nothing is
    // committed yet. The band's box lies away from the column that opens it: the double-click
    // lands near (644, 615), the press inside the box at (700, 567).
    const Case cases[] = {
        {"symmetry, the bare plate", "symmetry", {170, 250}, "40", {20, 620}, 40, "B V E", false},
        {"symmetry, another knob", "symmetry", {170, 250}, "40", {990, 330}, 40, "B V E", false},
        {"symmetry, its own panel", "symmetry", {170, 250}, "40", {80, 350}, 40, "B V E", false},
        // The handle just below the box: the commit's gesture ends before the drag's begins.
        {"symmetry, its own handle", "symmetry", {170, 250}, "40", {170, 266}, 40, "B V E B E", false},
        {"symmetry, inside the box", "symmetry", {170, 250}, "40", {150, 250}, 33, "", true},
        {"band, the bare plate", "clipFilter", clipColumn, "800", {20, 620}, 800, "V", false},
        {"band, the drive dial", "clipFilter", clipColumn, "800", {537, 300}, 800, "V", false},
        {"band, its own panel", "clipFilter", clipColumn, "800", {360, 620}, 800, "V", false},
        {"band, inside the box", "clipFilter", clipColumn, "800", {700, 567}, 4000, "", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        hvn::test::withEditorInWindow (
            [&c] (HVNClipperProcessor& processor, HVNClipperEditor& editor, TestWindow& window)
            {
                auto& canvas = editor.getCanvas();
                auto& parameter = *processor.parameters.getParameter (c.paramID);
                // Both start values differ from the typed 40 and 800, so a commit that did not
                // happen shows up in the value.
                hvn::test::setPlain (parameter, juce::String (c.paramID) == "symmetry" ? 33.0f : 4000.0f);
                canvas.getBand().timerCallback();

                auto& box = openAndType (canvas, window, c.paramID, c.opensAt, true, c.typed);
                ASSERT_TRUE (box.isVisible());

                GestureLog log (parameter);
                window.click (c.pressAt);
                // Pumped before the checks, so that a second commit arriving late through the
                // queue would also appear in the log.
                pumpMessages();

                EXPECT_EQ (box.isVisible(), c.stillOpen);
                EXPECT_NEAR (hvn::test::plainValue (parameter), c.expected, 0.05f);
                EXPECT_EQ (log.text(), c.gestures);

                // Return, and the focus loss that follows a commit, find nothing more to do.
                window.pressReturn();
                pumpMessages();
                EXPECT_FALSE (box.isVisible());
                // Where the press was inside the box, this Return is what commits the text, so the
                // log has rightly grown past c.gestures.
                if (!c.stillOpen)
                {
                    EXPECT_EQ (log.text(), c.gestures);
                }
                // Both panels are asked, whichever one was used: a watch left on after closing
                // would go on reacting to presses all over the window.
                EXPECT_FALSE (canvas.getTransfer().isWatchingOutsidePresses());
                EXPECT_FALSE (canvas.getBand().isWatchingOutsidePresses());
            });
    }
}

// What the host hears of every parameter, in order, such as "mix B" or "drive V".
class HostLog : private juce::AudioProcessorListener
{
public:
    // Listens from construction to destruction, so the processor has to outlive the log. Whatever
    // a test does before making one is not in its text.
    explicit HostLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostLog() override { processor.removeListener (this); }

    std::string text() const { return heard.joinIntoString (", ").toStdString(); }

private:
    // The host callbacks carry only a parameter's index. It is turned into the ID to make the
    // expected texts readable; a parameter without an ID is logged by its number.
    void note (int index, const char* what)
    {
        auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
        heard.add ((p != nullptr ? p->paramID : juce::String (index)) + " " + what);
    }

    // The new value is dropped, since these tests compare the order of events; the final value is
    // checked on the parameter.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { note (index, "V"); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { note (index, "B"); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { note (index, "E"); }

    juce::AudioProcessor& processor;
    juce::StringArray heard;
};

// A knob pressed while a value box is open, its own knob's or another's, hears the box's
// commit end before its own gesture begins: the host never sees two gestures at once.
TEST (TypedEntry, AKnobPressCommitsAnOpenValueFieldBeforeItsOwnGestureBegins)
{
    // heard lists the events of all parameters in one sequence, which is what shows that one
    // gesture ended before the other began.
    struct Case
    {
        const char* name;
        const char* paramID;
        float start;
        juce::Point<float> opensAt;
        bool doubleClickOpens;
        const char* typed;
        juce::Point<float> knobAt;
        bool ctrl;
        const char* heard;
    };
    // The knobs are pressed but not dragged, so their gestures hold no value: "mix B, mix E". The
    // second row presses the very point that opened the box; the box does not cover the knob's
    // centre, so this counts as a press outside it.
    const Case cases[] = {
        {"OUTPUT field, the mix knob",
         "outputGain",
         -12,
         {924, 500},
         true,
         "-6",
         {990, 330},
         false,
         "outputGain B, outputGain V, outputGain E, mix B, mix E"},
        {"OUTPUT field, its own knob",
         "outputGain",
         -12,
         {924, 500},
         true,
         "-6",
         {924, 500},
         false,
         "outputGain B, outputGain V, outputGain E, outputGain B, outputGain E"},
        // Ctrl+click sets the default at once (as a lone value, the slider attachment's way):
        // the typed value goes first, so the default is what stays.
        {"OUTPUT field, its own knob with Ctrl",
         "outputGain",
         -12,
         {924, 500},
         true,
         "-6",
         {924, 500},
         true,
         "outputGain B, outputGain V, outputGain E, outputGain V"},
        {"drive field, the LP FILTER knob",
         "drive",
         10,
         {537, 485},
         false,
         "24",
         {858, 165},
         false,
         "drive B, drive V, drive E, lpFilter B, lpFilter E"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        hvn::test::withEditorInWindow (
            [&c] (HVNClipperProcessor& processor, HVNClipperEditor& editor, TestWindow& window)
            {
                auto& canvas = editor.getCanvas();
                auto& parameter = *processor.parameters.getParameter (c.paramID);
                hvn::test::setPlain (parameter, c.start);

                auto& box = openAndType (canvas, window, c.paramID, c.opensAt, c.doubleClickOpens, c.typed);
                ASSERT_TRUE (box.isVisible());

                // A GestureLog hears one parameter only; the order between two parameters needs
                // the processor's own listener.
                HostLog log (processor);
                if (c.ctrl)
                    window.setKeys (juce::ModifierKeys::ctrlModifier);
                window.click (c.knobAt);
                // Ctrl is held for the click alone, so the Return below arrives as a plain key.
                window.setKeys ({});
                pumpMessages();

                EXPECT_FALSE (box.isVisible());
                EXPECT_EQ (log.text(), c.heard);
                // With Ctrl the default is written after the typed -6 and replaces it; otherwise
                // the typed number stays.
                const auto expected = c.ctrl ? parameter.convertFrom0to1 (parameter.getDefaultValue())
                                             : juce::String (c.typed).getFloatValue();
                EXPECT_NEAR (hvn::test::plainValue (parameter), expected, 0.05f);

                // Return and the focus loss after the commit find nothing more to send.
                window.pressReturn();
                pumpMessages();
                EXPECT_EQ (log.text(), c.heard);
            });
    }
}

// The ink of the typed text inside an open box: rows of it and the box's own rows.
struct InkRows
{
    // First and last row with ink, both inclusive; -1 means that none was found.
    int top = -1, bottom = -1;
};

// Scans the box from top to bottom, leaving out its outline on all four sides. Coordinates and
// outline are in the image's pixels, so the caller scales them first.
InkRows textInk (const juce::Image& shot, juce::Rectangle<int> box, int outline)
{
    InkRows ink;
    for (int y = box.getY() + outline; y < box.getBottom() - outline; ++y)
        for (int x = box.getX() + outline; x < box.getRight() - outline; ++x)
        {
            // With the value fields' colours, text of 0xffe8e4e0 passes with 232, 228 and 224,
            // while the focused outline 0xffffc46a fails on its blue of 106.
            const auto p = shot.getPixelAt (x, y);
            // The text is near white; the selection under it and the caret are orange.
            if (p.getRed() > 150 && p.getGreen() > 150 && p.getBlue() > 130)
            {
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
            }
        }
    return ink;
}

// The six boxes are opened in turn in one editor, each closed before the next. The text, selection
// and caret position are checked on the box, then its pixels at normal and double scale.
TEST (TypedEntry, OpenBoxesCentreTheirTextWholeWithAPaletteCaretAfterIt)
{
    hvn::test::withEditorInWindow (
        [] (HVNClipperProcessor& processor, HVNClipperEditor& editor, TestWindow& window)
        {
            auto& canvas = editor.getCanvas();
            // Only these three parameters are set. The texts expected for the LP FILTER, drive and
            // tone are the values a new processor starts with.
            hvn::test::setPlain (*processor.parameters.getParameter ("outputGain"), -6.0f);
            hvn::test::setPlain (*processor.parameters.getParameter ("clipFilter"), 4000.0f);
            hvn::test::setPlain (*processor.parameters.getParameter ("symmetry"), -48.0f);
            canvas.getBand().timerCallback();

            struct Case
            {
                const char* name;
                const char* paramID;
                std::function<void()> open;
                const char* text;
            };
            const Case cases[] = {
                {"output", "outputGain",
                 [&] {
                     window.doubleClick ({924, 500});
                 },
                 "-6.0"},
                {"lp-filter", "lpFilter",
                 [&] {
                     window.doubleClick ({858, 165});
                 },
                 "15000"},
                {"drive", "drive",
                 [&] {
                     window.click ({537, 485});
                 },
                 "10.0"},
                {"symmetry", "symmetry",
                 [&] {
                     window.doubleClick ({170, 250});
                 },
                 "-48"},
                {"band-clip", "clipFilter", [&] { window.doubleClick (clipColumn); }, "4000"},
                {"band-tone", "tone",
                 [&] {
                     window.doubleClick ({xForHz (112.0), 615});
                 },
                 "112"},
            };

            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.name);
                c.open();
                // openBox does not know "tone" and would return the LP FILTER box; the band panel
                // uses one entry for both of its filters.
                auto& box =
                    juce::String (c.paramID) == "tone" ? canvas.getBand().getEntry() : openBox (canvas, c.paramID);
                ASSERT_TRUE (box.isVisible());
                EXPECT_EQ (box.getText(), juce::String (c.text));
                EXPECT_EQ (box.getHighlightedText(), juce::String (c.text)) << "opened with everything selected";
                EXPECT_EQ (box.getCaretPosition(), box.getTotalNumChars()) << "the caret follows the text";

                const auto inCanvas = canvas.getLocalArea (&box, box.getLocalBounds());
                // The margin of 8 is also the box's offset in the image below. The snapshot is
                // clipped to the canvas, so this holds only for a box at least 8 units away from
                // the canvas edges.
                const auto around = inCanvas.expanded (8);
                for (const float scale : {1.0f, 2.0f})
                {
                    SCOPED_TRACE (scale);
                    const auto shot = canvas.createComponentSnapshot (around, true, scale);
                    hvn::test::saveForReview (shot, juce::String ("entry-") + c.name + "-" +
                                                        juce::String (juce::roundToInt (scale)) + "x.png");

                    const auto s = juce::roundToInt (scale);
                    // The box in the image's pixels: at double scale it starts at (16, 16) and is
                    // twice as wide and high.
                    const juce::Rectangle<int> boxInShot (8 * s, 8 * s, inCanvas.getWidth() * s,
                                                          inCanvas.getHeight() * s);
                    // The focused outline is 2 units wide; the text must clear it whole.
                    const auto ink = textInk (shot, boxInShot, 2 * s);
                    ASSERT_GE (ink.top, 0) << "the text is drawn";
                    // Counts the free rows on either side. With a box on rows 8 to 31 and ink on
                    // rows 14 to 25, above is 14 - 8 = 6 and below is 32 - 1 - 25 = 6; the - 1 is
                    // there because getBottom is one past the last row.
                    const auto above = ink.top - boxInShot.getY();
                    const auto below = boxInShot.getBottom() - 1 - ink.bottom;
                    // The outline's width plus at least one free row, so text touching the outline
                    // fails.
                    EXPECT_GE (above, 2 * s + 1) << "clear of the top edge";
                    EXPECT_GE (below, 2 * s + 1) << "clear of the bottom edge";
                    // A difference of 2 units between the gaps means text 1 unit off centre, which
                    // leaves room for glyph shapes and rounding.
                    EXPECT_LE (std::abs (above - below), 2 * s)
                        << "centred: " << above << " above, " << below << " below";

                    // The caret, in the palette's accent, in the area JUCE gives it after the last character.
                    const auto caret = canvas.getLocalArea (&box, box.getCaretRectangle());
                    // One matching pixel on the caret's middle row is enough, since its edges may
                    // be blended. Canvas positions become image positions by taking off the origin
                    // of around and then scaling.
                    bool caretDrawn = false;
                    for (int x = (caret.getX() - around.getX()) * s; x < (caret.getRight() - around.getX()) * s; ++x)
                        caretDrawn = caretDrawn ||
                                     shot.getPixelAt (x, (caret.getCentreY() - around.getY()) * s).withAlpha (1.0f) ==
                                         hvn::ui::Palette::accent;
                    EXPECT_TRUE (caretDrawn);
                }

                // Escape closes without writing, so the parameters keep their values for the next
                // case.
                window.pressEscape();
                pumpMessages();
                EXPECT_FALSE (box.isVisible());
            }
        });
}

} // namespace
