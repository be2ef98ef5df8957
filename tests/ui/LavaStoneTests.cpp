/*
 * Checks the stone widget from its inputs up to its pixels: the level and frame clock first, then
 * decoding, the timer, the painted picture and the compositing and resampling functions beneath
 * it. Tests that compare pictures freeze the stone before they load or paint, because the frame
 * otherwise follows the wall clock and could change between two steps. The exact tests rebuild
 * each expected pixel by a slower, plainer route and count the mismatches, so a failure gives one
 * number instead of a message per pixel. Timer ticks are called by hand, and a window is put on
 * the desktop where the stone has to be showing or has to find its window's scale.
 */
#include "editor/ui/LavaStone.h"

#include "editor/ui/JpegDecoding.h"
#include "editor/ui/StoneCompositing.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

using hvn::test::render;
using hvn::ui::LavaStone;

// Infinity has to read as 0 and not as 1, so clamping alone is not enough: a clamp would turn +inf
// into 1, while the finite 2.5 does become 1.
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

    // An empty std::function throws when it is called, so level() has to notice that there is no
    // source and answer 0.
    LavaStone silent (std::function<float()>{});
    EXPECT_EQ (silent.level(), 0.0f);
}

// The argument counts frames, not seconds, and the loop is 75 frames long: 151.2 is two loops and
// 1.2 frames, which gives frame 1.
TEST (LavaStone, FrameClockLoopsAndRoundsUpAHairBelowAWholeFrame)
{
    struct Case
    {
        double t;
        int frame;
    };
    // The tolerance for rounding up lies between 1e-10 and 1e-8 of a frame. The wrap has to hold
    // after the rounding too: 75 - 1e-10 becomes 75 and then 0, never an index past the last
    // frame. Negative time counts back from the end, so -0.5 is in frame 74. NaN and infinity have
    // no integer value and fall back to frame 0.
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
    // The level that decides about the overlay is the argument of updateFrames, not the source
    // given here, which stays at 0 even where the cases below pass 1.
    LavaStone stone ([] { return 0.0f; });
    stone.updateFrames (0.0f);
    ASSERT_TRUE (stone.getBaseFrame().isValid()) << "embedded frames did not decode";
    EXPECT_EQ (stone.getBaseFrame().getWidth(), 435);
    EXPECT_EQ (stone.getBaseFrame().getHeight(), 430);
    EXPECT_TRUE (stone.getOverlayFrame().isNull());

    // Only the disc's rows and columns are decoded: there the frame is the whole decode's.
    {
        hvn::ui::FrameResource entry;
        // The name is built from the frame the stone really loaded, since the clock picks it:
        // frame 7 gives hot_1x_l_0007_jpg.
        const auto name = "hot_1x_l_" + juce::String (stone.getLoadedFrame()).paddedLeft ('0', 4) + "_jpg";
        entry.data = BinaryData::getNamedResource (name.toRawUTF8(), entry.size);
        juce::Image whole;
        hvn::ui::decodeJpegInto (entry.data, entry.size, whole);
        int wrong = 0;
        // Only pixels within 153 of the disc's centre (217, 215) are compared. The mask fades out
        // at 151.5, so this covers all that can be seen plus a small margin for resampling.
        for (int y = 0; y < 430; ++y)
            for (int x = 0; x < 435; ++x)
                if (std::hypot (static_cast<float> (x - 217), static_cast<float> (y - 215)) <= 153.0f)
                    wrong += stone.getBaseFrame().getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (wrong, 0);
    }

    struct Case
    {
        // The threshold falls between two neighbouring cases: 0.55 x 0.0018 = 0.00099 shows
        // nothing, 0.55 x 0.0019 = 0.001045 needs the overlay. NaN and negative levels count as 0,
        // and 7 as a full level.
        float level;
        bool overlay;
    };
    // 0.55 x level must exceed 0.001.
    const Case cases[] = {{0.0f, false}, {0.0018f, false}, {std::nanf (""), false}, {-1.0f, false}, {0.0019f, true},
                          {1.0f, true},  {7.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        // A new stone for each case, so that an overlay decoded for an earlier level cannot be
        // mistaken for this one's.
        LavaStone fresh ([] { return 0.0f; });
        fresh.updateFrames (c.level);
        EXPECT_EQ (fresh.getOverlayFrame().isValid(), c.overlay);
    }

    // Same frame, overlay now wanted: only the overlay is added.
    LavaStone held ([] { return 0.0f; });
    // Frozen, so both calls ask for the same frame. With the clock running, the second call could
    // load a new base frame and would no longer test the overlay being added alone.
    held.setFrozen (true);
    held.updateFrames (0.0f);
    const int frame = held.getLoadedFrame();
    EXPECT_TRUE (held.getOverlayFrame().isNull());
    held.updateFrames (1.0f);
    EXPECT_EQ (held.getLoadedFrame(), frame);
    EXPECT_TRUE (held.getOverlayFrame().isValid());
}

// Walks one stone through its states in order, and each check depends on the state the step before
// it left behind. A slow idle timer runs while the stone has a parent but cannot be seen, a fast
// one while it shows, and none while it is frozen or has no parent.
TEST (LavaStone, TimerFollowsParentShowingAndFreezing)
{
    LavaStone stone ([] { return 0.5f; });
    EXPECT_FALSE (stone.isTimerRunning()) << "created stopped";

    juce::Component parent;
    parent.setBounds (0, 0, 520, 520);
    parent.addAndMakeVisible (stone);
    EXPECT_EQ (stone.getTimerInterval(), LavaStone::idleTimerMs) << "parent but not showing";

    // A tick that finds the stone still not showing must leave the slow period alone.
    stone.timerCallback();
    EXPECT_EQ (stone.getTimerInterval(), LavaStone::idleTimerMs);

    // Showing the parent is not enough to count as the switch: the next tick of the idle timer is
    // what notices it, so the test calls one by hand.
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

    // Thawing picks the period from whether the stone is showing at that moment, without waiting
    // for a tick.
    stone.setFrozen (false);
    EXPECT_EQ (stone.getTimerInterval(), LavaStone::fastTimerMs);

    // Hiding also takes effect at once, unlike the parent's appearance above, which waits for a
    // tick.
    stone.setVisible (false);
    EXPECT_EQ (stone.getTimerInterval(), LavaStone::idleTimerMs);

    parent.removeChildComponent (&stone);
    EXPECT_FALSE (stone.isTimerRunning()) << "no parent, no timer";
    parent.removeFromDesktop();
}

TEST (LavaStone, FreezingHoldsFrameAndLevelWhileClockAndSourceMoveOn)
{
    // Shared between the test and the lambda, so the test can change what the source returns after
    // the stone has been built.
    auto source = std::make_shared<float> (0.25f);
    LavaStone stone ([source] { return *source; });
    // Freezing has to capture both values here: the level 0.25 is held although the source moves
    // to 0.9 before level() is next called.
    stone.setFrozen (true);
    const int frame = stone.currentFrame();
    *source = 0.9f;
    juce::Thread::sleep (120); // more than three frames at 30 per second
    EXPECT_EQ (stone.currentFrame(), frame);
    EXPECT_EQ (stone.level(), 0.25f);

    stone.setFrozen (false);
    EXPECT_EQ (stone.level(), 0.9f);
    // The pause is about 3.6 frames at 30 per second and the loop is 75 frames, or 2.5 seconds, so
    // the clock cannot have come round to the same number.
    EXPECT_NE (stone.currentFrame(), frame) << "resumes at the wall-clock frame";
}

// Samples the painted picture at a few radii from the centre and compares them with the halo's
// formula, at full size and at half size.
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

        // The stone is designed on a 520 square, and radii are given in those units. At size 260
        // the scale is 0.5 and the centre moves from 260 to 130.
        const float s = static_cast<float> (c.size) / 520.0f;
        // The halo never goes out completely: its strength runs from 0.1 at level 0 to 0.32 at
        // level 1.
        const float a0 = 0.1f + 0.22f * c.level;
        // Samples to the right of the centre. The farthest radius used, 250, lands at 510 of 520,
        // still inside the image at either size.
        const auto at = [&] (float radius)
        { return image.getPixelAt (juce::roundToInt (260.0f * s + radius * s), juce::roundToInt (260.0f * s)); };

        // Just outside the mask the halo is almost its full alpha; past 245 it is gone.
        const float t = (153.0f - 150.0f) / 95.0f;
        // Here t is 3 / 95 = 0.032, so the falloff is about 0.93: the alpha should be near 0.093
        // at level 0 and near 0.297 at level 1.
        EXPECT_NEAR (at (153.0f).getFloatAlpha(), (1.0f - 0.3f * t) * (1.0f - t) * (1.0f - t) * a0, 0.03f);
        EXPECT_EQ (at (250.0f).getAlpha(), 0);
        // The glow's red channel is full, and getPixelAt returns the colour with the alpha divided
        // out, so red stays 0xff however faint the halo is.
        EXPECT_EQ (at (153.0f).getRed(), 0xff);

        // Inside the disc the frame covers the halo completely.
        EXPECT_EQ (at (0.0f).getAlpha(), 0xff);
        // Only the two full-size cases are compared, over the same 900 sample points. Each stone
        // froze at its own moment and may hold a different frame, so the check below asks for a
        // clear difference of a fifth and not for an exact ratio.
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

// The stone drawn layer by layer, each through the mask scaled onto the device: the simple
// way that the stone's single composite has to look like.
void paintLayered (juce::Graphics& g, const LavaStone& stone, float lv)
{
    const float a0 = 0.1f + 0.22f * lv;
    const juce::Colour glowColour (0xffff5a14);
    // The gradient runs from the centre at 260 to 505, a radius of 245, so a stop's position is
    // its radius divided by 245.
    juce::ColourGradient glow (glowColour.withAlpha (a0), 260.0f, 260.0f, glowColour.withAlpha (0.0f), 505.0f, 260.0f,
                               true);
    // Keeps the alpha flat out to radius 150. Without this stop the fade would begin at the
    // centre.
    glow.addColour (150.0f / 245.0f, glowColour.withAlpha (a0));
    // Nine stops trace the curved falloff, since a gradient is straight between its stops. For i =
    // 5, t is 0.5, the radius 197.5 and the alpha 0.85 x 0.25 = 0.2125 of a0.
    for (int i = 1; i <= 9; ++i)
    {
        const float t = static_cast<float> (i) / 10.0f;
        glow.addColour ((150.0f + 95.0f * t) / 245.0f,
                        glowColour.withAlpha ((1.0f - 0.3f * t) * (1.0f - t) * (1.0f - t) * a0));
    }
    g.setGradientFill (glow);
    g.fillAll();

    juce::Image mask (juce::Image::ARGB, 435, 430, true);
    {
        // The inner scope ends this context, and with it the drawing into the mask, before the
        // mask is used as a clip.
        juce::Graphics mg (mask);
        const juce::Colour white (0xffffffff);
        juce::ColourGradient grad (white, 217.0f, 215.0f, white.withAlpha (0.0f), 368.5f, 215.0f, true);
        grad.addColour (148.5f / 151.5f, white.withAlpha (1.0f));
        // The edge fades from radius 148.5 to 151.5 along a smoothstep curve. At j = 3, t is 0.5,
        // which puts half coverage at radius 150.
        for (int j = 1; j <= 5; ++j)
        {
            const float t = static_cast<float> (j) / 6.0f;
            grad.addColour ((148.5f + 3.0f * t) / 151.5f, white.withAlpha (1.0f - (3.0f - 2.0f * t) * t * t));
        }
        mg.setGradientFill (grad);
        mg.fillAll();
    }

    const juce::Graphics::ScopedSaveState saved (g);
    // The offset brings the mask's centre (217, 215) onto the stone's centre: 43 + 217 = 260 and
    // 45 + 215 = 260.
    g.reduceClipRegion (mask, juce::AffineTransform::translation (43.0f, 45.0f));
    const juce::Rectangle<float> target (43.0f, 45.0f, 435.0f, 430.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (stone.getBaseFrame(), target);
    // The same threshold as the one that decides on decoding. Below it the stone may hold no
    // overlay image to draw.
    if (lv * 0.55f > 0.001f)
    {
        g.setOpacity (lv * 0.55f);
        g.drawImage (stone.getOverlayFrame(), target);
    }
}

juce::Image paintWindow (juce::Component& window, int size)
{
    // The image starts uncleared, which is fine because the fill covers all of it. The background
    // is opaque, so a difference in alpha shows up as a difference in colour.
    juce::Image image (juce::Image::RGB, size, size, false);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff16130f));
    window.paintEntireComponent (g, false);
    return image;
}

TEST (LavaStone, OneCompositeLooksLikeTheLayersDrawnOneByOne)
{
    struct Case
    {
        // For the window cases the origin has to equal the scale times the stone's place on the
        // canvas, (277, 40), or the layered picture would be shifted against the composite: 0.8 x
        // 277 = 221.6 and 0.8 x 40 = 32.
        float scale;
        juce::Point<float> origin; // of the stone on the device, as the editor places it
        float level;
        // In a window scaled like the editor's canvas: where the frame's corner falls on a
        // whole window pixel, the stone draws a copy made at the window's scale.
        bool inWindow;
    };
    const Case cases[] = {
        {0.8f, {221.6f, 32.0f}, 0.0f, false},       {0.8f, {221.6f, 32.0f}, 0.48f, false},
        {2.0f, {554.0f, 80.0f}, 1.0f, false},       {1.0f, {277.0f, 40.0f}, 0.3f, false},
        {0.4995349f, {128.9f, 18.6f}, 0.7f, false}, {0.8f, {221.6f, 32.0f}, 0.48f, true},
        {2.0f, {554.0f, 80.0f}, 1.0f, true},        {0.4995349f, {138.37f, 19.98f}, 0.7f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " at level " + juce::String (c.level) +
                      (c.inWindow ? " in a window" : ""));
        LavaStone stone ([lv = c.level] { return lv; });
        stone.setFrozen (true);
        // The layered painter reads the frames directly and does not load them, so they have to be
        // loaded for this level before either picture is made.
        stone.updateFrames (c.level);

        juce::Component window, canvas;
        if (c.inWindow)
        {
            canvas.setBounds (0, 0, 1075, 639);
            canvas.setTransform (juce::AffineTransform::scale (c.scale));
            canvas.addAndMakeVisible (stone);
            stone.setBounds (277, 40, 520, 520);
            window.setBounds (0, 0, 1600, 1000);
            window.addAndMakeVisible (canvas);
            window.addToDesktop (0);
        }

        // Just enough to hold the stone's right edge at 277 + 520 = 797 design units: at 0.8 that
        // is 638 pixels, plus 2 to spare.
        const auto size = juce::roundToInt ((277.0f + 520.0f) * c.scale) + 2;
        auto paint = [&] (const std::function<void (juce::Graphics&)>& draw)
        {
            juce::Image image (juce::Image::RGB, size, size, false);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff16130f));
            g.addTransform (juce::AffineTransform::scale (c.scale).translated (c.origin));
            draw (g);
            return image;
        };
        const auto layered = paint ([&] (juce::Graphics& g) { paintLayered (g, stone, c.level); });
        // In a window the second paint finds the level unchanged and copies the halo.
        if (c.inWindow)
            paintWindow (window, size);
        const auto composite = c.inWindow ? paintWindow (window, size)
                                          : paint ([&] (juce::Graphics& g) { stone.paintEntireComponent (g, false); });
        // The frame's corner is at (277 + 43, 40 + 45) = (320, 85) on the canvas. Scaled by 0.8
        // that is (256, 68) and by 2 it is (640, 170), both whole pixels. By 0.4995349 the x is
        // about 159.85, so no copy can be used there, and outside a window none is expected
        // either.
        const auto onPixel = c.inWindow && c.scale != 0.4995349f;
        EXPECT_EQ (stone.drawsScaledCopy(), onPixel);
        EXPECT_EQ (stone.drawsHaloCopy(), onPixel);

        // Worst channel step inside the disc, on its soft edge and outside it. Inside, the two
        // resamplings round apart by a step or two; on the three-pixel edge a colour and its
        // coverage are resampled together rather than apart; the halo is the same.
        int worst[3] = {};
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const auto a = layered.getPixelAt (x, y), b = composite.getPixelAt (x, y);
                const int d = std::max ({std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                         std::abs (a.getBlue() - b.getBlue())});
                // Takes the pixel's centre, hence the half, back into design units and measures
                // its distance from the stone's centre, so the zones are the same at every scale.
                const auto r = juce::Point<float> (((float)x + 0.5f - c.origin.x) / c.scale - 260.0f,
                                                   ((float)y + 0.5f - c.origin.y) / c.scale - 260.0f)
                                   .getDistanceFromOrigin();
                // The soft edge runs from 148.5 to 151.5. The middle zone is 2.5 wider on both
                // sides, so pixels that resampling mixes with the edge do not count against the
                // stricter limits.
                auto& zone = worst[r < 146.0f ? 0 : (r <= 154.0f ? 1 : 2)];
                zone = std::max (zone, d);
            }
        EXPECT_LE (worst[0], 3);
        EXPECT_LE (worst[1], 12);
        EXPECT_LE (worst[2], 1);

        if (c.inWindow)
            window.removeFromDesktop();
    }
}

// The composite's arithmetic is the renderer's own two blends of each layer into a clear
// pixel, to the bit, for a cleared mask edge, a solid inside and any bright-layer opacity.
TEST (LavaStone, CompositeBlendsLikeTheRenderersPixelBlends)
{
    LavaStone stone ([] { return 1.0f; });
    stone.setFrozen (true);
    // Level 1 makes sure the overlay is decoded. The opacity under test is passed to composeFrame
    // separately.
    stone.updateFrames (1.0f);
    const auto& base = stone.getBaseFrame();
    const auto& overlay = stone.getOverlayFrame();
    ASSERT_TRUE (base.isValid() && overlay.isValid());

    // The pattern runs through all coverages from 0 to 255, and the values 256 to 299 are cut to
    // 255, so solid pixels turn up more often than any single soft value.
    juce::Image mask (juce::Image::ARGB, base.getWidth(), base.getHeight(), true);
    for (int y = 0; y < mask.getHeight(); ++y)
        for (int x = 0; x < mask.getWidth(); ++x)
            mask.setPixelAt (
                x, y,
                juce::Colour::fromRGBA (255, 255, 255,
                                        static_cast<juce::uint8> ((x * 7 + y) % 300 > 255 ? 255 : (x * 7 + y) % 300)));
    const auto spans = hvn::ui::coveredSpans (mask);

    for (const int alpha : {0, 1, 77, 140, 255})
    {
        SCOPED_TRACE (alpha);
        juce::Image target (juce::Image::ARGB, base.getWidth(), base.getHeight(), true);
        hvn::ui::composeFrame (base, overlay, alpha, mask, spans, target);

        const juce::Image::BitmapData b (base, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData o (overlay, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData m (mask, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData t (target, juce::Image::BitmapData::readOnly);
        int wrong = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x)
            {
                const auto coverage = static_cast<juce::uint32> (
                    reinterpret_cast<const juce::PixelARGB*> (m.getPixelPointer (x, y))->getAlpha());
                // Starts clear and stays so where the mask is 0, which means the composite must
                // not leave any colour outside the mask.
                juce::PixelARGB expected (0, 0, 0, 0);
                if (coverage > 0)
                {
                    const auto& under = *reinterpret_cast<const juce::PixelRGB*> (b.getPixelPointer (x, y));
                    if (coverage >= 255)
                        expected.blend (under);
                    else
                        expected.blend (under, coverage);
                    // Opacity 0 has to skip the layer: with the one added below, it would still
                    // blend a little.
                    if (alpha > 0)
                    {
                        // Adding one makes 255 a full 256, so the shift by 8 loses nothing at full
                        // opacity. With alpha 77 and coverage 100 the layer gets 100 x 78 >> 8 =
                        // 30.
                        const auto extra = static_cast<juce::uint32> (alpha + 1);
                        expected.blend (*reinterpret_cast<const juce::PixelRGB*> (o.getPixelPointer (x, y)),
                                        coverage >= 255 ? extra : (coverage * extra) >> 8);
                    }
                }
                // Compares the stored premultiplied pixels. Reading them as colours would divide
                // by the alpha and could hide or invent a difference of one step.
                wrong += reinterpret_cast<const juce::PixelARGB*> (t.getPixelPointer (x, y))->getNativeARGB() !=
                                 expected.getNativeARGB()
                             ? 1
                             : 0;
            }
        EXPECT_EQ (wrong, 0);
    }
}

// A frame-sized disc of varied colours, with soft and solid alpha.
juce::Image patternedDisc()
{
    juce::Image source (juce::Image::ARGB, 435, 430, true);
    // The pixels outside the circle of radius 151 stay clear, which gives the spans something to
    // leave out. The channels wrap at 256, so neighbouring pixels differ strongly and a sample
    // taken from the wrong place shows.
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            if ((x - 217) * (x - 217) + (y - 215) * (y - 215) < 151 * 151)
            {
                const auto alpha = static_cast<juce::uint8> (x * 13 + y * 7 > 2000 ? 255 : (x * 13 + y * 7) % 256);
                source.setPixelAt (x, y,
                                   juce::Colour::fromRGBA (static_cast<juce::uint8> (x * 3),
                                                           static_cast<juce::uint8> (y * 5),
                                                           static_cast<juce::uint8> (x ^ y), alpha));
            }
    return source;
}

// Down and up: every pixel is the plain separable bilinear sum, rounded after each pass.
TEST (LavaStone, ResamplingIsTheSeparableBilinearSumToTheBit)
{
    const juce::Image source = patternedDisc();
    const auto spans = hvn::ui::coveredSpans (source);

    for (const auto& size : {juce::Point<int> (348, 344), juce::Point<int> (870, 860), juce::Point<int> (217, 215)})
    {
        SCOPED_TRACE (size.toString());
        // Not cleared beforehand, and every pixel is compared below, so the resampler also has to
        // write the clear ones outside the spans.
        juce::Image target (juce::Image::ARGB, size.x, size.y, false);
        hvn::ui::resampleBilinear (source, spans, target);

        // Finds the two source pixels and the weight of the second, in 256ths, for target pixel i.
        // Doubling 435 to 870, pixel 1 falls at 0.25 and takes pixels 0 and 1 with weight 64.
        // Pixel 0 falls at -0.25, where both indices clamp to 0 and the weight no longer matters.
        // The floor matters there: truncation would round towards zero.
        const auto tapsOf = [] (int from, int to, int i)
        {
            const auto hiRes =
                static_cast<int> (std::floor (((i + 0.5) * from / static_cast<double> (to) - 0.5) * 256.0));
            return std::make_tuple (juce::jlimit (0, from - 1, hiRes >> 8),
                                    juce::jlimit (0, from - 1, (hiRes >> 8) + 1), hiRes & 255);
        };
        const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData dst (target, juce::Image::BitmapData::readOnly);
        int wrong = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
            {
                const auto [r0, r1, rw] = tapsOf (src.height, size.y, y);
                const auto [c0, c1, cw] = tapsOf (src.width, size.x, x);
                for (int k = 0; k < 4; ++k)
                {
                    // One row's horizontal sum, rounded back to 8 bits by the added 128 before the
                    // vertical pass uses it. Rounding only once at the end, or doing the rows
                    // first, could differ in the last bit. The bindings are captured by name
                    // because a C++17 lambda may not capture structured bindings directly.
                    const auto across = [&, c0 = c0, c1 = c1, cw = cw] (int row) {
                        return ((256 - cw) * src.getPixelPointer (c0, row)[k] + cw * src.getPixelPointer (c1, row)[k] +
                                128) >>
                               8;
                    };
                    const auto expected = ((256 - rw) * across (r0) + rw * across (r1) + 128) >> 8;
                    wrong += dst.getPixelPointer (x, y)[k] != expected ? 1 : 0;
                }
            }
        EXPECT_EQ (wrong, 0);
    }
}

// Resampled straight over an opaque image, the frame comes out as the renderer draws the
// resampled image over it, to the bit: soft and solid alpha, and placed partly off the image.
TEST (LavaStone, ResamplingOverAnImageIsTheRenderersDrawingOfTheResampledOne)
{
    const juce::Image source = patternedDisc();
    const auto spans = hvn::ui::coveredSpans (source);

    juce::Image under (juce::Image::RGB, 900, 880, false);
    for (int y = 0; y < under.getHeight(); ++y)
        for (int x = 0; x < under.getWidth(); ++x)
            under.setPixelAt (x, y,
                              juce::Colour (static_cast<juce::uint8> (x * 7 + y), static_cast<juce::uint8> (y * 3),
                                            static_cast<juce::uint8> (255 - x % 256)));

    // Shared by all three cases, so whatever a larger frame leaves in it must not affect the
    // smaller one that follows.
    hvn::ui::ResampleWorkspace workspace;
    // The first placement lies wholly inside the 900 x 880 image, the second runs off the left and
    // the bottom (700 + 344 = 1044), the third off the right (301 + 870 = 1171) and the top.
    for (const auto& [size, at] : {std::pair (juce::Point<int> (870, 860), juce::Point<int> (15, 11)),
                                   std::pair (juce::Point<int> (348, 344), juce::Point<int> (-20, 700)),
                                   std::pair (juce::Point<int> (870, 860), juce::Point<int> (301, -3))})
    {
        SCOPED_TRACE (size.toString() + " at " + at.toString());
        juce::Image scaled (juce::Image::ARGB, size.x, size.y, false);
        hvn::ui::resampleBilinear (source, spans, scaled);
        auto expected = under.createCopy();
        {
            juce::Graphics g (expected);
            g.drawImageAt (scaled, at.x, at.y);
        }

        // Begins as a copy of the background, so the pixels the frame does not reach also match,
        // provided the call leaves them alone.
        auto target = under.createCopy();
        hvn::ui::resampleOver (source, spans, size, under, at, target, workspace);
        int wrong = 0;
        for (int y = 0; y < target.getHeight(); ++y)
            for (int x = 0; x < target.getWidth(); ++x)
                wrong += target.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (wrong, 0);
    }
}

TEST (LavaStone, FramesDecodeToTheSamePixelsAsJucesReaderIntoTheirOwnImage)
{
    // Kept across every frame of both layers, so each decode after the first has an image of the
    // right size to write into.
    juce::Image reused;
    for (const juce::String layer : {"hot", "blaze"})
        for (int frame = 0; frame < LavaStone::frameCount; ++frame)
        {
            const auto name = layer + "_1x_l_" + juce::String (frame).paddedLeft ('0', 4) + "_jpg";
            SCOPED_TRACE (name);
            hvn::ui::FrameResource entry;
            entry.data = BinaryData::getNamedResource (name.toRawUTF8(), entry.size);
            const auto* before = reused.getPixelData();
            hvn::ui::decodeJpegInto (entry.data, entry.size, reused);
            // The first decode has no earlier pixels to reuse and has to allocate them.
            if (before != nullptr)
            {
                EXPECT_EQ (reused.getPixelData(), before) << "decoded into the pixels it held";
            }

            const auto juces = juce::ImageFileFormat::loadFrom (entry.data, static_cast<size_t> (entry.size));
            ASSERT_EQ (reused.getBounds(), juces.getBounds());
            ASSERT_EQ (reused.getFormat(), juces.getFormat());
            const juce::Image::BitmapData ours (reused, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData theirs (juces, juce::Image::BitmapData::readOnly);
            // Compares only the bytes that hold pixels. A line may be padded at its end, and that
            // padding is not part of the picture.
            for (int y = 0; y < ours.height; ++y)
                ASSERT_EQ (std::memcmp (ours.getLinePointer (y), theirs.getLinePointer (y),
                                        static_cast<size_t> (ours.width * ours.pixelStride)),
                           0)
                    << "row " << y;
        }

    // Decoding a band of rows, and of columns within them, gives the same pixels there (the
    // columns widened to whole blocks at most), and black elsewhere.
    const juce::Range<int> allColumns (0, 1 << 20);
    // Ranges may reach past the 435 x 430 picture, as rows 400 to 1000 and columns 430 to 900 do,
    // and have to be cut to it.
    for (const auto& [rows, columns] :
         {std::pair (juce::Range<int> (62, 369), allColumns), std::pair (juce::Range<int> (0, 17), allColumns),
          std::pair (juce::Range<int> (400, 1000), allColumns), std::pair (juce::Range<int> (62, 369), juce::Range<int> (64, 371)),
          std::pair (juce::Range<int> (0, 430), juce::Range<int> (3, 9)), std::pair (juce::Range<int> (10, 20), juce::Range<int> (430, 900))})
    {
        SCOPED_TRACE (rows.getStart());
        SCOPED_TRACE (columns.getStart());
        hvn::ui::FrameResource entry;
        entry.data = BinaryData::getNamedResource ("blaze_1x_l_0041_jpg", entry.size);
        juce::Image whole, band;
        hvn::ui::decodeJpegInto (entry.data, entry.size, whole);
        hvn::ui::decodeJpegInto (entry.data, entry.size, band, rows, columns);
        ASSERT_EQ (band.getBounds(), whole.getBounds());
        const juce::Image::BitmapData ours (band, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData theirs (whole, juce::Image::BitmapData::readOnly);
        int wrong = 0, widened = 0;
        for (int y = 0; y < ours.height; ++y)
            for (int x = 0; x < ours.width; ++x)
            {
                const auto* a = ours.getPixelPointer (x, y);
                const auto* b = theirs.getPixelPointer (x, y);
                const bool same = std::memcmp (a, b, 3) == 0, black = a[0] == 0 && a[1] == 0 && a[2] == 0;
                // Three outcomes: inside the band the pixel must equal the whole decode's; beside
                // it in the same rows it may be black, or correct and less than 16 columns from
                // the range; in other rows it must be black. For columns 3 to 9, x = 15 is 6 away
                // and may hold the picture.
                if (rows.contains (y) && columns.contains (x))
                    wrong += same ? 0 : 1;
                else if (rows.contains (y) && !black)
                    widened += same && std::abs (x - columns.clipValue (x)) < 16 ? 0 : 1000;
                else
                    wrong += black ? 0 : 1;
            }
        EXPECT_EQ (wrong, 0);
        EXPECT_EQ (widened, 0);
    }

    // An image that someone else still holds is left as it is.
    const auto held = reused;
    // Copying a juce::Image shares its pixels, so at this point both names refer to the same data
    // and the decode below has to give one of them new pixels.
    const auto heldPixel = held.getPixelAt (200, 200);
    hvn::ui::FrameResource first;
    first.data = BinaryData::getNamedResource ("hot_1x_l_0000_jpg", first.size);
    hvn::ui::decodeJpegInto (first.data, first.size, reused);
    EXPECT_NE (reused.getPixelData(), held.getPixelData());
    EXPECT_EQ (held.getPixelAt (200, 200), heldPixel);

    // Bytes that are not a JPEG, or a frame cut off inside its header, leave nothing behind.
    const unsigned char notJpeg[64] = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10};
    const hvn::ui::FrameResource bad[] = {
        {nullptr, 0}, {first.data, 4}, {notJpeg, sizeof (notJpeg)}, {first.data, 300}};
    for (const auto& entry : bad)
    {
        SCOPED_TRACE (entry.size);
        // Starts from a good frame, so a null image afterwards shows that the decoder dropped it,
        // rather than that there was nothing there to begin with.
        auto image = reused;
        hvn::ui::decodeJpegInto (entry.data, entry.size, image);
        EXPECT_TRUE (image.isNull());
    }
}

TEST (LavaStone, TicksAskForARepaintOnlyWhenTheFrameOrTheLevelMoved)
{
    auto source = std::make_shared<float> (0.3f);
    LavaStone stone ([source] { return *source; });
    juce::Component parent;
    parent.setBounds (0, 0, 520, 520);
    parent.addAndMakeVisible (stone);
    parent.addToDesktop (0);
    parent.setVisible (true);
    ASSERT_TRUE (stone.isShowing());
    stone.timerCallback(); // to the 33 ms period
    stone.timerCallback(); // the first full repaint

    int repaints = 0;
    // Put in only after the first full repaint, so that one is not counted. The component owns the
    // counter from here on.
    stone.setCachedComponentImage (new hvn::test::RepaintCounter (repaints));

    int frameChanges = 0;
    int lastFrame = stone.currentFrame();
    // 150 ms is about 4.5 frames at 30 per second, enough for at least three changes.
    const auto until = juce::Time::getMillisecondCounterHiRes() + 150.0;
    while (juce::Time::getMillisecondCounterHiRes() < until)
    {
        stone.timerCallback();
        // Read after the tick, so the clock can pass into a new frame between the two. The counts
        // may then differ by one, which is why the limits below allow one either way.
        const int frame = stone.currentFrame();
        frameChanges += frame != lastFrame ? 1 : 0;
        lastFrame = frame;
    }
    EXPECT_GE (frameChanges, 3);
    EXPECT_LE (repaints, frameChanges + 1) << "thousands of ticks, one repaint per new frame";
    EXPECT_GE (repaints, frameChanges - 1);

    // A small move of the level is drawn at once, within the stone's square.
    repaints = 0;
    *source = 0.305f;
    // If a new frame falls due in the same tick, it has to share the level's repaint for the count
    // to stay at one.
    stone.timerCallback();
    EXPECT_EQ (repaints, 1);

    // Takes the counter off while its count still exists: the stone was declared earlier, so it is
    // destroyed after that variable.
    stone.setCachedComponentImage (nullptr);
    parent.removeFromDesktop();
}

} // namespace
