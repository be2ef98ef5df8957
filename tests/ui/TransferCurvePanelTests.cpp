/*
 * Drives a transfer curve panel over a real processor and its parameters, without a window or a
 * message loop. Tests set parameters in plain units, have the panel rebuild its curve through
 * setModel or refreshCurve, and then compare the path, the handle, the gestures logged on the
 * symmetry parameter, the text entry or rendered pixels with expected values. Curve points and
 * handleCentre are in the coordinates of the panel's parent, while mouse events, entry bounds and
 * rendered images are local to the panel, 36 left and 96 up from those.
 */
#include "editor/ui/TransferCurvePanel.h"

#include "UiTestSupport.h"
#include "editor/ui/Type.h"
#include "engine/HVNClipperProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using hvn::test::GestureLog;
using hvn::test::points;
using hvn::ui::TransferCurvePanel;

// Member order matters: the font handle and the processor are built before the panel that uses
// them and, since destruction runs in reverse, outlive it.
struct TransferCurvePanelTest : testing::Test
{
    hvn::ui::Type::FontHandle fonts;
    hvn::HVNClipperProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.parameters;
    TransferCurvePanel panel{state, hvn::dsp::findModel (1).config};

    TransferCurvePanelTest() { panel.setBounds (36, 96, 268, 308); }

    juce::RangedAudioParameter& param (const char* id) { return *state.getParameter (id); }
    // set and get work in the parameter's own units, such as -100 to 100 for symmetry, not in the
    // host's 0 to 1 range.
    void set (const char* id, float v) { hvn::test::setPlain (param (id), v); }
    float get (const char* id) { return hvn::test::plainValue (param (id)); }

    juce::MouseEvent event (juce::Point<float> pos, juce::Point<float> down, juce::ModifierKeys mods = {})
    {
        return hvn::test::eventAt (panel, pos, down, mods);
    }

    // The handle's centre in panel-local coordinates.
    juce::Point<float> handleLocal() { return panel.handleCentre() - juce::Point<float> (36.0f, 96.0f); }
};

// Recomputes the curve with a separate ClipperStage for 4 models, 3 DC modes and 5 settings, so
// any change to the stage or to the panel's scaling must keep the two in step.
TEST_F (TransferCurvePanelTest, PlottedCurveIsTheEngineStageAtEveryPoint)
{
    struct Setting
    {
        float inputGain, drive, symmetry;
    };
    const Setting settings[] = {{0, 0, 0}, {0, 10, 35}, {-12, 30, -80}, {6, 50, 100}, {-30, 0, -100}};

    for (int version = 1; version <= 4; ++version)
        for (const std::uint8_t dcMode : {std::uint8_t (0), std::uint8_t (1), std::uint8_t (2)})
            for (const auto& s : settings)
            {
                SCOPED_TRACE (testing::Message() << "v" << version << " dcMode " << int (dcMode) << " in "
                                                 << s.inputGain << " drive " << s.drive << " sym " << s.symmetry);
                // This is a copy, so overriding dcMode tries each mode on each model without
                // touching the model table.
                auto config = hvn::dsp::findModel (version).config;
                config.dcMode = dcMode;
                set ("inputGain", s.inputGain);
                set ("drive", s.drive);
                set ("symmetry", s.symmetry);
                panel.setModel (config);

                hvn::dsp::ClipperStage stage;
                stage.configure (config);
                // The values as the parameters hold them, which may differ from the set ones by a rounding.
                stage.symmetry = static_cast<double> (get ("symmetry")) * 0.01;
                stage.update();
                // Decibels add before the conversion: input -12 and drive 30 make 18 dB, a gain of
                // about 7.94.
                const double gain = std::pow (
                    10.0, (static_cast<double> (get ("drive")) + static_cast<double> (get ("inputGain"))) / 20.0);
                // Half the plotted input span before gain, about 1.103.
                const double half = 2.2 / std::pow (10.0, 0.3);

                const auto pts = points (panel.getCurvePath());
                ASSERT_EQ (pts.size(), 249u);
                // Steps of 8 reach both ends, 0 and 248, but skip the middle point 124, which the
                // handle check below covers.
                for (std::size_t i = 0; i < 249; i += 8)
                {
                    // Point 0 maps to -half, point 124 to 0 and point 248 to +half, each times the
                    // gain.
                    const double x = (static_cast<double> (i) / 124.0 - 1.0) * half * gain;
                    double y = stage.process (x) - (dcMode == 1 ? stage.dcOffset : 0.0);
                    y = std::clamp (y, -0.88, 0.88);
                    // Points lie one unit apart, from x 46 to 294. An output of 0 is drawn at y
                    // 250, and 1.0 spans 128 units upwards.
                    EXPECT_EQ (pts[i].x, 46.0f + static_cast<float> (i));
                    EXPECT_EQ (pts[i].y, 250.0f - 128.0f * static_cast<float> (y)) << "point " << i;
                }

                // The handle sits on point 124, input 0; with dcMode 1 the offset is drawn away.
                EXPECT_EQ (panel.handleCentre(), pts[124]);
                if (dcMode == 1)
                {
                    EXPECT_EQ (panel.handleCentre(), juce::Point<float> (170.0f, 250.0f));
                }
                // The clamp at 0.88 limits y to 250 ± 112.64, that is 137.36 to 362.64; the bounds
                // leave 0.01 for rounding.
                for (const auto& p : pts)
                    ASSERT_TRUE (p.y >= 137.35f && p.y <= 362.65f);
            }
}

TEST_F (TransferCurvePanelTest, RebuildsOnlyWhenAParameterMoves)
{
    // The path is already complete although the test has not called refreshCurve, and the unforced
    // call that follows finds nothing to do.
    EXPECT_EQ (points (panel.getCurvePath()).size(), 249u) << "first build is forced";
    EXPECT_FALSE (panel.refreshCurve (false));
    for (const char* id : {"drive", "inputGain", "symmetry"})
    {
        SCOPED_TRACE (id);
        set (id, get (id) + 3.0f);
        EXPECT_TRUE (panel.refreshCurve (false));
        EXPECT_FALSE (panel.refreshCurve (false));
    }
    EXPECT_TRUE (panel.refreshCurve (true));
}

TEST_F (TransferCurvePanelTest, HandleHitCircleIncludesItsEdge)
{
    const auto c = handleLocal();
    struct Case
    {
        juce::Point<float> offset;
        bool hit;
    };
    // {15, 15} is about 21.2 away, so it misses although each coordinate is below 20; a square hit
    // area would accept it.
    const Case cases[] = {{{0, 0}, true},       {{20, 0}, true},      {{0, -20}, true},
                          {{20.01f, 0}, false}, {{0, 20.01f}, false}, {{15, 15}, false}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE (testing::Message() << k.offset.x << "," << k.offset.y);
        EXPECT_EQ (panel.hitHandle (c + k.offset), k.hit);
    }
}

TEST_F (TransferCurvePanelTest, HandleGesturesAreWhatTheHostSees)
{
    GestureLog log (param ("symmetry"));
    const auto c = handleLocal();
    using Events = std::vector<std::string>;

    // Plain click: a gesture with no value.
    panel.mouseDown (event (c, c));
    EXPECT_TRUE (panel.isDragging());
    panel.mouseUp (event (c, c));
    EXPECT_EQ (log.events, (Events{"begin", "end"}));

    // 64 up adds 50 %; half a unit rounds to no movement; the drag saturates at 100.
    log.events.clear();
    set ("symmetry", 10.0f);
    // Drops whatever set itself logged, so that the first event checked below belongs to the drag.
    log.events.clear();
    panel.mouseDown (event (c, c));
    panel.mouseDrag (event (c.translated (0, -64), c));
    EXPECT_NEAR (get ("symmetry"), 60.0f, 1e-4);
    // Each drag counts from the value and position at mouse down, not from the last drag, so
    // returning to almost no distance gives 10 again instead of staying near 60.
    panel.mouseDrag (event (c.translated (0, -0.5f), c));
    EXPECT_NEAR (get ("symmetry"), 10.0f, 1e-4);
    panel.mouseDrag (event (c.translated (0, -500), c));
    EXPECT_EQ (get ("symmetry"), 100.0f);
    // The overshoot is not remembered: 64 down from the start is 10 - 50 = -40, even after the 500
    // up that hit the limit.
    panel.mouseDrag (event (c.translated (0, 64), c));
    EXPECT_NEAR (get ("symmetry"), -40.0f, 1e-4);
    panel.mouseUp (event (c, c));
    EXPECT_FALSE (panel.isDragging());
    // The number of value events is left open; what counts is that a single begin and end enclose
    // them at the two ends of the log.
    ASSERT_GE (log.events.size(), 3u);
    EXPECT_EQ (log.events.front(), "begin");
    EXPECT_EQ (log.events.back(), "end");

    // Ctrl-click: default as one gesture, no drag follows.
    panel.refreshCurve (true);
    // The drag left symmetry at -40, which can move the handle, so its position is read again
    // after the rebuild.
    const auto c2 = handleLocal();
    log.events.clear();
    panel.mouseDown (event (c2, c2, juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (panel.isDragging());
    // If the Ctrl-click had started a drag, these 30 units up would add a value event and move
    // symmetry off 0.
    panel.mouseDrag (event (c2.translated (0, -30), c2));
    panel.mouseUp (event (c2, c2));
    EXPECT_EQ (log.events, (Events{"begin", "value", "end"}));
    EXPECT_EQ (get ("symmetry"), 0.0f);

    // Off the handle, with or without Ctrl: nothing.
    log.events.clear();
    // 40 to the side is outside the radius of 20 at any height, so this holds even if the reset
    // has moved the handle up or down.
    const auto away = c2.translated (40, 0);
    panel.mouseDown (event (away, away, juce::ModifierKeys::ctrlModifier));
    panel.mouseDown (event (away, away));
    panel.mouseDrag (event (away.translated (0, -30), away));
    panel.mouseUp (event (away, away));
    EXPECT_TRUE (log.events.empty());
}

TEST_F (TransferCurvePanelTest, HoverFollowsTheHandleAndClearsOnExit)
{
    const auto c = handleLocal();
    panel.mouseMove (event (c, c));
    EXPECT_TRUE (panel.isHovered());
    panel.mouseMove (event (c.translated (30, 0), c));
    EXPECT_FALSE (panel.isHovered());
    panel.mouseMove (event (c, c));
    // The pointer is still on the handle here, so the exit alone must clear the hover.
    panel.mouseExit (event (c, c));
    EXPECT_FALSE (panel.isHovered());
}

TEST_F (TransferCurvePanelTest, TypedEntryOpensOnTheHandleWithTheWholeValue)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Halves do not round away from zero, and -0.4 must read "0" without a minus sign.
    for (const auto& k : {Case{12.5f, "12"}, Case{-2.5f, "-2"}, Case{-0.4f, "0"}, Case{-100.0f, "-100"}})
    {
        SCOPED_TRACE (k.text);
        set ("symmetry", k.value);
        panel.refreshCurve (true);
        const auto c = handleLocal();
        panel.mouseDoubleClick (event (c, c));
        EXPECT_TRUE (panel.getEntry().isVisible());
        EXPECT_EQ (panel.getEntry().getText(), juce::String (k.text));
        EXPECT_EQ (panel.getEntry().getBounds(),
                   juce::Rectangle<int> (juce::roundToInt (c.x) - 32, juce::roundToInt (c.y) - 10, 64, 20));
        // Closes the entry, so the next case's visibility check sees a newly opened one.
        panel.getEntry().onEscapeKey();
    }

    set ("symmetry", 0.0f);
    panel.refreshCurve (true);
    panel.showEntry();
    // The handle is at 170, 250, or 134, 154 in the panel; taking off half of 64 by 20 gives 102,
    // 144.
    EXPECT_EQ (panel.getEntry().getBounds(), juce::Rectangle<int> (102, 144, 64, 20));
    panel.getEntry().onEscapeKey();

    const auto away = handleLocal().translated (0, 40);
    panel.mouseDoubleClick (event (away, away));
    EXPECT_FALSE (panel.getEntry().isVisible());
}

TEST_F (TransferCurvePanelTest, TypedEntryCommitsOnceAndEscapeDiscards)
{
    struct Case
    {
        const char* text;
        bool writes;
        float expected;
    };
    // Blank text writes nothing, but text without a number counts as 0 and is written. Numbers are
    // limited to ±100, trailing characters are ignored, and retyping the current 33 still makes a
    // full gesture.
    const Case cases[] = {
        {"   ", false, 33.0f},   {"", false, 33.0f},        {"abc", true, 0.0f},    {"250", true, 100.0f},
        {"-250", true, -100.0f}, {"-37.5 %", true, -37.5f}, {"12xyz", true, 12.0f}, {"33", true, 33.0f},
    };
    GestureLog log (param ("symmetry"));
    using Events = std::vector<std::string>;

    for (const auto& k : cases)
    {
        SCOPED_TRACE (testing::Message() << "'" << k.text << "'");
        set ("symmetry", 33.0f);
        panel.showEntry();
        panel.getEntry().setText (k.text, false);
        log.events.clear();

        // Return, then the focus loss it causes: one commit only.
        panel.getEntry().onReturnKey();
        panel.getEntry().onFocusLost();
        EXPECT_FALSE (panel.getEntry().isVisible());
        EXPECT_EQ (log.events, k.writes ? (Events{"begin", "value", "end"}) : Events{});
        EXPECT_NEAR (get ("symmetry"), k.expected, 1e-4);
    }

    set ("symmetry", 33.0f);
    panel.showEntry();
    panel.getEntry().setText ("-90", false);
    log.events.clear();
    // The focus loss that follows Escape must not commit the discarded -90.
    panel.getEntry().onEscapeKey();
    panel.getEntry().onFocusLost();
    EXPECT_FALSE (panel.getEntry().isVisible());
    EXPECT_TRUE (log.events.empty());
    EXPECT_EQ (get ("symmetry"), 33.0f);
}

TEST_F (TransferCurvePanelTest, DrawsGridCurveHandleAndRightAlignedValue)
{
    set ("drive", 20.0f);
    set ("symmetry", -100.0f);
    auto config = hvn::dsp::findModel (4).config;
    config.dcMode = 0;
    panel.setModel (config);
    hvn::test::saveForReview (hvn::test::renderOnPlate (hvn::test::embeddedPlate(), panel), "transfer_panel.png");

    const auto local = hvn::test::render (panel);
    // Takes parent coordinates, like the curve points, and shifts them into the panel's image.
    const auto at = [&] (int cx, int cy) { return local.getPixelAt (cx - 36, cy - 96); };

    // A grid line sits on x 103.5, so pixel column 103 is covered; its neighbours are not.
    EXPECT_GT (at (103, 120).getAlpha(), 20);
    EXPECT_EQ (at (101, 120).getAlpha(), 0);
    EXPECT_GT (at (60, 250).getAlpha(), 20);

    // The curve's core colour under point i.
    const auto pts = points (panel.getCurvePath());
    const auto p = pts[200];
    // A pixel row covers n to n + 1, so floor picks the row that contains the point, where
    // rounding could pick the one below.
    const auto core = at (juce::roundToInt (p.x), static_cast<int> (std::floor (p.y)));
    EXPECT_GT (core.getRed(), 200);
    EXPECT_GT (core.getAlpha(), 200);

    // The value text's ink ends at x 292 whatever its width.
    for (const float v : {-100.0f, 0.0f})
    {
        set ("symmetry", v);
        const auto img = hvn::test::render (panel);
        // Stays -1 if no ink is found, which fails the check below.
        int rightmost = -1;
        for (int x = 0; x < 268; ++x)
            for (int y = 100 - 96; y < 117 - 96; ++y)
                if (img.getPixelAt (x, y).getAlpha() > 60)
                    rightmost = std::max (rightmost, x + 36);
        // Ink that ends at x 292 has its last pixel in column 291; one column of slack allows for
        // antialiasing.
        EXPECT_NEAR (rightmost, 291, 1) << "value " << v;
    }
}

} // namespace
