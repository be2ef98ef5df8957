/*
 * Checks the type helpers: embedded typefaces, the font makers, the shared font library's
 * lifetime, letter-spaced text, gradients and the chamfered panel shape. A FontHandle keeps one
 * library alive for its holders; makers also work without a handle, and the fonts they return keep
 * their own typeface. Tracked text is tested twice, its width against a sum of single characters
 * and its placement against glyphs laid out one by one with JUCE. The gradient and panel tests
 * compare exact coordinates worked out from the rectangle.
 */
#include "editor/ui/Type.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace hvn::ui;

// These take three, three and two bytes in UTF-8, so code that measures bytes instead of code
// points gives wrong widths for them. Escapes keep the strings independent of the source file's
// encoding.
const juce::String minusSign = juce::String::fromUTF8 ("\xe2\x88\x92");
const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");
const juce::String middleDot = juce::String::fromUTF8 ("\xc2\xb7");

TEST (FontLibrary, EveryEmbeddedFontDecodesWithItsFamilyAndStyle)
{
    struct Case
    {
        const char* data;
        int size;
        const char* family;
        const char* style;
    };
    const Case cases[] = {
        {BinaryData::SairaRegular_ttf, BinaryData::SairaRegular_ttfSize, "Saira", "Regular"},
        {BinaryData::SairaMedium_ttf, BinaryData::SairaMedium_ttfSize, "Saira", "Medium"},
        {BinaryData::SairaSemiBold_ttf, BinaryData::SairaSemiBold_ttfSize, "Saira", "SemiBold"},
        {BinaryData::SairaBold_ttf, BinaryData::SairaBold_ttfSize, "Saira", "Bold"},
        {BinaryData::ZeltoMonoRegular_ttf, BinaryData::ZeltoMonoRegular_ttfSize, "Zelto Mono", "Regular"},
        {BinaryData::ZeltoMonoMedium_ttf, BinaryData::ZeltoMonoMedium_ttfSize, "Zelto Mono", "Medium"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.family << " " << c.style);
        auto typeface = Type::loadTypeface (c.data, c.size);
        // A null typeface would crash the checks below, so this ends the whole test, with the
        // remaining cases left unrun.
        ASSERT_NE (typeface, nullptr);
        // Family and style are checked because a swapped data entry would still decode, only as a
        // different font.
        EXPECT_EQ (typeface->getName(), c.family);
        EXPECT_EQ (typeface->getStyle(), c.style);
        EXPECT_GT (typeface->getStringWidth ("0"), 0.0f) << "no glyphs: the data did not decode";
    }
}

TEST (FontLibrary, MakersPickTheirTypefaceAndHeight)
{
    struct Case
    {
        juce::Font font;
        const char* family;
        const char* style;
    };
    // The casts to 4 and -1 show that a weight outside the expected values falls back to Medium,
    // the same typeface that uiTypeface returns.
    const Case cases[] = {
        {Type::font (11.0f, Type::Weight::regular), "Saira", "Regular"},
        {Type::font (11.0f, Type::Weight::medium), "Saira", "Medium"},
        {Type::font (11.0f, Type::Weight::semiBold), "Saira", "SemiBold"},
        {Type::font (11.0f, Type::Weight::bold), "Saira", "Bold"},
        {Type::font (11.0f, static_cast<Type::Weight> (4)), "Saira", "Medium"},
        {Type::font (11.0f, static_cast<Type::Weight> (-1)), "Saira", "Medium"},
        {Type::semiBold (11.0f), "Saira", "SemiBold"},
        {Type::bold (11.0f), "Saira", "Bold"},
        {Type::mono (11.0f, false), "Zelto Mono", "Regular"},
        {Type::mono (11.0f, true), "Zelto Mono", "Medium"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.family << " " << c.style);
        EXPECT_EQ (c.font.getTypefacePtr()->getName(), c.family);
        EXPECT_EQ (c.font.getTypefacePtr()->getStyle(), c.style);
        EXPECT_FLOAT_EQ (c.font.getHeight(), 11.0f);
    }

    EXPECT_EQ (Type::uiTypeface()->getName(), "Saira");
    EXPECT_EQ (Type::uiTypeface()->getStyle(), "Medium");

    // Without a typeface the maker must still give a usable font of the requested height.
    const auto fallback = Type::makeFont (nullptr, 9.5f);
    EXPECT_FLOAT_EQ (fallback.getHeight(), 9.5f);
    EXPECT_NE (fallback.getTypefacePtr(), nullptr);
}

TEST (FontLibrary, IsSharedWhileHeldFreedWithTheLastHandleAndBuiltAgain)
{
    std::weak_ptr<Type::FontLibrary> watch;
    // Holding this pointer to the end keeps the first typeface allocated, so a typeface loaded
    // later cannot reuse its address and the last comparison means something.
    juce::Typeface::Ptr firstUi;
    // Declared outside the block so that it outlives both handles.
    juce::Font kept;
    {
        Type::FontHandle first;
        watch = first.get();
        firstUi = Type::uiTypeface();
        {
            Type::FontHandle second;
            EXPECT_EQ (second.get(), first.get());
            // While a handle is held, makers return the library's own typeface object instead of
            // loading another.
            EXPECT_EQ (Type::font (12.0f, Type::Weight::medium).getTypefacePtr(), firstUi);
        }
        EXPECT_FALSE (watch.expired()) << "closing one editor must keep the fonts";
        kept = Type::mono (14.0f);
    }
    EXPECT_TRUE (watch.expired()) << "closing the last editor must free the fonts";

    // The shared_ptr that library() returns is a temporary and dies with this statement. If the
    // code kept another owner, such as a static shared_ptr, the library would still be alive on
    // the next line.
    std::weak_ptr<Type::FontLibrary> makerOnly = Type::library();
    EXPECT_TRUE (makerOnly.expired()) << "nothing but handles may own the library";

    EXPECT_EQ (kept.getTypefacePtr()->getName(), "Zelto Mono");
    EXPECT_GT (kept.getStringWidthFloat ("0"), 0.0f) << "a font outlives the library it came from";

    Type::FontHandle reopened;
    EXPECT_NE (Type::uiTypeface(), firstUi) << "a new library loads its own typefaces";
}

// Covers both families and both signs of tracking; a negative value pulls letters together and
// must be summed like the others.
struct Styles
{
    TrackedStyle saira{Type::font (14.0f, Type::Weight::regular), juce::Colour (0xffe8e4e0), 0.5f};
    TrackedStyle mono{Type::mono (13.0f), juce::Colour (0xff8a8480), 1.0f};
    TrackedStyle negative{Type::semiBold (11.0f), juce::Colour (0xffff7a1a), -0.75f};
};

// Independent of the helpers: each code point measured by JUCE's own string width.
float expectedWidth (const std::vector<juce::String>& characters, const TrackedStyle& style)
{
    // Tracking is added after the last character too: "AB" is the width of A, plus the width of B,
    // plus twice the tracking. Measuring characters alone leaves out any kerning between them.
    auto total = 0.0f;
    for (const auto& c : characters)
        total += style.font.getStringWidthFloat (c) + style.tracking;
    return total;
}

TEST (TrackedText, WidthCountsEveryCodePointOnceWithItsTracking)
{
    const Styles styles;
    struct Case
    {
        juce::String text;
        std::vector<juce::String> characters;
    };
    // The characters are listed by hand, so the expected sum does not depend on how the code under
    // test splits a string.
    const std::vector<Case> cases = {
        {"AB", {"A", "B"}},
        {"A B", {"A", " ", "B"}},
        {minusSign + "30", {minusSign, "3", "0"}},
        {"a" + ellipsis + "b", {"a", ellipsis, "b"}},
        {"4" + middleDot + "2", {"4", middleDot, "2"}},
    };

    for (const auto* style : {&styles.saira, &styles.mono, &styles.negative})
    {
        // Empty text has no characters and so no trailing tracking: exactly 0, even for the
        // negative style.
        EXPECT_EQ (Type::trackedWidth ({}, *style), 0.0f);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.text << " tracking " << style->tracking);
            // The slack allows for float sums that are added up in a different order.
            EXPECT_NEAR (Type::trackedWidth (c.text, *style), expectedWidth (c.characters, *style), 1.0e-3f);
        }
    }
}

// Draws into small transparent images and compares all their pixels, with one reference picture of
// "AB" that serves each placement test.
class TrackedDrawing : public ::testing::Test
{
protected:
    static constexpr int width = 240;
    static constexpr int height = 48;
    static constexpr float baseline = 32.0f;

    template <typename Draw> static juce::Image render (Draw&& draw)
    {
        // The software image type keeps the pixels in plain memory and uses JUCE's own renderer,
        // not a platform one. Clearing to transparent lets blank() look at alpha alone.
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            // The inner scope destroys the graphics context before the image is returned, so that
            // drawing is finished by then.
            juce::Graphics g (image);
            draw (g);
        }
        return image;
    }

    // The loops use the fixture's fixed size, so both images must come from render.
    static bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    static bool blank (const juce::Image& image)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    }

    // "A" at x and "B" at x + width of "A" + tracking, each laid out alone.
    juce::Image referenceAB (float x) const
    {
        const auto& s = styles.mono;
        return render (
            [&] (juce::Graphics& g)
            {
                juce::GlyphArrangement glyphs;
                glyphs.addLineOfText (s.font, "A", x, baseline);
                // With the mono style's tracking of 1.0, B starts one unit beyond the end of A's
                // advance.
                glyphs.addLineOfText (s.font, "B", x + s.font.getStringWidthFloat ("A") + s.tracking, baseline);
                g.setColour (s.colour);
                glyphs.draw (g);
            });
    }

    // Includes two trackings, one after each letter, as the placement helpers are expected to
    // count.
    float widthAB() const { return expectedWidth ({"A", "B"}, styles.mono); }

    Styles styles;
};

TEST_F (TrackedDrawing, PlacesEachLetterByItsOwnAdvancePlusTracking)
{
    // The fractional x would expose a helper that rounds the start to whole pixels.
    const auto drawn = render ([&] (juce::Graphics& g) { Type::drawTracked (g, "AB", 20.5f, baseline, styles.mono); });
    EXPECT_FALSE (blank (drawn));
    EXPECT_TRUE (samePixels (drawn, referenceAB (20.5f)));
}

TEST_F (TrackedDrawing, RightAndCentredPlacementCountTheTrailingTracking)
{
    const auto right =
        render ([&] (juce::Graphics& g) { Type::drawTrackedRight (g, "AB", 200.0f, baseline, styles.mono); });
    // The total width ends at x 200 and its last 1.0 is tracking, so B's advance ends at 199.
    EXPECT_TRUE (samePixels (right, referenceAB (200.0f - widthAB())))
        << "the last letter must end one tracking left of the right x";

    const auto centred =
        render ([&] (juce::Graphics& g) { Type::drawTrackedCentred (g, "AB", 120.0f, baseline, styles.mono); });
    // Since half the trailing tracking is counted as well, the letters sit 0.5 left of a true
    // centre.
    EXPECT_TRUE (samePixels (centred, referenceAB (120.0f - 0.5f * widthAB())));
}

TEST_F (TrackedDrawing, FillsWithTheStyleColourAndDrawsNothingForEmptyText)
{
    auto style = styles.saira;
    style.font = Type::bold (40.0f);
    style.colour = juce::Colour (0xffff3a00);

    const auto drawn = render (
        [&] (juce::Graphics& g)
        {
            Type::drawTracked (g, "I", 10.0f, 40.0f, style);
            // No colour is set before this fill, so the square takes whatever colour drawTracked
            // left in the context. Pixel 238, 2 lies inside it.
            g.fillRect (width - 4, 0, 4, 4);
        });
    EXPECT_EQ (drawn.getPixelAt (width - 2, 2), style.colour) << "the graphics context keeps the text colour";

    auto solid = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (drawn.getPixelAt (x, y).getAlpha() == 255)
            {
                ++solid;
                EXPECT_EQ (drawn.getPixelAt (x, y), style.colour);
            }
    EXPECT_GT (solid, 0);

    EXPECT_TRUE (blank (render ([&] (juce::Graphics& g) { Type::drawTracked (g, {}, 10.0f, 40.0f, style); })));
}

TEST (Gradients, VerticalRunsDownTheCentreLine)
{
    const auto gradient =
        Type::verticalGradient ({10.0f, 20.0f, 100.0f, 50.0f}, juce::Colours::red, juce::Colours::blue);
    EXPECT_FALSE (gradient.isRadial);
    // The centre line is at x 10 + 100 / 2 = 60 and runs from the top, 20, to the bottom, 20 + 50
    // = 70.
    EXPECT_EQ (gradient.point1, juce::Point<float> (60.0f, 20.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (60.0f, 70.0f));
    EXPECT_EQ (gradient.getColourAtPosition (0.0), juce::Colours::red);
    EXPECT_EQ (gradient.getColourAtPosition (1.0), juce::Colours::blue);
}

TEST (Gradients, RadialClampsStopsAndReachesHalfTheLongerSide)
{
    const juce::Colour inner (0xffff3a00), middle (0xff00ff00), outer (0xff0000ff);
    // The stops at -0.2 and 1.5 lie outside the gradient's range and must move to 0 and 1, keeping
    // their colours.
    const auto gradient =
        Type::radialGradient ({30.0f, -198.0f, 840.0f, 520.0f}, {{-0.2, inner}, {0.5, middle}, {1.5, outer}});

    EXPECT_TRUE (gradient.isRadial);
    // The centre is 30 + 840 / 2 = 450 and -198 + 520 / 2 = 62. The radius is half the longer
    // side, 420, so the outer point is at x 870.
    EXPECT_EQ (gradient.point1, juce::Point<float> (450.0f, 62.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (870.0f, 62.0f));

    for (int i = 0; i < gradient.getNumColours(); ++i)
    {
        EXPECT_GE (gradient.getColourPosition (i), 0.0);
        EXPECT_LE (gradient.getColourPosition (i), 1.0);
    }
    EXPECT_EQ (gradient.getColourAtPosition (0.0), inner);
    EXPECT_EQ (gradient.getColourAtPosition (0.5), middle);
    EXPECT_EQ (gradient.getColourAtPosition (1.0), outer);
}

TEST (Gradients, RadialWithOneStopIsThatColourThroughout)
{
    // The only stop is at 0.3, so both ends have to be filled from it.
    const auto gradient = Type::radialGradient ({0.0f, 0.0f, 10.0f, 10.0f}, {{0.3, juce::Colours::white}});
    EXPECT_EQ (gradient.getColourAtPosition (0.0), juce::Colours::white);
    EXPECT_EQ (gradient.getColourAtPosition (1.0), juce::Colours::white);
}

TEST (Panels, ChamferCutsOnlyTheTopRightCorner)
{
    const auto path = Type::chamferedPanel ({36.0f, 22.0f, 828.0f, 516.0f}, 16.0f);

    std::vector<juce::Point<float>> corners;
    auto closed = false;
    for (juce::Path::Iterator it (path); it.next();)
    {
        // A close element has no point of its own, so it sets the flag instead of adding a corner.
        if (it.elementType == juce::Path::Iterator::closePath)
            closed = true;
        else
            corners.push_back ({it.x1, it.y1});
    }

    // The right edge is 36 + 828 = 864 and the bottom 22 + 516 = 538. The cut of 16 replaces the
    // corner at 864, 22 with 848, 22 and 864, 38. The comparison also fixes the start point and
    // the clockwise order.
    const std::vector<juce::Point<float>> expected{
        {36.0f, 22.0f}, {848.0f, 22.0f}, {864.0f, 38.0f}, {864.0f, 538.0f}, {36.0f, 538.0f}};
    EXPECT_EQ (corners, expected);
    EXPECT_TRUE (closed);

    // Along the cut x - y is 826; this point has 838, which puts it on the outer side.
    EXPECT_FALSE (path.contains (862.0f, 24.0f)) << "inside the cut corner";
    EXPECT_TRUE (path.contains (38.0f, 24.0f)) << "the top-left corner is square";
    EXPECT_TRUE (path.contains (862.0f, 536.0f)) << "the bottom-right corner is square";
}

} // namespace
