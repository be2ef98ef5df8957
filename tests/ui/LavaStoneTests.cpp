#include "editor/ui/LavaStone.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

using hvn::test::render;
using hvn::ui::LavaStone;

TEST (LavaStone, LevelIsClampedAndBadValuesReadAsZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float source;
        float expected;
    };
    const Case cases[] = {{0.4f, 0.4f},  {2.5f, 1.0f},           {1.0f, 1.0f}, {0.0f, 0.0f},
                          {-0.3f, 0.0f}, {std::nanf (""), 0.0f}, {inf, 0.0f},  {-inf, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        LavaStone stone ([v = c.source] { return v; });
        EXPECT_EQ (stone.level(), c.expected);
    }

    LavaStone silent (std::function<float()>{});
    EXPECT_EQ (silent.level(), 0.0f);
}

TEST (LavaStone, FrameClockLoopsAndRoundsUpAHairBelowAWholeFrame)
{
    struct Case
    {
        double t;
        int frame;
    };
    const Case cases[] = {
        {0.0, 0},
        {0.999, 0},
        {1.0 - 1e-10, 1},
        {1.0 - 1e-8, 0},
        {74.5, 74},
        {75.0, 0},
        {75.0 - 1e-10, 0},
        {151.2, 1},
        {-0.5, 74},
        {std::nan (""), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.t);
        EXPECT_EQ (LavaStone::frameAt (c.t), c.frame);
    }
}

TEST (LavaStone, OverlayIsDecodedOnlyOnceTheLevelShowsIt)
{
    LavaStone stone ([] { return 0.0f; });
    stone.updateFrames (0.0f);
    ASSERT_TRUE (stone.getBaseFrame().isValid()) << "embedded frames did not decode";
    EXPECT_EQ (stone.getBaseFrame().getWidth(), 435);
    EXPECT_EQ (stone.getBaseFrame().getHeight(), 430);
    EXPECT_TRUE (stone.getOverlayFrame().isNull());

    struct Case
    {
        float level;
        bool overlay;
    };
    // 0.55 x level must exceed 0.001.
    const Case cases[] = {{0.0f, false}, {0.0018f, false}, {std::nanf (""), false}, {-1.0f, false}, {0.0019f, true},
                          {1.0f, true},  {7.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        LavaStone fresh ([] { return 0.0f; });
        fresh.updateFrames (c.level);
        EXPECT_EQ (fresh.getOverlayFrame().isValid(), c.overlay);
    }

    // Same frame, overlay now wanted: only the overlay is added.
    LavaStone held ([] { return 0.0f; });
    held.setFrozen (true);
    held.updateFrames (0.0f);
    const int frame = held.getLoadedFrame();
    EXPECT_TRUE (held.getOverlayFrame().isNull());
    held.updateFrames (1.0f);
    EXPECT_EQ (held.getLoadedFrame(), frame);
    EXPECT_TRUE (held.getOverlayFrame().isValid());
}

TEST (LavaStone, TimerFollowsParentShowingAndFreezing)
{
    LavaStone stone ([] { return 0.5f; });
    EXPECT_FALSE (stone.isTimerRunning()) << "created stopped";

    juce::Component parent;
    parent.setBounds (0, 0, 520, 520);
    parent.addAndMakeVisible (stone);
    EXPECT_EQ (stone.getTimerInterval(), LavaStone::idleTimerMs) << "parent but not showing";

    stone.timerCallback();
    EXPECT_EQ (stone.getTimerInterval(), LavaStone::idleTimerMs);

    parent.addToDesktop (0);
    parent.setVisible (true);
    ASSERT_TRUE (stone.isShowing());
    stone.timerCallback();
    EXPECT_EQ (stone.getTimerInterval(), LavaStone::fastTimerMs) << "first showing tick switches to 33 ms";
    stone.timerCallback();
    EXPECT_EQ (stone.getTimerInterval(), LavaStone::fastTimerMs);

    stone.setFrozen (true);
    EXPECT_FALSE (stone.isTimerRunning());
    stone.setVisible (false);
    stone.setVisible (true);
    EXPECT_FALSE (stone.isTimerRunning()) << "visibility changes do not wake a frozen stone";

    stone.setFrozen (false);
    EXPECT_EQ (stone.getTimerInterval(), LavaStone::fastTimerMs);

    stone.setVisible (false);
    EXPECT_EQ (stone.getTimerInterval(), LavaStone::idleTimerMs);

    parent.removeChildComponent (&stone);
    EXPECT_FALSE (stone.isTimerRunning()) << "no parent, no timer";
    parent.removeFromDesktop();
}

TEST (LavaStone, FreezingHoldsFrameAndLevelWhileClockAndSourceMoveOn)
{
    auto source = std::make_shared<float> (0.25f);
    LavaStone stone ([source] { return *source; });
    stone.setFrozen (true);
    const int frame = stone.currentFrame();
    *source = 0.9f;
    juce::Thread::sleep (120); // more than three frames at 30 per second
    EXPECT_EQ (stone.currentFrame(), frame);
    EXPECT_EQ (stone.level(), 0.25f);

    stone.setFrozen (false);
    EXPECT_EQ (stone.level(), 0.9f);
    EXPECT_NE (stone.currentFrame(), frame) << "resumes at the wall-clock frame";
}

TEST (LavaStone, GlowAndStoneFollowTheLevelAtAnyScale)
{
    struct Case
    {
        int size;
        float level;
        const char* file;
    };
    const Case cases[] = {
        {520, 0.0f, "lava_stone_level0.png"}, {520, 1.0f, "lava_stone_level1.png"}, {260, 1.0f, "lava_stone_half.png"}};

    float stoneBrightness[2] = {};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        LavaStone stone ([lv = c.level] { return lv; });
        stone.setFrozen (true);
        stone.setSize (c.size, c.size);
        const auto image = render (stone);
        hvn::test::saveForReview (image, c.file);

        const float s = static_cast<float> (c.size) / 520.0f;
        const float a0 = 0.1f + 0.22f * c.level;
        const auto at = [&] (float radius)
        { return image.getPixelAt (juce::roundToInt (260.0f * s + radius * s), juce::roundToInt (260.0f * s)); };

        // Just outside the mask the halo is almost its full alpha; past 245 it is gone.
        const float t = (153.0f - 150.0f) / 95.0f;
        EXPECT_NEAR (at (153.0f).getFloatAlpha(), (1.0f - 0.3f * t) * (1.0f - t) * (1.0f - t) * a0, 0.03f);
        EXPECT_EQ (at (250.0f).getAlpha(), 0);
        EXPECT_EQ (at (153.0f).getRed(), 0xff);

        // Inside the disc the frame covers the halo completely.
        EXPECT_EQ (at (0.0f).getAlpha(), 0xff);
        if (c.size == 520)
        {
            float sum = 0.0f;
            for (int y = 200; y < 320; y += 4)
                for (int x = 200; x < 320; x += 4)
                    sum += image.getPixelAt (x, y).getBrightness();
            stoneBrightness[c.level > 0.5f ? 1 : 0] = sum;
        }
    }
    EXPECT_GT (stoneBrightness[1], stoneBrightness[0] * 1.2f) << "the blaze layer brightens the stone";
}

} // namespace
