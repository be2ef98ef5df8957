/*
 * Exercises the knob widget against live processor parameters: construction, painting, mouse
 * gestures and value flow in both directions. Table-driven tests build a knob on the parameter
 * tree, set plain values or send mouse events through a real window peer, then read back the
 * slider, the parameter, the painted pixels or the log of gestures. Values travel from parameter
 * to knob and back through the slider attachment, so the processor has to outlive the knobs bound
 * to it. The last test composes three knobs on one backdrop and hands them to the render helper.
 */
#include "editor/ui/KnobControl.h"

#include "KnobDialTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

using namespace hvn::ui;
using hvn::test::GestureLog;
using hvn::test::TestWindow;

constexpr float pi = juce::MathConstants<float>::pi;

// Returns a reference, so the id has to exist in the tree: a failed expectation is recorded but
// does not stop the dereference. A fatal assertion cannot be used here because it needs a function
// returning void.
juce::RangedAudioParameter& param (hvn::HVNClipperProcessor& p, const char* id)
{
    auto* parameter = p.parameters.getParameter (id);
    EXPECT_NE (parameter, nullptr) << id;
    return *parameter;
}

TEST (KnobControl, ConstructionTakesTheParametersDefaultRangeAndPolarity)
{
    struct Case
    {
        const char* id;
        float bodyRadius;
        double defaultValue;
        // True in exactly those rows whose range runs below zero. For such knobs the arc starts at
        // straight up instead of at the minimum.
        bool bipolar;
        double minimum;
        double maximum;
    };
    const Case cases[] = {
        {"inputGain", 48.0f, 0.0, true, -30.0, 30.0},
        {"lpFilter", 42.0f, 15000.0, false, 20.0, 20000.0},
        {"shelfFreq", 42.0f, 4000.0, false, 20.0, 20000.0},
        {"shelfGain", 42.0f, 0.0, true, -30.0, 30.0},
        {"mix", 42.0f, 50.0, false, 0.0, 100.0},
        {"outputGain", 56.0f, 0.0, true, -30.0, 30.0},
        {"symmetry", 42.0f, 0.0, true, -100.0, 100.0},
        {"drive", 42.0f, 10.0, false, 0.0, 50.0},
        // Not in the tree: a free slider on JUCE's default range, default 0, unipolar.
        {"noSuchParameter", 42.0f, 0.0, false, 0.0, 10.0},
    };

    hvn::HVNClipperProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        KnobControl knob (processor.parameters, c.id, KnobStyle{c.bodyRadius});

        EXPECT_FLOAT_EQ (knob.getStyle().bodyRadius, c.bodyRadius);
        EXPECT_NEAR (knob.getDefaultValue(), c.defaultValue, 1.0e-3);
        EXPECT_EQ (knob.isBipolar(), c.bipolar);
        EXPECT_NEAR (knob.getMinimum(), c.minimum, 1.0e-3);
        EXPECT_NEAR (knob.getMaximum(), c.maximum, 1.0e-3);

        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        const auto rotary = knob.getRotaryParameters();
        // JUCE measures rotary angles clockwise from straight up, so the travel is 1.5 pi, or 270
        // degrees, with the gap at the bottom. The end lies beyond 2 pi because the angle has to
        // keep growing through the top.
        EXPECT_FLOAT_EQ (rotary.startAngleRadians, 1.25f * pi);
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, 2.75f * pi);
        EXPECT_TRUE (rotary.stopAtEnd);
        // With velocity mode off the value depends on the distance dragged and not on its speed,
        // which the pixel counts in the drag cases rely on.
        EXPECT_FALSE (knob.getVelocityBasedMode());
        EXPECT_FALSE (knob.getWantsKeyboardFocus());
        EXPECT_FALSE (knob.onDoubleClick);
    }
}

// Pixels of the knob's paint, probed along the arc's radius and the pointer.
class KnobPaint
{
public:
    explicit KnobPaint (KnobControl& knob) : radius (knob.getStyle().bodyRadius)
    {
        // The image starts fully transparent, so a pixel with alpha 0 is one the knob never
        // painted. paint() is called directly and needs no window.
        image = juce::Image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        juce::Graphics g (image);
        knob.paint (g);
        centre = {static_cast<float> (knob.getWidth()) * 0.5f, static_cast<float> (knob.getHeight()) * 0.5f};
    }

    // Converts a clockwise angle from straight up into image coordinates, where y grows downwards,
    // hence the minus on the cosine. For a 124 pixel knob, angle 2.375 pi and r 23.1 give about
    // (62 + 21.3, 62 - 8.8), so pixel (83, 53) is read.
    juce::Colour at (float angle, float r) const
    {
        const auto p = centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * r;
        return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
    }

    // Samples 13 pixels outside the body. Lit and dark are not opposites: a faint antialiased
    // pixel with alpha from 1 to 100 satisfies neither, so probes should keep clear of the arc's
    // ends.
    bool arcLit (float angle) const { return at (angle, radius + 13.0f).getAlpha() > 100; }
    bool arcDark (float angle) const { return at (angle, radius + 13.0f).getAlpha() == 0; }
    bool pointerLit (float angle) const { return at (angle, radius * 0.55f).getAlpha() > 200; }

    juce::Image image;

private:
    float radius;
    juce::Point<float> centre;
};

TEST (KnobControl, PaintsTheArcFromItsOriginToThePointer)
{
    struct Case
    {
        const char* id;
        float value;
        // Pointer angle in units of pi, like the probes below. It is 1.25 + 1.5 x proportion:
        // inputGain at 15 is (15 + 30) / 60 = 0.75 of its range, which gives 2.375.
        float angle;
        std::vector<float> lit;
        std::vector<float> dark;
    };
    // Angles in units of pi: 1.25 is 7:30, 2 is straight up, 2.75 is 4:30.
    const Case cases[] = {
        {"inputGain", 0.0f, 2.0f, {}, {1.3f, 1.7f, 1.95f, 2.05f, 2.3f, 2.7f}},
        {"inputGain", 30.0f, 2.75f, {2.05f, 2.4f, 2.7f}, {1.3f, 1.7f, 1.95f}},
        {"inputGain", -30.0f, 1.25f, {1.3f, 1.6f, 1.95f}, {2.05f, 2.4f, 2.7f}},
        {"inputGain", 15.0f, 2.375f, {2.05f, 2.3f}, {1.5f, 1.95f, 2.45f, 2.7f}},
        {"mix", 0.0f, 1.25f, {}, {1.25f, 1.6f, 2.0f, 2.4f, 2.7f}},
        {"mix", 100.0f, 2.75f, {1.25f, 1.3f, 2.0f, 2.7f, 2.75f}, {}},
        {"mix", 50.0f, 2.0f, {1.3f, 1.6f, 1.95f}, {2.05f, 2.4f, 2.7f}},
        // 1.5 pi x 0.0002 is below the 0.001 tolerance: no arc, not even its round cap.
        {"mix", 0.02f, 1.25f + 1.5f * 0.0002f, {}, {1.25f, 1.26f}},
        // 1.5 pi x 0.0005 is above it: a short arc, its cap shows at the origin.
        {"mix", 0.05f, 1.25f + 1.5f * 0.0005f, {1.25f}, {1.4f, 2.0f}},
        {"lpFilter", 20000.0f, 2.75f, {1.3f, 2.0f, 2.7f}, {}},
    };

    hvn::HVNClipperProcessor processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " at " << c.value);
        KnobControl knob (processor.parameters, c.id, KnobStyle{42.0f});
        // The side is 2 x (42 + 20), which leaves 20 pixels around the body, so the arc probes at
        // radius 55 stay inside the image.
        knob.setBounds (0, 0, 124, 124);
        // Set after the knob exists, so the new value has to arrive through the attachment and not
        // from the constructor's initial read.
        hvn::test::setPlain (param (processor, c.id), c.value);

        // The tolerance grows with the value because parameters are stored as normalised floats:
        // about 0.2 at 20000, but 0.0001 at 0.
        EXPECT_NEAR (knob.getValue(), c.value, std::abs (c.value) * 1.0e-5 + 1.0e-4) << "the attachment follows";
        EXPECT_NEAR (knob.valueAngle(), c.angle * pi, 1.0e-4);

        KnobPaint paint (knob);
        EXPECT_TRUE (paint.pointerLit (c.angle * pi)) << "the pointer always shows";
        EXPECT_EQ (paint.at (c.angle * pi, 42.0f * 0.55f).getRed(), 255) << "orange, not grey";
        for (auto a : c.lit)
            EXPECT_TRUE (paint.arcLit (a * pi)) << "arc should cover " << a << " pi";
        for (auto a : c.dark)
            EXPECT_TRUE (paint.arcDark (a * pi)) << "arc should not cover " << a << " pi";
    }
}

// One user action on a fresh knob. Start and expected are plain parameter values, and act receives
// the knob's centre in window coordinates.
struct Interaction
{
    const char* name;
    const char* id;
    float start;
    std::function<void (TestWindow&, juce::Point<float> centre)> act;
    float expected;
    // B and E mark the start and end of a gesture and V a value change. Successive values merge,
    // so a drag with three moves still reads B V E, while a press that changes nothing reads B E.
    const char* gestures; // collapsed gesture log
    int doubleClicks;
};

void runInteractions (const std::vector<Interaction>& cases, bool setDoubleClick)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own processor, so no value carries over. It is declared first and
        // therefore destroyed last, after the knob and log that refer to its parameter.
        hvn::HVNClipperProcessor processor;
        auto& p = param (processor, c.id);
        hvn::test::setPlain (p, c.start);

        TestWindow window (400, 400);
        // The mouse helpers dereference the peer, so a missing one has to end the run here.
        ASSERT_TRUE (window.hasPeer());
        KnobControl knob (processor.parameters, c.id, KnobStyle{42.0f});
        window.addAndMakeVisible (knob);
        // Puts the centre at (162, 262), so even the longest upward drag, 260 pixels, ends inside
        // the window at y = 2.
        knob.setBounds (100, 200, 124, 124);

        int doubleClicks = 0;
        if (setDoubleClick)
            knob.onDoubleClick = [&] { ++doubleClicks; };

        // Created after the start value is set, so the log holds only what the action causes.
        GestureLog log (p);
        c.act (window, knob.getBounds().getCentre().toFloat());
        window.setKeys ({});

        EXPECT_NEAR (hvn::test::plainValue (p), c.expected, std::abs (c.expected) * 1.0e-5 + 1.0e-3);
        EXPECT_EQ (log.collapsed(), c.gestures);
        EXPECT_EQ (doubleClicks, c.doubleClicks);
    }
}

// The ys are offsets from the press point, not steps: -40, -95, -190 ends 190 pixels up, and
// negative is up. The list must not be empty, since the release reads its last entry.
void dragBy (TestWindow& w, juce::Point<float> c, std::initializer_list<float> ys)
{
    w.click ({5.0f, 5.0f}); // lets the click clock run on, away from the knob
    w.move (c);
    w.press (c);
    for (auto y : ys)
        w.drag (c.translated (0.0f, y));
    // Releasing at the last drag position adds no further movement.
    w.release (c.translated (0.0f, *(ys.end() - 1)));
}

TEST (KnobControl, MouseDragsCtrlClicksAndDoubleClicks)
{
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);

    runInteractions (
        {
            {"190 pixels up from the minimum reach the maximum", "mix", 0.0f,
             [] (TestWindow& w, juce::Point<float> c) {
                 dragBy (w, c, {-40.0f, -95.0f, -190.0f});
             },
             100.0f, "B V E", 0},
            {"further up stays at the maximum", "mix", 0.0f,
             [] (TestWindow& w, juce::Point<float> c) {
                 dragBy (w, c, {-190.0f, -260.0f});
             },
             100.0f, "B V E", 0},
            {"95 pixels are half the travel", "mix", 0.0f,
             [] (TestWindow& w, juce::Point<float> c) { dragBy (w, c, {-95.0f}); }, 50.0f, "B V E", 0},
            {"dragging down lowers", "inputGain", 0.0f,
             [] (TestWindow& w, juce::Point<float> c) { dragBy (w, c, {47.5f}); }, -15.0f, "B V E", 0},
            // setValue outside a drag: JUCE's slider attachment sets the parameter without a
            // gesture of its own.
            {"Ctrl+click returns LP filter to 15000 Hz and starts no drag", "lpFilter", 1000.0f,
             [ctrl] (TestWindow& w, juce::Point<float> c)
             {
                 w.setKeys (ctrl);
                 // The moves after the press would shift the value and log B and E if a drag had
                 // begun.
                 dragBy (w, c, {-60.0f, -120.0f});
             },
             15000.0f, "V", 0},
            {"Ctrl+drag after an earlier drag stays at the default", "lpFilter", 1000.0f,
             [ctrl] (TestWindow& w, juce::Point<float> c)
             {
                 dragBy (w, c, {-30.0f});
                 w.setKeys (ctrl);
                 // The second press logs a lone V for the reset. The moves that follow, both above
                 // and below the press point, must leave 15000 alone.
                 dragBy (w, c, {-100.0f, -200.0f, 40.0f});
             },
             15000.0f, "B V E V", 0},
            {"Ctrl+click works with the right button too", "mix", 20.0f,
             [ctrl] (TestWindow& w, juce::Point<float> c)
             {
                 w.setKeys (ctrl);
                 w.click (c, false, juce::ModifierKeys::rightButtonModifier);
             },
             50.0f, "V", 0},
            {"Ctrl+click at the default changes nothing", "mix", 50.0f,
             [ctrl] (TestWindow& w, juce::Point<float> c)
             {
                 w.setKeys (ctrl);
                 // The parameter already holds 50, so the log stays empty: resetting to an equal
                 // value sends nothing to the host.
                 w.click (c);
             },
             50.0f, "", 0},
            {"Alt+click returns to the default through the slider", "shelfGain", -12.0f,
             [alt] (TestWindow& w, juce::Point<float> c)
             {
                 w.setKeys (alt);
                 // JUCE's slider handles this reset itself and wraps it in a drag notification,
                 // hence B and E around the value, unlike the bare V of Ctrl+click.
                 w.click (c);
             },
             0.0f, "B V E", 0},
            {"a double-click only calls onDoubleClick", "inputGain", 12.0f,
             [] (TestWindow& w, juce::Point<float> c) { w.doubleClick (c); }, 12.0f, "B E B E", 1},
            {"two slow clicks are no double-click", "inputGain", 12.0f,
             [] (TestWindow& w, juce::Point<float> c)
             {
                 w.click (c);
                 w.click (c);
             },
             12.0f, "B E B E", 0},
        },
        true);
}

TEST (KnobControl, WithoutOnDoubleClickADoubleClickDoesNothing)
{
    // The callback stays an empty std::function, which would throw if called, so this also covers
    // the knob's handling of an unset callback.
    runInteractions ({{"double-click, no callback", "outputGain", -7.5f,
                       [] (TestWindow& w, juce::Point<float> c) { w.doubleClick (c); }, -7.5f, "B E B E", 0}},
                     false);
}

TEST (KnobControl, HostChangesReachTheSliderAndSliderChangesTheParameter)
{
    hvn::HVNClipperProcessor processor;
    auto& p = param (processor, "shelfFreq");
    KnobControl knob (processor.parameters, "shelfFreq", KnobStyle{42.0f});

    // Close to the geometric mean of 20 and 20000, about 632.5. A logarithmic mapping puts it near
    // 0.5 and a linear one near 0.03, so the proportion check below tells them apart.
    hvn::test::setPlain (p, 632.0f);
    EXPECT_NEAR (knob.getValue(), 632.0, 0.01);
    // The slider uses the parameter's logarithmic mapping.
    EXPECT_NEAR (knob.valueToProportionOfLength (632.0), p.convertTo0to1 (632.0f), 1.0e-6);

    GestureLog log (p);
    // Synchronous notification runs the listeners before setValue returns, so the parameter can be
    // checked at once.
    knob.setValue (8000.0, juce::sendNotificationSync);
    EXPECT_NEAR (hvn::test::plainValue (p), 8000.0f, 0.1f);
    EXPECT_EQ (log.text(), "V") << "outside a drag the attachment sends the value alone";
}

TEST (KnobControl, WithoutAParameterCtrlClickGoesToZero)
{
    hvn::HVNClipperProcessor processor;
    TestWindow window (300, 300);
    ASSERT_TRUE (window.hasPeer());
    KnobControl knob (processor.parameters, "noSuchParameter", KnobStyle{42.0f});
    window.addAndMakeVisible (knob);
    knob.setBounds (0, 0, 124, 124);
    // Any value other than the fallback default 0 would do, within the free slider's range of 0 to
    // 10. With no parameter behind the knob, the result is read from the slider itself.
    knob.setValue (7.0);

    window.setKeys (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    window.click ({62.0f, 62.0f});
    window.setKeys ({});
    EXPECT_EQ (knob.getValue(), 0.0);
}

TEST (KnobControl, RendersForReview)
{
    hvn::HVNClipperProcessor processor;
    hvn::test::setPlain (param (processor, "inputGain"), 12.0f);
    hvn::test::setPlain (param (processor, "mix"), 75.0f);
    hvn::test::setPlain (param (processor, "outputGain"), -20.0f);

    // A parent paints before its children, so these discs lie beneath the knobs.
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff060606));
            g.setColour (juce::Colour (0xff2e2925));
            for (auto* k : getChildren())
            {
                // The cast result is used unchecked, so only KnobControl children may be added to
                // this backdrop.
                const auto r = dynamic_cast<KnobControl*> (k)->getStyle().bodyRadius;
                g.fillEllipse (k->getBounds().toFloat().withSizeKeepingCentre (2 * r, 2 * r));
            }
        }
    } backdrop;
    backdrop.setBounds (0, 0, 460, 180);

    KnobControl input (processor.parameters, "inputGain", KnobStyle{48.0f});
    KnobControl mix (processor.parameters, "mix", KnobStyle{42.0f});
    KnobControl output (processor.parameters, "outputGain", KnobStyle{56.0f});
    // Each side is 2 x (bodyRadius + 20), giving 136, 124 and 152. The y offsets put all three
    // centres at 90, half the backdrop's height, for example 22 + 68.
    input.setBounds (10, 22, 136, 136);
    mix.setBounds (160, 28, 124, 124);
    output.setBounds (298, 14, 152, 152);
    backdrop.addAndMakeVisible (input);
    backdrop.addAndMakeVisible (mix);
    backdrop.addAndMakeVisible (output);

    hvn::test::renderForReview (backdrop, "knobs.png", 2.0f);
}

} // namespace
