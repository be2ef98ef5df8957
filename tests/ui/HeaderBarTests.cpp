/*
 * Drives a bare HeaderBar by calling its mouse handlers with made-up events, then checks
 * callbacks, hover, repaints, text fitting and pixels. The fixture's callbacks count into its
 * fields, and a RepaintCounter in the bar counts repaints, so a test clears the counts, acts and
 * compares. Hit areas include their left and top edges and exclude the right and bottom ones.
 * Switch and hover state carry over from step to step within a test, so the order of the hover
 * table matters.
 */
#include "editor/ui/HeaderBar.h"

#include "editor/ui/Palette.h"
#include "editor/ui/Type.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace hvn::ui;
using hvn::test::eventAt;
using hvn::test::RepaintCounter;

class HeaderBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar.setBounds (0, 0, 1075, 74);
        // JUCE drops repaint requests of a hidden component, so without this the counter would
        // stay at zero.
        bar.setVisible (true);
        // The bar takes ownership of the counter. JUCE reports invalidated areas to a component's
        // cached image, which makes repaints countable without a window.
        bar.setCachedComponentImage (new RepaintCounter (repaints));
        bar.onInfo = [this] { ++infos; };
        bar.onModelMenu = [this] { ++menus; };
        bar.onLabToggle = [this]
        {
            ++toggles;
            // Keeps the switch's value as it was during the callback, so that a test can tell a
            // flip before the call from one after it.
            labSeenByToggle = bar.labOn;
        };
        // Setting up may itself have asked for repaints, which must not count against a test.
        repaints = 0;
    }

    // Sends the press alone with no release, so the tests hold the bar to acting on mouse-down.
    void click (float x, float y) { bar.mouseDown (eventAt (bar, {x, y})); }
    void move (float x, float y) { bar.mouseMove (eventAt (bar, {x, y})); }

    juce::Image render() { return hvn::test::render (bar, true); }

    // Declared before the bar because members are destroyed in reverse order: the fonts are let go
    // after the component that draws with them.
    Type::FontHandle fonts;
    HeaderBar bar;
    int repaints = 0, infos = 0, menus = 0, toggles = 0;
    bool labSeenByToggle = false;
};

// The points sit on and just inside the edges of three rectangles: LAB from (964, 29) to (1000,
// 51), help from (1012, 22) to (1048, 58) and the selector from (690, 29) to (922, 51). Moving an
// edge by a pixel breaks a row.
TEST_F (HeaderBarTest, EachClickReachesOnlyItsOwnCallback)
{
    struct Case
    {
        float x, y;
        bool selectorShown;
        int infos, menus, toggles;
        const char* why;
    };
    const Case cases[] = {
        {964.0f, 29.0f, false, 0, 0, 1, "LAB area's top-left corner is inside"},
        {999.9f, 50.9f, false, 0, 0, 1, "just inside LAB's bottom-right"},
        {1000.0f, 29.0f, false, 0, 0, 0, "LAB's right edge is outside"},
        {963.9f, 40.0f, false, 0, 0, 0, "left of LAB"},
        {980.0f, 51.0f, false, 0, 0, 0, "LAB's bottom edge is outside"},
        {1012.0f, 22.0f, false, 1, 0, 0, "help button's top-left corner"},
        {1047.9f, 57.9f, false, 1, 0, 0, "just inside the help button"},
        {1048.0f, 40.0f, false, 0, 0, 0, "help button's right edge is outside"},
        {1030.0f, 58.0f, false, 0, 0, 0, "help button's bottom edge is outside"},
        {690.0f, 29.0f, false, 0, 0, 0, "hidden selector does not click"},
        {800.0f, 40.0f, false, 0, 0, 0, "hidden selector does not click"},
        {690.0f, 29.0f, true, 0, 1, 0, "shown selector's top-left corner"},
        {921.9f, 50.9f, true, 0, 1, 0, "inside the selector, under its cut corner"},
        {922.0f, 40.0f, true, 0, 0, 0, "selector's right edge is outside"},
        {800.0f, 51.0f, true, 0, 0, 0, "selector's bottom edge is outside"},
        {500.0f, 40.0f, true, 0, 0, 0, "bare header"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "(" << c.x << ", " << c.y << ") " << c.why);
        bar.setModelSelectorShown (c.selectorShown);
        infos = menus = toggles = 0;
        // The switch is not reset between rows, so a LAB click is judged against its state just
        // before and not against a fixed value.
        const auto labBefore = bar.labOn;

        click (c.x, c.y);

        EXPECT_EQ (infos, c.infos);
        EXPECT_EQ (menus, c.menus);
        EXPECT_EQ (toggles, c.toggles);
        EXPECT_EQ (bar.labOn, c.toggles == 1 ? !labBefore : labBefore);
    }
}

TEST_F (HeaderBarTest, LabClicksFlipTheSwitchBeforeTheCallbackAndRepaint)
{
    EXPECT_FALSE (bar.labOn);

    click (980.0f, 40.0f);
    EXPECT_TRUE (bar.labOn);
    EXPECT_TRUE (labSeenByToggle);
    EXPECT_GE (repaints, 1);

    click (980.0f, 40.0f);
    EXPECT_FALSE (bar.labOn);
    EXPECT_FALSE (labSeenByToggle);
    EXPECT_EQ (toggles, 2);

    // A bar with no callbacks set must survive clicks on all three areas, since calling an empty
    // std::function throws. It has no size either, so the hit areas do not depend on the bounds.
    // The final check shows that LAB still flips with nobody listening.
    HeaderBar unwired;
    unwired.setModelSelectorShown (true);
    for (const auto p : {juce::Point<float> (1030.0f, 40.0f), {980.0f, 40.0f}, {800.0f, 40.0f}})
        unwired.mouseDown (eventAt (unwired, p));
    EXPECT_TRUE (unwired.labOn);
}

TEST_F (HeaderBarTest, HoverRepaintsOnlyWhenCrossingBetweenAreas)
{
    struct Step
    {
        float x, y;
        int repaints;
        bool lab, model, info;
        bool pointingHand;
        const char* why;
    };
    // Each row starts from the hover that the row before left. Going from LAB straight to help
    // changes two areas but costs one repaint, and leaving help for the hidden selector still
    // costs one to clear the help button.
    const Step steps[] = {
        {500.0f, 40.0f, 0, false, false, false, false, "nothing hovered yet"},
        {970.0f, 35.0f, 1, true, false, false, true, "onto LAB"},
        {990.0f, 45.0f, 0, true, false, false, true, "within LAB"},
        {1030.0f, 40.0f, 1, false, false, true, true, "LAB to help"},
        {1040.0f, 30.0f, 0, false, false, true, true, "within help"},
        {800.0f, 40.0f, 1, false, false, false, false, "help to the hidden selector"},
        {850.0f, 45.0f, 0, false, false, false, false, "hidden selector neither hovers nor repaints"},
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.why);
        repaints = 0;
        move (s.x, s.y);
        EXPECT_EQ (repaints, s.repaints);
        EXPECT_EQ (bar.isLabHovered(), s.lab);
        EXPECT_EQ (bar.isModelHovered(), s.model);
        EXPECT_EQ (bar.isInfoHovered(), s.info);
        EXPECT_EQ (bar.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), s.pointingHand);
    }
}

// Hiding the selector under a resting pointer produces no mouse event, so the setter has to drop
// the hover itself. The cursor is chosen on mouse movement and therefore stays a hand until the
// next one.
TEST_F (HeaderBarTest, HidingTheHoveredSelectorClearsItsHoverButKeepsTheCursor)
{
    bar.setModelSelectorShown (true);
    move (800.0f, 40.0f);
    ASSERT_TRUE (bar.isModelHovered());

    repaints = 0;
    bar.setModelSelectorShown (true);
    EXPECT_EQ (repaints, 0) << "an unchanged state does nothing";

    bar.setModelSelectorShown (false);
    EXPECT_FALSE (bar.isModelHovered());
    EXPECT_EQ (repaints, 1);
    EXPECT_TRUE (bar.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    bar.setModelSelectorShown (true);
    EXPECT_FALSE (bar.isModelHovered()) << "shown again unhovered until the pointer moves";
}

TEST_F (HeaderBarTest, MouseExitClearsHoverOnlyWhenSomethingIsHovered)
{
    // With nothing hovered, leaving must not cost a repaint. The same exit after a hover costs
    // exactly one and brings back the normal cursor.
    bar.mouseExit (eventAt (bar, {-1.0f, -1.0f}));
    EXPECT_EQ (repaints, 0);

    move (1030.0f, 40.0f);
    repaints = 0;
    bar.mouseExit (eventAt (bar, {-1.0f, -1.0f}));
    EXPECT_EQ (repaints, 1);
    EXPECT_FALSE (bar.isInfoHovered());
    EXPECT_TRUE (bar.getMouseCursor() == juce::MouseCursor());
}

TEST_F (HeaderBarTest, ModelTextIsSwappedInAndRepaints)
{
    EXPECT_EQ (bar.getModelText(), "v1 - bias + tanh");
    bar.setModelText ("v3 - thresholds + tanh");
    EXPECT_EQ (bar.getModelText(), "v3 - thresholds + tanh");
    EXPECT_EQ (repaints, 1);
}

TEST_F (HeaderBarTest, FitTextKeepsWhatFitsAndCutsWithoutASpaceBeforeTheEllipsis)
{
    const auto font = Type::mono (12.0f);
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar)0x2026);
    const juce::String text = "v1 - bias + tanh";
    const auto full = HeaderBar::kernedWidth (font, text, 0.2f);
    // The width of the text cut after "bias" plus the ellipsis. The natural cut would leave "bias
    // " with its space, so this limit shows that the space goes and is not measured.
    const auto cutWidth = HeaderBar::kernedWidth (font, "v1 - bias" + ellipsis, 0.2f);

    struct Case
    {
        float maxWidth;
        juce::String expected;
        const char* why;
    };
    // Limits are inclusive: a text exactly as wide as the limit stays whole, and 0.01 less than a
    // cut's width costs one more character. When not even one character and the ellipsis fit, the
    // result is empty rather than a lone ellipsis.
    const Case cases[] = {
        {full, text, "exactly as wide as the limit: whole"},
        {full + 10.0f, text, "narrower than the limit: whole"},
        {cutWidth, "v1 - bias" + ellipsis, "the space before the cut is dropped"},
        {cutWidth - 0.01f, "v1 - bia" + ellipsis, "one character fewer"},
        {HeaderBar::kernedWidth (font, "v" + ellipsis, 0.2f), "v" + ellipsis, "one character and the ellipsis"},
        {1.0f, {}, "not even one character fits"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (HeaderBar::fitText (font, text, 0.2f, c.maxWidth), c.expected);
    }

    // The text has 16 characters, so tracking of 0.2 after each adds 3.2, while tracking between
    // them alone would add 3.0.
    EXPECT_GT (full, HeaderBar::kernedWidth (font, text, 0.0f) + 0.2f * 15.0f)
        << "tracking is added after every character";
    // JUCE takes kerning as a share of the font height, so 1.8 pixels at height 12 become 0.15.
    EXPECT_FLOAT_EQ (HeaderBar::kernedFont (font, 1.8f).getExtraKerningFactor(), 1.8f / 12.0f);
}

TEST_F (HeaderBarTest, PaintsSwitchSelectorAndHelpButtonByState)
{
    auto pixel = [] (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); };

    auto off = render();
    EXPECT_EQ (pixel (off, 975, 40), Palette::switchKnobOff) << "knob on the left while off";
    EXPECT_EQ (pixel (off, 988, 40), Palette::switchFill) << "empty track on the right";
    EXPECT_EQ (pixel (off, 720, 48).getAlpha(), 0) << "hidden selector draws nothing";
    EXPECT_EQ (pixel (off, 1020, 40).getAlpha(), 0) << "unhovered help button draws nothing";
    EXPECT_EQ (pixel (off, 500, 40).getAlpha(), 0) << "no background";

    click (980.0f, 40.0f);
    bar.setModelSelectorShown (true);
    move (1030.0f, 30.0f);
    auto on = render();
    EXPECT_EQ (pixel (on, 988, 40), Palette::accent) << "knob on the right while on";
    // The knob has moved to the right, so the spot it covered while off now shows bare track.
    const auto track = pixel (on, 975, 40);
    EXPECT_GT (track.getRed(), Palette::switchFill.getRed()) << "track tinted red while on";
    EXPECT_EQ (pixel (on, 720, 48), Palette::modelBoxFill);
    // This pixel lies inside the selector's click area, which is a plain rectangle; the cut corner
    // exists only in the drawing.
    EXPECT_EQ (pixel (on, 921, 30).getAlpha(), 0) << "the selector's top-right corner is cut";
    EXPECT_EQ (pixel (on, 1020, 40).getAlpha(), 255) << "hovered help disc";
    EXPECT_GT (pixel (on, 1020, 40).getRed(), pixel (on, 1020, 40).getGreen());

    // Over the plate, for a look by eye.
    const auto plate = hvn::test::embeddedPlate();
    ASSERT_TRUE (plate.isValid());
    const auto zoomed = hvn::test::onPlate (plate, on).rescaled (2150, 148, juce::Graphics::lowResamplingQuality);
    hvn::test::saveForReview (zoomed, "zelto-header.png");
}

} // namespace
