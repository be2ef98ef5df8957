/*
 * Checks when plate images are decoded, which one a display scale picks, and how long the results
 * live. The cache tests hand plateFor a fake decoder that logs its calls in the global decodes, so
 * a count that stays put shows that the plate came from the cache. The fixture clears that log
 * before each cache test. The last two tests use the real embedded plates: one checks their sizes,
 * the other compares a scaled copy pixel by pixel with a direct draw.
 */
#include "editor/PlateCache.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{

// oneX and twoX count attempts, failed ones included, while failuresLeft is one budget that both
// sizes draw on.
struct DecodeLog
{
    int oneX = 0;
    int twoX = 0;
    int failuresLeft = 0;
};

DecodeLog decodes;

// Stands in for the embedded plates: 1x decodes to 1 by 1, 2x to 2 by 2, and the first
// failuresLeft calls fail.
juce::Image fakePlate (bool twoX)
{
    ++(twoX ? decodes.twoX : decodes.oneX);

    if (decodes.failuresLeft > 0)
    {
        --decodes.failuresLeft;
        return {};
    }

    const auto side = twoX ? 2 : 1;
    return juce::Image (juce::Image::RGB, side, side, true);
}

class PlateCacheTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, but decodes is global and would carry counts and
    // pending failures over.
    void SetUp() override { decodes = {}; }
};

TEST_F (PlateCacheTest, OpenCanvasesShareOneCacheThatDiesWithTheLast)
{
    auto first = hvn::PlateCache::shared();
    auto second = hvn::PlateCache::shared();
    ASSERT_EQ (first, second);

    first->plateFor (1.0f, fakePlate);
    second->plateFor (1.0f, fakePlate);
    EXPECT_EQ (decodes.oneX, 1) << "a second canvas must not decode what the first already did";

    // A weak_ptr sees the cache die without keeping it alive, so only the two resets decide when
    // it expires.
    std::weak_ptr<hvn::PlateCache> watch = first;
    first.reset();
    EXPECT_FALSE (watch.expired());
    second.reset();
    EXPECT_TRUE (watch.expired());

    auto next = hvn::PlateCache::shared();
    EXPECT_TRUE (next->plate1x.isNull());
    EXPECT_TRUE (next->plate2x.isNull());
    next->plateFor (1.0f, fakePlate);
    EXPECT_EQ (decodes.oneX, 2) << "a new cache decodes again";
}

TEST_F (PlateCacheTest, OnlyAScaleStrictlyAbove1_01TakesThe2xPlate)
{
    struct Case
    {
        float scale;
        bool twoX;
    };
    // NaN compares false with everything, so it lands on the 1x side of a "greater than" test, as
    // the negative scales do.
    const Case cases[] = {
        {1.0f, false},
        {1.01f, false},
        {1.0101f, true},
        {2.0f, true},
        {0.0f, false},
        {-1.5f, false},
        {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), true},
        {-std::numeric_limits<float>::infinity(), false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "scale " << c.scale);
        // SetUp runs once per test, not per case, so the log is cleared here. The cache starts
        // empty because the previous case's only shared_ptr went with its iteration.
        decodes = {};
        auto cache = hvn::PlateCache::shared();
        auto& plate = cache->plateFor (c.scale, fakePlate);

        EXPECT_EQ (&plate, c.twoX ? &cache->plate2x : &cache->plate1x);
        EXPECT_EQ (plate.getWidth(), c.twoX ? 2 : 1);
        EXPECT_EQ (decodes.twoX, c.twoX ? 1 : 0);
        EXPECT_EQ (decodes.oneX, c.twoX ? 0 : 1);
    }
}

TEST_F (PlateCacheTest, BothPlatesStayHeldOnceDecoded)
{
    auto cache = hvn::PlateCache::shared();
    // Alternating scales would cost four decodes if the cache kept just the latest plate; one of
    // each shows that both stay.
    cache->plateFor (1.25f, fakePlate);
    cache->plateFor (1.0f, fakePlate);
    cache->plateFor (1.25f, fakePlate);
    cache->plateFor (1.0f, fakePlate);

    EXPECT_FALSE (cache->plate1x.isNull());
    EXPECT_FALSE (cache->plate2x.isNull());
    EXPECT_EQ (decodes.oneX, 1);
    EXPECT_EQ (decodes.twoX, 1);
}

TEST_F (PlateCacheTest, AFailedDecodeIsRetriedOnEveryCallUntilItWorks)
{
    auto cache = hvn::PlateCache::shared();
    // Calls one and two use up the failures, the third decodes and the fourth is served from the
    // cache, which makes three attempts.
    decodes.failuresLeft = 2;

    EXPECT_TRUE (cache->plateFor (1.0f, fakePlate).isNull());
    EXPECT_TRUE (cache->plateFor (1.0f, fakePlate).isNull());
    EXPECT_EQ (decodes.oneX, 2);

    EXPECT_FALSE (cache->plateFor (1.0f, fakePlate).isNull());
    EXPECT_FALSE (cache->plateFor (1.0f, fakePlate).isNull());
    EXPECT_EQ (decodes.oneX, 3) << "a decoded plate is kept";
}

TEST (EmbeddedPlates, DecodeAtTheirDesignSizes)
{
    const auto oneX = hvn::loadPlate (false);
    const auto twoX = hvn::loadPlate (true);
    EXPECT_EQ (oneX.getWidth(), 1075);
    EXPECT_EQ (oneX.getHeight(), 639);
    EXPECT_EQ (twoX.getWidth(), 2150);
    EXPECT_EQ (twoX.getHeight(), 1278);

    auto cache = hvn::PlateCache::shared();
    EXPECT_EQ (cache->plateFor (1.0f).getWidth(), 1075);
    EXPECT_EQ (cache->plateFor (2.0f).getWidth(), 2150);
}

// Pixels that differ between two images of the same size, at most one channel step apart or not.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}

TEST (ScaledPlate, ResamplesThePlateOncePerScaleToThePixelsOfADirectDraw)
{
    const auto plate = hvn::test::embeddedPlate();
    ASSERT_TRUE (plate.isValid());
    const juce::Rectangle<int> design (0, 0, 1075, 639);

    auto paint = [&] (float scale, const std::function<void (juce::Graphics&)>& draw)
    {
        // Sizes are rounded to whole pixels: 0.8 gives 860 by 511, the height coming from 511.2.
        juce::Image image (juce::Image::RGB, juce::roundToInt (1075.0f * scale), juce::roundToInt (639.0f * scale),
                           true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        draw (g);
        return image;
    };

    hvn::ScaledPlate scaled;
    for (const float scale : {0.8f, 0.4995349f, 1.7f})
    {
        SCOPED_TRACE (scale);
        const auto direct = paint (scale, [&] (juce::Graphics& g) { g.drawImageTransformed (plate, {}); });
        const auto viaCopy = paint (scale, [&] (juce::Graphics& g) { scaled.draw (g, plate, design, scale); });
        EXPECT_EQ (differingPixels (direct, viaCopy), 0);

        // An image's pixel data is shared by reference, so an unchanged pointer means the kept
        // copy was not replaced.
        const auto* copy = scaled.getCopy().getPixelData();
        ASSERT_NE (copy, nullptr);
        paint (scale, [&] (juce::Graphics& g) { scaled.draw (g, plate, design, scale); });
        EXPECT_EQ (scaled.getCopy().getPixelData(), copy) << "the same scale reuses its copy";
    }

    // At the plate's own pixel grid the renderer copies it as it is: no copy is kept.
    paint (1.0f, [&] (juce::Graphics& g) { scaled.draw (g, plate, design, 1.0f); });
    // The copy made for 1.7 must have been dropped, not just left unused.
    EXPECT_TRUE (scaled.getCopy().isNull());
}

} // namespace
