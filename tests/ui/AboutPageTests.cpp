/*
 * Opens the about page of InfoOverlay and checks its text layouts, its drawn pixels and its
 * reaction to the mouse. The fixture shows the help page, clicks the second tab and then zeroes
 * the repaint count, so each test starts on the about page with a clean counter. Links go to a
 * recording callback instead of a browser. Positions are given in panel coordinates, which
 * fromPanel and inkIn carry through the overlay's own transform, and drawing is judged by counting
 * bright pixels in a region.
 */
#include "editor/ui/InfoOverlay.h"

#include "editor/ui/Palette.h"
#include "editor/ui/Type.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace hvn::ui;
using hvn::test::eventAt;
using hvn::test::RepaintCounter;

juce::Point<float> fromPanel (float x, float y)
{
    return juce::Point<float> (x, y).transformedBy (InfoOverlay::panelTransform);
}

// Pixels of a panel-coordinate rectangle that carry text or strokes rather than the dark
// panel surface, split into warm (amber, orange) and neutral ones.
struct Ink
{
    int neutral = 0;
    int warm = 0;
};

Ink inkIn (const juce::Image& image, juce::Rectangle<float> panelRect)
{
    // Rounding outwards includes pixels the region only partly covers, so ink on its edge is
    // counted and neighbouring regions need a gap between them.
    const auto r = panelRect.transformedBy (InfoOverlay::panelTransform).getSmallestIntegerContainer();
    Ink ink;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Dark pixels are taken as panel surface, and so are the faintest edges of smoothed
            // glyphs.
            if (c.getBrightness() < 0.3f)
                continue;
            // Warm means red well above blue: (230, 140, 40) passes since 230 > 65, while grey
            // (200, 200, 200) fails since 200 < 305. The conditional picks which counter is
            // incremented.
            ++(c.getRed() > 1.5f * c.getBlue() + 5.0f ? ink.warm : ink.neutral);
        }
    return ink;
}

class AboutPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        overlay.setBounds (0, 0, 1075, 639);
        overlay.setCachedComponentImage (new RepaintCounter (repaints));
        // Recording the address keeps the tests from opening a browser and lets them check what
        // would have been opened.
        overlay.openUrl = [this] (const juce::URL& url) { launched.push_back (url.toString (true)); };
        overlay.showHelp();
        // The page is reached as a user would reach it, by clicking the second tab, so these tests
        // also depend on the tab hit area.
        overlay.mouseDown (eventAt (overlay, fromPanel (InfoOverlay::tabArea (1).getCentreX(), 55.0f)));
        // Opening the overlay and changing the page may repaint; only what a test does itself
        // should count.
        repaints = 0;
    }

    juce::Image render() { return hvn::test::render (overlay, true); }

    // Declared before the overlay, so the font handle exists before the overlay is built and
    // outlives it.
    Type::FontHandle fonts;
    InfoOverlay overlay;
    int repaints = 0;
    std::vector<juce::String> launched;
};

// The glyphs of each line of a layout, as the text the fonts map back to.
std::vector<juce::String> lineTexts (const juce::TextLayout& layout, const juce::String& alphabet)
{
    std::vector<juce::String> texts;
    for (const auto& line : layout)
    {
        juce::String text;
        for (const auto* run : line.runs)
        {
            juce::Array<int> codes;
            juce::Array<float> offsets;
            // A layout stores glyph numbers, not characters. Asking the run's own font for the
            // glyphs of the alphabet gives a table whose positions match the alphabet's, so
            // finding a glyph yields its character. This relies on one glyph per character.
            run->font.getGlyphPositions (alphabet, codes, offsets);
            for (const auto& glyph : run->glyphs)
            {
                const auto i = codes.indexOf (glyph.glyphCode);
                // A glyph outside the alphabet becomes a question mark, so the text comparison
                // fails visibly instead of losing a character.
                text += i >= 0 ? alphabet.substring (i, i + 1) : juce::String ("?");
            }
        }
        texts.push_back (text);
    }
    return texts;
}

// Has to contain each character used in the tested paths; add to it when a new path needs more.
const juce::String pathAlphabet = " /ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.:";

TEST_F (AboutPageTest, NoticesPathStartsOnItsOwnLineAndBreaksInsideTheColumn)
{
    struct Case
    {
        juce::String path;
        bool broken;
        const char* why;
    };
    const Case cases[] = {
        {{}, false, "an empty path shows the bare file name"},
        {"/usr/Halvorin/Zelto/THIRD-PARTY-NOTICES.md", false, "the installed path fits on one line"},
        {"/" + juce::String::repeatedString ("averyveryverylongfoldername", 4) + "/THIRD-PARTY-NOTICES.md", true,
         "no spaces: broken inside the path"},
        {"/opt/Program Files/" + juce::String::repeatedString ("x", 80) + "/THIRD-PARTY-NOTICES.md", true,
         "a space does not stop the breaking by character"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        overlay.setAboutInfo ({"1.0.0", "v1.0.0", c.path});
        const auto& layout = overlay.getNoticesLayout();
        ASSERT_GE (layout.getNumLines(), 2) << "the path begins a new line";
        EXPECT_EQ (layout.getNumLines() > 2, c.broken);

        for (int i = 1; i < layout.getNumLines(); ++i)
        {
            const auto& line = layout.getLine (i);
            // The column is 370 units wide; the small extra allows for float rounding.
            EXPECT_LE (line.getLineBoundsX().getEnd(), 370.0f + 0.01f) << "line " << i;
            if (i + 1 < layout.getNumLines())
            {
                // A line that is followed by another must end beyond 358, within 12 units of the
                // edge. A break at the space in "Program Files" would leave a much shorter line
                // and fail.
                EXPECT_GT (line.getLineBoundsX().getEnd(), 370.0f - 12.0f) << "only full lines break: " << i;
            }
            for (const auto* run : line.runs)
                EXPECT_EQ (run->colour, Palette::textPrimary);
        }

        const auto texts = lineTexts (layout, pathAlphabet);
        juce::String shown;
        for (size_t i = 1; i < texts.size(); ++i)
            shown += texts[i];
        // Spaces are removed from both sides, so one that falls at a line break does not matter,
        // while the other characters must appear complete and in order.
        EXPECT_EQ (shown.removeCharacters (" "),
                   c.path.isEmpty() ? juce::String ("THIRD-PARTY-NOTICES.md") : c.path.removeCharacters (" "));
        EXPECT_EQ (layout.getLine (0).runs.getFirst()->colour, Palette::textSecondary) << "the sentence comes first";
    }
}

TEST_F (AboutPageTest, CreditsAndTrademarkWrapByWordWithLinesTwoUnitsCloser)
{
    for (const auto* layout : {&overlay.getCreditsLayout(), &overlay.getTrademarkLayout()})
    {
        for (const auto& line : *layout)
            EXPECT_LE (line.getLineBoundsX().getEnd(), 370.0f + 0.01f);

        // A layout of one line has no distance to measure.
        if (layout->getNumLines() > 1)
        {
            // The line origins are baselines, so their difference is the line pitch, expected to
            // be the font height less 2.
            const auto gap = layout->getLine (1).lineOrigin.y - layout->getLine (0).lineOrigin.y;
            EXPECT_NEAR (gap, InfoOverlay::bodyFont().getHeight() - 2.0f, 1.0e-3f);
        }
    }

    EXPECT_GE (overlay.getCreditsLayout().getNumLines(), 2) << "the credits' line feed starts a second line";
}

TEST_F (AboutPageTest, SetAboutInfoCopiesRebuildsAndRepaints)
{
    const auto before = overlay.getNoticesLayout().getNumLines();
    // The argument is a temporary that is gone after this statement, so the version read back
    // below must come from the overlay's own copy.
    overlay.setAboutInfo ({"1.0.0", "v1.0.0", "/" + juce::String::repeatedString ("x", 200)});
    EXPECT_EQ (repaints, 1);
    EXPECT_EQ (overlay.getAboutInfo().version, "1.0.0");
    EXPECT_GT (overlay.getNoticesLayout().getNumLines(), before);

    overlay.setAboutInfo ({});
    // Going back to empty information gives the first line count again, which shows the layout is
    // rebuilt rather than added to.
    EXPECT_EQ (overlay.getNoticesLayout().getNumLines(), before);
}

TEST_F (AboutPageTest, DisplayVersionIsDrawnOnlyWhenItDiffersFromVPlusVersion)
{
    const juce::Rectangle<float> versionArea{60.0f, 258.0f, 64.0f, 18.0f};
    // Starts 6 units to the right of where the version area ends, so ink from one text is not
    // counted for the other.
    const juce::Rectangle<float> displayArea{130.0f, 258.0f, 100.0f, 18.0f};

    struct Case
    {
        AboutInfo info;
        bool versionDrawn;
        bool displayDrawn;
        const char* why;
    };
    // The second text appears when it is not empty and differs from "v" plus the version. With an
    // empty version, "v" equals that combination and is hidden, while "v2" is shown.
    const Case cases[] = {
        {{"1.0.0", "v1.0.0", {}}, true, false, "the canvas's record"},
        {{"1.0.0", "V1.0.0", {}}, true, true, "the comparison is case-sensitive"},
        {{"1.0.0", "", {}}, true, false, "empty display version"},
        {{"1.0.0", "build 7", {}}, true, true, "a different text"},
        {{"", "v", {}}, false, false, "both empty apart from the prefix"},
        {{"", "v2", {}}, false, true, "the display version alone"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        overlay.setAboutInfo (c.info);
        const auto image = render();
        EXPECT_EQ (inkIn (image, versionArea).neutral > 0, c.versionDrawn);
        EXPECT_EQ (inkIn (image, displayArea).neutral > 0, c.displayDrawn);
    }
}

TEST_F (AboutPageTest, HoveringTheWebsiteButtonWarmsFillOutlineLabelAndGlyphTogether)
{
    const juce::Rectangle<float> label{90.0f, 388.0f, 165.0f, 14.0f};
    const juce::Rectangle<float> glyph{266.0f, 389.0f, 10.0f, 10.0f};
    auto at = [] (const juce::Image& image, float px, float py)
    {
        const auto p = fromPanel (px, py);
        return image.getPixelAt ((int)p.x, (int)p.y);
    };

    const auto idle = render();
    overlay.mouseMove (eventAt (overlay, fromPanel (70.0f, 400.0f)));
    ASSERT_EQ (overlay.getHover(), InfoOverlay::Item::websiteButton);
    EXPECT_TRUE (overlay.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (repaints, 1);
    const auto hovered = render();

    // This spot lies inside the button but left of the label, which starts at 90, so it shows the
    // plain fill.
    EXPECT_EQ (at (idle, 70.0f, 404.0f), Palette::entryBackground);
    EXPECT_GT (at (hovered, 70.0f, 404.0f).getRed(), Palette::entryBackground.getRed() + 20);
    EXPECT_GT (at (hovered, 150.0f, 378.3f).getRed(), at (idle, 150.0f, 378.3f).getRed()) << "full-strength outline";

    EXPECT_GT (inkIn (idle, label).neutral, 0);
    EXPECT_EQ (inkIn (idle, label).warm, 0);
    EXPECT_GT (inkIn (hovered, label).warm, 0);
    // No neutral pixel may remain, so the whole label has to change colour, not just part of it.
    EXPECT_EQ (inkIn (hovered, label).neutral, 0);
    EXPECT_GT (inkIn (idle, glyph).neutral, 0);
    EXPECT_GT (inkIn (hovered, glyph).warm, 0);
    EXPECT_EQ (inkIn (hovered, glyph).neutral, 0);

    overlay.mouseMove (eventAt (overlay, fromPanel (400.0f, 300.0f)));
    const auto left = render();
    // Leaving the button must bring back the idle picture exactly. The assertion stops at the
    // first difference, since the loop covers nearly 687,000 pixels.
    for (int y = 0; y < 639; ++y)
        for (int x = 0; x < 1075; ++x)
            ASSERT_EQ (left.getPixelAt (x, y), idle.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (AboutPageTest, ClickingTheWebsiteButtonOpensTheAddressAndKeepsThePageOpen)
{
    overlay.mouseMove (eventAt (overlay, fromPanel (150.0f, 390.0f)));
    // Moving onto the button repaints once. Clearing the count afterwards shows that the clicks
    // add no repaint of their own.
    repaints = 0;

    overlay.mouseDown (eventAt (overlay, fromPanel (150.0f, 390.0f)));
    // A second point near the button's top left corner shows that the whole button reacts, not
    // only its label.
    overlay.mouseDown (eventAt (overlay, fromPanel (60.0f, 378.0f)));

    EXPECT_EQ (launched, (std::vector<juce::String>{"https://halvorin.example", "https://halvorin.example"}));
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getPage(), InfoOverlay::Page::about);
    EXPECT_EQ (overlay.getHover(), InfoOverlay::Item::websiteButton);
    EXPECT_EQ (repaints, 0);

    overlay.openUrl = nullptr;
    // With no callback set, the click must pass without calling it and leave the page open.
    overlay.mouseDown (eventAt (overlay, fromPanel (150.0f, 390.0f)));
    EXPECT_TRUE (overlay.isVisible());
}

TEST_F (AboutPageTest, RendersTheAboutPage)
{
    overlay.setAboutInfo ({"1.0.0", "v1.0.0", "/usr/Halvorin/Zelto/THIRD-PARTY-NOTICES.md"});
    overlay.mouseMove (eventAt (overlay, fromPanel (150.0f, 390.0f)));
    const auto image = render();

    // The threshold of 500 bright pixels asks for large lettering, not just a stray line or small
    // text.
    EXPECT_GT (inkIn (image, {60.0f, 105.0f, 220.0f, 45.0f}).neutral, 500) << "the product name";
    EXPECT_EQ (inkIn (image, {40.0f, 105.0f, 18.0f, 10.0f}).neutral, 0) << "nothing left of the name's top";

    const auto plate = hvn::test::embeddedPlate();
    ASSERT_TRUE (plate.isValid());
    const auto composite = hvn::test::onPlate (plate, image);
    // These pictures are for looking at and no check reads them. The larger one is the same
    // rendering scaled up to twice the size, so it shows no finer detail.
    hvn::test::saveForReview (composite, "zelto-about.png");
    hvn::test::saveForReview (composite.rescaled (2150, 1278, juce::Graphics::highResamplingQuality),
                              "zelto-about-2x.png");
}

} // namespace
