/*
 * Drives a bare InfoOverlay through its mouse and key handlers and checks what closes it, pages,
 * hover, repaints, the layout of the help text and the painted result. Test points are in panel
 * units: fromPanel maps them to component coordinates, and the overlay has to map them back before
 * hit-testing. The fixture opens the overlay on the help page, then clears its records, so a test
 * sees just its own effects. Links and visibility changes are caught in lists instead of reaching
 * a browser or an editor.
 */
#include "editor/ui/InfoOverlay.h"

#include "editor/ui/Palette.h"
#include "editor/ui/Type.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using namespace hvn::ui;
using hvn::test::eventAt;
using hvn::test::RepaintCounter;
using Item = InfoOverlay::Item;
using Page = InfoOverlay::Page;

// Goes from panel units to overlay coordinates, the opposite way to InfoOverlay::toPanel, so
// tables can use the panel's own numbers whatever its scale on the design.
juce::Point<float> fromPanel (float x, float y)
{
    return juce::Point<float> (x, y).transformedBy (InfoOverlay::panelTransform);
}

class InfoOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The full design size is needed because the veil around the panel takes clicks as well.
        overlay.setBounds (0, 0, 1075, 639);
        overlay.setCachedComponentImage (new RepaintCounter (repaints));
        overlay.onVisibilityChange = [this] (bool shown) { visibility.push_back (shown); };
        // Replaces the launcher, so a click on the website button is recorded and no browser opens
        // during a test run.
        overlay.openUrl = [this] (const juce::URL& url) { launched.push_back (url.toString (true)); };
        // The overlay starts hidden, so it is opened here, after the callbacks are in place. The
        // report and the repaints this causes are wiped by the next two lines.
        overlay.showHelp();
        visibility.clear();
        repaints = 0;
    }

    void clickPanel (float x, float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // A press without a release, with the left button unless a test passes another. The
        // handler is called directly, so it runs even while the overlay is hidden.
        overlay.mouseDown (eventAt (overlay, fromPanel (x, y), mods));
    }

    void movePanel (float x, float y) { overlay.mouseMove (eventAt (overlay, fromPanel (x, y))); }

    juce::Image render() { return hvn::test::render (overlay, true); }

    bool pointingHand()
    {
        return overlay.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    // Declared before the overlay so that the fonts are released after it.
    Type::FontHandle fonts;
    InfoOverlay overlay;
    int repaints = 0;
    std::vector<bool> visibility;
    std::vector<juce::String> launched;
};

TEST_F (InfoOverlayTest, PanelTransformCentresTheScaledPanelOnTheDesign)
{
    // The offsets are compared exactly, since the panel's hit areas and its drawing both hang on
    // this transform. A change in how it is computed shows up here even when it is too small to
    // see.
    EXPECT_EQ (InfoOverlay::panelTransform.mat02, 33.5f);
    EXPECT_EQ (InfoOverlay::panelTransform.mat12, 5.899993896484375f) << "single-precision result, not 5.9";

    // The result is centred on the design: (73.82 + 1001.18) / 2 is 537.5, half of 1075, and
    // (30.54 + 608.46) / 2 is 319.5, half of 639.
    const auto design = InfoOverlay::panelArea.transformedBy (InfoOverlay::panelTransform);
    EXPECT_NEAR (design.getX(), 73.82f, 1.0e-3f);
    EXPECT_NEAR (design.getY(), 30.54f, 1.0e-3f);
    EXPECT_NEAR (design.getRight(), 1001.18f, 1.0e-3f);
    EXPECT_NEAR (design.getBottom(), 608.46f, 1.0e-3f);

    // Mapping there and back must return the starting point. The tolerance allows for
    // single-precision rounding in the two steps.
    const auto back = InfoOverlay::toPanel (fromPanel (812.0f, 38.0f));
    EXPECT_NEAR (back.x, 812.0f, 1.0e-3f);
    EXPECT_NEAR (back.y, 38.0f, 1.0e-3f);
}

TEST_F (InfoOverlayTest, ClicksActByWhatLiesUnderThem)
{
    const auto help = InfoOverlay::tabArea (0);
    const auto about = InfoOverlay::tabArea (1);
    // The tab areas follow the measured width of their labels, so the table below takes its edges
    // from them. These checks stop the test first if the rule changes, as the rows would then aim
    // at the wrong places.
    ASSERT_FLOAT_EQ (help.getX(), 54.0f);
    ASSERT_FLOAT_EQ (about.getX(), InfoOverlay::tabLabelWidth ("HELP") + 84.0f);
    ASSERT_FLOAT_EQ (about.getWidth(), InfoOverlay::tabLabelWidth ("ABOUT") + 12.0f);

    struct Case
    {
        float x, y;
        Page pageBefore;
        bool visibleAfter;
        Page pageAfter;
        size_t launches;
        const char* why;
    };
    // Edges follow the same rule as elsewhere: left and top are inside, right and bottom outside.
    // Close spans (812, 38) to (840, 66) and the website button (60, 378) to (296, 410). A miss on
    // the panel does nothing, while a miss beyond its outline, the cut corner included, closes the
    // overlay.
    const Case cases[] = {
        {812.0f, 38.0f, Page::help, false, Page::help, 0, "close area's top-left corner"},
        {839.9f, 65.9f, Page::about, false, Page::about, 0, "close keeps the page"},
        {840.0f, 52.0f, Page::help, true, Page::help, 0, "x 840 is outside the close area: panel surface"},
        {826.0f, 66.0f, Page::help, true, Page::help, 0, "y 66 is outside the close area: panel surface"},
        {about.getX(), 42.0f, Page::help, true, Page::about, 0, "about tab's top-left corner"},
        {about.getRight() - 0.1f, 67.9f, Page::help, true, Page::about, 0, "just inside the about tab"},
        {about.getRight(), 55.0f, Page::help, true, Page::help, 0, "about tab's right edge is outside"},
        {help.getX(), 42.0f, Page::about, true, Page::help, 0, "help tab's top-left corner"},
        {help.getCentreX(), 55.0f, Page::help, true, Page::help, 0, "the shown page's own tab"},
        {help.getCentreX(), 68.0f, Page::about, true, Page::about, 0, "help tab's bottom edge is outside"},
        {60.0f, 378.0f, Page::about, true, Page::about, 1, "website button's top-left corner"},
        {295.9f, 409.9f, Page::about, true, Page::about, 1, "just inside the website button"},
        {296.0f, 400.0f, Page::about, true, Page::about, 0, "website button's right edge is outside"},
        {150.0f, 390.0f, Page::help, true, Page::help, 0, "no website button on the help page"},
        {400.0f, 300.0f, Page::help, true, Page::help, 0, "panel surface"},
        {850.0f, 30.0f, Page::help, true, Page::help, 0, "inside, just below the cut edge"},
        {860.0f, 24.0f, Page::help, false, Page::help, 0, "the cut-off corner counts as outside"},
        {20.0f, 300.0f, Page::about, false, Page::about, 0, "veil left of the panel"},
        {450.0f, 560.0f, Page::help, false, Page::help, 0, "veil below the panel"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "(" << c.x << ", " << c.y << ") " << c.why);
        // An earlier row may have closed the overlay or changed the page, so each row reopens it
        // on help. The about page is then reached by a click on its tab, and launches are cleared
        // after that.
        overlay.showHelp();
        if (c.pageBefore == Page::about)
            clickPanel (about.getCentreX(), 55.0f);
        ASSERT_EQ (overlay.getPage(), c.pageBefore);
        launched.clear();

        clickPanel (c.x, c.y);

        EXPECT_EQ (overlay.isVisible(), c.visibleAfter);
        EXPECT_EQ (overlay.getPage(), c.pageAfter);
        // An ASSERT, because front() on an empty list would be undefined.
        ASSERT_EQ (launched.size(), c.launches);
        if (c.launches > 0)
        {
            EXPECT_EQ (launched.front(), "https://halvorin.example");
        }
    }
}

TEST_F (InfoOverlayTest, RightButtonActsLikeTheLeftAndPanelSurfaceClicksDoNotRepaint)
{
    clickPanel (400.0f, 300.0f);
    EXPECT_EQ (repaints, 0) << "a click on the panel's own surface changes nothing";

    // The button is not looked at: a right press switches the page, and further down another one
    // closes the overlay.
    clickPanel (InfoOverlay::tabArea (1).getCentreX(), 55.0f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (overlay.getPage(), Page::about);
    EXPECT_EQ (repaints, 1);

    repaints = 0;
    clickPanel (InfoOverlay::tabArea (1).getCentreX(), 55.0f);
    EXPECT_EQ (overlay.getPage(), Page::about);
    EXPECT_EQ (repaints, 1) << "the shown page's tab still repaints";

    clickPanel (826.0f, 52.0f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (InfoOverlayTest, HoverFollowsItemsAndRepaintsOnlyOnChange)
{
    struct Step
    {
        float x, y;
        Item item;
        int repaints;
        bool hand;
        const char* why;
    };
    const auto aboutTab = InfoOverlay::tabArea (1);
    // Each row starts from the hover left by the one before. The point (814, 40) is about 17 units
    // from the close button's centre at (826, 52), farther than the 14 a disc in that square can
    // reach, yet it still hovers. Moving on to the veil changes nothing, since nothing was
    // hovered.
    const Step steps[] = {
        {400.0f, 300.0f, Item::none, 0, false, "panel surface, nothing hovered yet"},
        {826.0f, 52.0f, Item::closeButton, 1, true, "onto the close button"},
        {814.0f, 40.0f, Item::closeButton, 0, true, "within the close area, outside its disc"},
        {aboutTab.getCentreX(), 55.0f, Item::aboutTab, 1, true, "inactive tab gives a pointing hand"},
        {150.0f, 390.0f, Item::none, 1, false, "website area on the help page is bare surface"},
        {20.0f, 20.0f, Item::none, 0, false, "veil"},
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.why);
        repaints = 0;
        movePanel (s.x, s.y);
        EXPECT_EQ (overlay.getHover(), s.item);
        EXPECT_EQ (repaints, s.repaints);
        EXPECT_EQ (pointingHand(), s.hand);
    }

    repaints = 0;
    // The last row left nothing hovered, so this exit must be free. The second exit follows a real
    // hover and costs one repaint.
    overlay.mouseExit (eventAt (overlay, {-1.0f, -1.0f}));
    EXPECT_EQ (repaints, 0) << "mouseExit with nothing hovered";

    movePanel (826.0f, 52.0f);
    repaints = 0;
    overlay.mouseExit (eventAt (overlay, {-1.0f, -1.0f}));
    EXPECT_EQ (overlay.getHover(), Item::none);
    EXPECT_EQ (repaints, 1);
    EXPECT_FALSE (pointingHand());
}

TEST_F (InfoOverlayTest, HoveringTheInactiveTabLeavesItsLabelUnchanged)
{
    // Hovering the inactive tab changes the cursor but no pixel, so the two pictures are compared
    // over the whole design.
    const auto before = render();
    movePanel (InfoOverlay::tabArea (1).getCentreX(), 55.0f);
    ASSERT_EQ (overlay.getHover(), Item::aboutTab);
    const auto after = render();

    // ASSERT stops at the first differing pixel; EXPECT could print up to 686,925 failures.
    for (int y = 0; y < 639; ++y)
        for (int x = 0; x < 1075; ++x)
            ASSERT_EQ (before.getPixelAt (x, y), after.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (InfoOverlayTest, EscapeClosesOnlyWithoutShiftCtrlOrAlt)
{
    struct Case
    {
        int key;
        int mods;
        bool used;
        const char* why;
    };
    const Case cases[] = {
        {juce::KeyPress::escapeKey, 0, true, "plain Escape"},
        {juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, false, "Shift+Escape"},
        {juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, false, "Ctrl+Escape"},
        {juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, false, "Alt+Escape"},
        {juce::KeyPress::returnKey, 0, false, "another key"},
        {'q', 0, false, "a letter"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // The plain Escape row closes the overlay, so it is reopened before each key.
        overlay.showHelp();
        // Hovering the close button first makes the hover a witness: a key that closes must clear
        // it, and a refused key must leave it alone.
        movePanel (826.0f, 52.0f);
        // The return value tells JUCE whether the key was used. A refused key must return false so
        // that it can travel on to other components.
        EXPECT_EQ (overlay.keyPressed (juce::KeyPress (c.key, juce::ModifierKeys (c.mods), 0)), c.used);
        EXPECT_EQ (overlay.isVisible(), !c.used);
        EXPECT_EQ (overlay.getHover(), c.used ? Item::none : Item::closeButton);
    }
}

TEST_F (InfoOverlayTest, EveryVisibilityChangeIsReportedAndReopeningStartsOnHelp)
{
    // A second overlay is needed to see the initial state, because SetUp has already opened the
    // fixture's own.
    InfoOverlay fresh;
    EXPECT_FALSE (fresh.isVisible()) << "hidden until opened";

    clickPanel (InfoOverlay::tabArea (1).getCentreX(), 55.0f);
    movePanel (826.0f, 52.0f);
    clickPanel (826.0f, 52.0f);
    EXPECT_EQ (overlay.getPage(), Page::about) << "hiding keeps the page";
    EXPECT_EQ (overlay.getHover(), Item::none);

    overlay.showHelp();
    EXPECT_EQ (overlay.getPage(), Page::help);
    EXPECT_EQ (overlay.getHover(), Item::none);

    // Already open, so this call must not report anything. Neither must the click on the veil two
    // lines down, which arrives after Escape has hidden the overlay.
    overlay.showHelp();
    overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    clickPanel (20.0f, 300.0f);

    // In order: the close button reports false, reopening reports true and Escape reports false.
    // The repeated opening and the click while hidden leave no entry.
    EXPECT_EQ (visibility, (std::vector<bool>{false, true, false})) << "only changes are reported";
}

// Counts one glyph through all lines and runs of a layout. A finished layout holds glyph numbers
// and not characters, so the wanted character has to be turned into a glyph first.
int glyphCount (const juce::TextLayout& layout, int glyph)
{
    int n = 0;
    for (const auto& line : layout)
        for (const auto* run : line.runs)
            for (const auto& g : run->glyphs)
                n += g.glyphCode == glyph ? 1 : 0;
    return n;
}

// Gives the font's glyph number for a character, or -1 when the font returns none. Glyph numbers
// belong to one typeface, so pass the same font that the layout was built with.
int glyphOf (const juce::Font& font, juce::juce_wchar c)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
    return glyphs.isEmpty() ? -1 : glyphs[0];
}

TEST_F (InfoOverlayTest, HelpSectionsAreNumberedAndOnlyRangeStartsGetAMinusSign)
{
    const auto& sections = overlay.getSections();
    ASSERT_EQ (sections.size(), 7u);

    const auto minus = glyphOf (InfoOverlay::bodyFont(), 0x2212);
    const auto hyphen = glyphOf (InfoOverlay::bodyFont(), '-');
    // Were both characters drawn with the same glyph, the two counts below could not tell them
    // apart.
    ASSERT_NE (minus, hyphen);

    struct Case
    {
        const char* number;
        const char* title;
        int minusSigns;
        int hyphens;
    };
    // The minus sign belongs to negative range starts such as -30, while compound words such as
    // "double-click" keep the hyphen. A blanket replacement in the text would move counts from the
    // last column to the one before it.
    const Case cases[] = {
        {"01", "SIGNAL FLOW", 0, 2},              // high-pass, low-pass
        {"02", "KNOBS, VALUES AND WINDOW", 0, 1}, // double-click
        {"03", "INPUT AND DRIVE", 1, 1},          // -30 to; double-click
        {"04", "TRANSFER CURVE", 1, 1},           // -100 to; double-click
        {"05", "BAND CURVE", 0, 3},               // high-pass, low-pass, double-click
        {"06", "MIX, FILTERS AND OUTPUT", 2, 0},  // two -30 to
        {"07", "LAB", 0, 0},
    };

    // The table is indexed alongside the sections, which is sound because their number was
    // asserted to be 7 above.
    for (size_t i = 0; i < sections.size(); ++i)
    {
        SCOPED_TRACE (cases[i].number);
        const auto& s = sections[i];
        EXPECT_EQ (s.number, cases[i].number);
        EXPECT_EQ (s.title, cases[i].title);
        EXPECT_EQ (glyphCount (s.body, minus), cases[i].minusSigns);
        EXPECT_EQ (glyphCount (s.body, hyphen), cases[i].hyphens);
        // A section's height is its title's ascent, a gap of 6 and the body. The column layout
        // stacks sections by this figure, so a wrong one makes texts overlap or drift apart.
        EXPECT_FLOAT_EQ (s.height, InfoOverlay::titleAscent() + 6.0f + s.body.getHeight());

        // A body line may be 344 wide. The columns start at 60 and 468, so the left one ends at
        // 404 and leaves 64 free. The 0.01 covers rounding in the layout.
        for (const auto& line : s.body)
            EXPECT_LE (line.getLineBoundsX().getEnd(), 344.0f + 0.01f);
    }

    // Body lines are set 2 units tighter than the font's own height, measured here between the
    // baselines of the first two lines.
    const auto lineGap = sections[0].body.getLine (1).lineOrigin.y - sections[0].body.getLine (0).lineOrigin.y;
    EXPECT_NEAR (lineGap, InfoOverlay::bodyFont().getHeight() - 2.0f, 1.0e-3f);
}

TEST_F (InfoOverlayTest, HelpColumnsAreBalancedAndFitThePanel)
{
    const auto& sections = overlay.getSections();
    const auto split = InfoOverlay::columnSplit (sections);
    const auto n = (int)sections.size();
    ASSERT_GE (split, 1);
    ASSERT_LT (split, n);

    for (int j = 0; j < n; ++j)
    {
        SCOPED_TRACE (j);
        const auto& s = sections[(size_t)j];
        EXPECT_EQ (s.x, j < split ? 60.0f : 468.0f);
        // The first section of either column starts at 94. Any other starts 12 below the end of
        // the one above it, with the split marking where the second column begins.
        const auto expectedY =
            (j == 0 || j == split) ? 94.0f : sections[(size_t)j - 1].y + sections[(size_t)j - 1].height + 12.0f;
        EXPECT_FLOAT_EQ (s.y, expectedY);
    }

    // The taller column is what counts, so the chosen split is held against each other possible
    // one and none may give a lower maximum. This keeps working when the help text changes.
    const auto taller = std::max (overlay.columnHeight (0, split), overlay.columnHeight (split, n));
    for (int k = 1; k < n; ++k)
        EXPECT_LE (taller, std::max (overlay.columnHeight (0, k), overlay.columnHeight (k, n))) << k;

    // The columns start at 94, so that offset belongs in the sum; 16 units stay free above the
    // panel's lower edge.
    EXPECT_LT (94.0f + taller, InfoOverlay::panelArea.getBottom() - 16.0f) << "the help text stays inside the panel";
}

TEST (InfoOverlayColumns, SplitPrefersFewerSectionsOnTheLeftOnATie)
{
    // Builds sections with nothing but heights, so the split can be tested without fonts or text.
    auto of = [] (std::vector<float> heights)
    {
        std::vector<InfoOverlay::Section> list (heights.size());
        for (size_t i = 0; i < heights.size(); ++i)
            list[i].height = heights[i];
        return list;
    };

    struct Case
    {
        std::vector<float> heights;
        int split;
        const char* why;
    };
    // Sums include the gap of 12 between stacked sections. Three of 10 give 10 against 32 when
    // split after the first and 32 against 10 after the second, so the maxima tie and the smaller
    // split wins. For 10, 10, 20 the maxima are 42 and 32, so the second split wins.
    const Case cases[] = {
        {{}, 0, "nothing to place"},
        {{50.0f}, 1, "a single section stands on the left"},
        {{10.0f, 10.0f}, 1, "one each"},
        {{10.0f, 10.0f, 10.0f}, 1, "both splits give 32: the smaller wins"},
        {{10.0f, 10.0f, 20.0f}, 2, "32 beats 42"},
        {{10.0f, 20.0f, 10.0f}, 1, "both splits give 42: the smaller wins"},
        {{10.0f, 10.0f, 10.0f, 10.0f}, 2, "even halves"},
        {{60.0f, 10.0f, 10.0f, 10.0f}, 1, "a tall first section stands alone"},
        {{10.0f, 10.0f, 10.0f, 60.0f}, 3, "a tall last section stands alone"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (InfoOverlay::columnSplit (of (c.heights)), c.split);
    }

    // 10 + 20 + 30 plus two gaps of 12 is 84. An empty range gives 0 and not minus one gap.
    EXPECT_FLOAT_EQ (InfoOverlay::columnHeight (of ({10.0f, 20.0f, 30.0f}), 0, 3), 84.0f);
    EXPECT_FLOAT_EQ (InfoOverlay::columnHeight (of ({10.0f, 20.0f}), 1, 1), 0.0f);
}

TEST_F (InfoOverlayTest, PaintsVeilPanelTabsAndCloseButton)
{
    // Reads the pixel under a panel point. The cast rounds down, which picks the pixel that
    // contains the mapped point.
    auto at = [] (const juce::Image& image, float px, float py)
    {
        const auto p = fromPanel (px, py);
        return image.getPixelAt ((int)p.x, (int)p.y);
    };

    const auto plain = render();
    // This one is in plain overlay coordinates, well left of the panel's edge at 73.82. An alpha
    // of 214 out of 255 leaves the editor faintly visible behind the veil.
    EXPECT_EQ (plain.getPixelAt (10, 10).getAlpha(), 214) << "veil";
    EXPECT_EQ (at (plain, 400.0f, 500.0f).getAlpha(), 255) << "opaque panel";
    // The point is 9 units right of the help tab's start at 54. The about tab is probed at the
    // same offset and height, so the two checks differ just by which tab is active.
    EXPECT_EQ (at (plain, 63.0f, 73.5f), Palette::accent) << "underline under the active tab";
    EXPECT_NE (at (plain, InfoOverlay::tabArea (1).getX() + 9.0f, 73.5f), Palette::accent)
        << "no underline under the inactive tab";
    EXPECT_EQ (at (plain, 818.5f, 52.0f), Palette::switchFill) << "close disc";

    movePanel (826.0f, 52.0f);
    const auto hovered = render();
    // The same spot as in the unhovered picture, 7.5 units left of the button's centre, so a
    // difference can come from the hover alone.
    const auto disc = at (hovered, 818.5f, 52.0f);
    EXPECT_GT (disc.getRed(), Palette::switchFill.getRed()) << "warm disc while hovered";

    const auto plate = hvn::test::embeddedPlate();
    ASSERT_TRUE (plate.isValid());
    const auto composite = hvn::test::onPlate (plate, hovered);
    hvn::test::saveForReview (composite, "zelto-help.png");
    hvn::test::saveForReview (composite.rescaled (2150, 1278, juce::Graphics::highResamplingQuality),
                              "zelto-help-2x.png");
}

} // namespace
