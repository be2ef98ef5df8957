/*
 * Draws an animated round stone over a glow, both driven by one level between 0 and 1. A timer
 * tick compares the clock and the level with its last request and asks for a repaint. Then paint,
 * or prepareCover ahead of it, calls prepare, which decodes the frame, blends it into composite
 * through the mask and finds where the frame's corner falls on the window's pixels. The result is
 * drawn as one opaque copy with the backdrop baked in, or as glow plus composite. Version counters
 * link the caches, so a new composite or halo makes the copies built from it stale.
 */
#include "editor/ui/LavaStone.h"

#include "BinaryData.h"
#include "editor/ui/JpegDecoding.h"
#include "editor/ui/StoneCompositing.h"
#include "editor/ui/WholePixelCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hvn::ui
{

namespace
{

// The values index the first dimension of the frame table, so they must keep the order of the
// names in lavaFrameTable.
enum FrameLayer : int
{
    hotLayer = 0,
    blazeLayer = 1
};

constexpr int layerCount = 2;

const juce::Colour glowColour{0xffff5a14};

// Geometry of a 520-unit stone; everything is scaled by width / 520.
constexpr float frameX = 43.0f, frameY = 45.0f, frameW = 435.0f, frameH = 430.0f;
constexpr float glowCentre = 260.0f, glowRadius = 245.0f, glowFlatRadius = 150.0f;
// The square that a frame change repaints: 106 to 414, around a disc that reaches from 108.5 to
// 411.5 (43 + 217 = 260, plus and minus 151.5).
constexpr float stoneSquareOrigin = 106.0f, stoneSquareSize = 308.0f;

// The mask has one pixel per unit of frameW and frameH, so a decoded frame of this size needs no
// scaling before it is masked.
constexpr int maskWidth = 435, maskHeight = 430;
constexpr float maskCentreX = 217.0f, maskCentreY = 215.0f, maskRadius = 151.5f, maskSolidRadius = 148.5f;

// Inside radius 140 around the disc's centre every pixel of the scaled composite is opaque
// (its mask is solid to 148.5): horizontal bands that stay within that circle.
const juce::Rectangle<float> solidBands[] = {
    {129.2f, 210.0f, 261.6f, 100.0f}, {152.8f, 170.0f, 214.4f, 40.0f}, {152.8f, 310.0f, 214.4f, 40.0f},
    {187.9f, 140.0f, 144.2f, 30.0f},  {187.9f, 350.0f, 144.2f, 30.0f}, {222.9f, 125.0f, 74.2f, 15.0f},
    {222.9f, 380.0f, 74.2f, 15.0f},
};

// How far from a whole window pixel the frame's corner may lie for the stone to draw copies
// made at the window's pixels, which put the corner on that pixel.
constexpr float maxCornerShift = 0.125f;

// At full level the blaze layer reaches an opacity of 0.55; at or below 0.001 it is neither
// decoded nor blended.
constexpr float overlayScale = 0.55f;
constexpr float overlayThreshold = 0.001f;
constexpr float fullRepaintStep = 0.01f;

using FrameTable = FrameResource[layerCount][LavaStone::frameCount];

// The names are looked up once, on the first call; later calls return the filled table.
const FrameTable& lavaFrameTable()
{
    static FrameTable table{};
    static const bool filled = []
    {
        const char* layers[layerCount] = {"hot", "blaze"};
        for (int layer = 0; layer < layerCount; ++layer)
            for (int k = 0; k < LavaStone::frameCount; ++k)
            {
                // Layer 0, frame 7 gives "hot_1x_l_0007_jpg". A name that is not in the binary
                // data yields a null pointer and size 0, which decodeJpegInto turns into a null
                // image.
                const auto name =
                    juce::String (layers[layer]) + "_1x_l_" + juce::String (k).paddedLeft ('0', 4) + "_jpg";
                int size = 0;
                table[layer][k].data = BinaryData::getNamedResource (name.toRawUTF8(), size);
                table[layer][k].size = size;
            }
        return true;
    }();
    juce::ignoreUnused (filled);
    return table;
}

// The rows of a frame that the mask's disc reaches, with a row to spare on either side for
// the renderer's filtering; the corners above and below it never show.
const juce::Range<int> shownRows{static_cast<int> (maskCentreY - maskRadius) - 1,
                                 static_cast<int> (std::ceil (maskCentreY + maskRadius)) + 2};

// The same for the columns: the composite reads a frame only within the mask's spans.
const juce::Range<int> shownColumns{static_cast<int> (maskCentreX - maskRadius) - 1,
                                    static_cast<int> (std::ceil (maskCentreX + maskRadius)) + 2};

// Reuses target's pixels where decodeJpegInto can, and leaves target null when the frame does not
// decode; callers test for that.
void decodeFrame (int layer, int index, juce::Image& target)
{
    const auto& entry = lavaFrameTable()[layer][index];
    decodeJpegInto (entry.data, entry.size, target, shownRows, shownColumns);
}

// NaN is caught first because clamping would not remove it. A level of 0.5 gives 0.275, and levels
// above 1 stay at 0.55.
float overlayOpacity (float lv)
{
    return std::isnan (lv) ? 0.0f : juce::jlimit (0.0f, 1.0f, lv) * overlayScale;
}

// A stopped timer reports an interval of 0, so it does not count as fast and gets started.
bool fastPeriod (int ms)
{
    return ms >= 1 && ms <= 99;
}

double nowSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

// White whose alpha is 1 out to radius 148.5 and falls along a smooth step to 0 at 151.5. The
// gradient is linear between stops, so five stops in between approximate the curve.
juce::Image buildMask()
{
    juce::Image m (juce::Image::ARGB, maskWidth, maskHeight, true);
    juce::Graphics mg (m);
    const juce::Colour white{0xffffffff};
    juce::ColourGradient grad (white, maskCentreX, maskCentreY, white.withAlpha (0.0f), maskCentreX + maskRadius,
                               maskCentreY, true);
    grad.addColour (maskSolidRadius / maskRadius, white.withAlpha (1.0f));
    for (int j = 1; j <= 5; ++j)
    {
        const float t = static_cast<float> (j) / 6.0f;
        // For j = 3, t is 0.5: the stop lies at radius 150 with alpha 1 - 2 * 0.25 = 0.5.
        grad.addColour ((maskSolidRadius + 3.0f * t) / maskRadius, white.withAlpha (1.0f - (3.0f - 2.0f * t) * t * t));
    }
    mg.setGradientFill (grad);
    mg.fillAll();
    return m;
}

} // namespace

LavaStone::LavaStone (std::function<float()> source) : levelSource (std::move (source))
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
    setBounds (277, 40, designSize, designSize);
    startSeconds = nowSeconds();
}

LavaStone::~LavaStone()
{
    stopTimer();
}

// The frame follows the clock rather than a count of ticks, so late or missing ticks skip frames
// and do not slow the animation.
int LavaStone::currentFrame() const
{
    if (frozen)
        return frozenFrame;

    return frameAt ((nowSeconds() - startSeconds) * static_cast<double> (framesPerSecond));
}

int LavaStone::frameAt (double t)
{
    // Converting a non-finite value to int is undefined, so such times show frame 0.
    if (!std::isfinite (t))
        return 0;

    // The small addition keeps a time that rounding left just under a whole number from showing
    // the frame before it.
    double f = std::fmod (std::floor (t + 1e-9), static_cast<double> (frameCount));
    // fmod keeps the sign of its argument: a time of -1 gives -1 here and becomes the last frame.
    if (f < 0.0)
        f += frameCount;
    return juce::jlimit (0, frameCount - 1, static_cast<int> (f));
}

// Levels above 1 count as 1; negative, NaN and infinite ones count as 0, as does a missing source.
float LavaStone::level() const
{
    if (frozen)
        return frozenLevel;

    const float v = levelSource ? levelSource() : 0.0f;
    if (std::isfinite (v) && v >= 0.0f)
        return std::min (v, 1.0f);
    return 0.0f;
}

// Keeps loadedFrame the index of baseFrame, and overlayFrame either null or of that same index. A
// base frame that failed to decode is null and is tried again on the next call.
void LavaStone::updateFrames (float lv)
{
    const int i = currentFrame();
    const bool wantOverlay = overlayOpacity (lv) > overlayThreshold;

    // The level can rise while the frame stays, so the blaze layer may still have to be decoded
    // for a frame already loaded.
    if (i == loadedFrame && baseFrame.isValid())
    {
        if (wantOverlay && overlayFrame.isNull())
            decodeFrame (blazeLayer, i, overlayFrame);
        return;
    }

    decodeFrame (hotLayer, i, baseFrame);
    // Decoded again into the same pixels when it is wanted; released when it is not.
    if (wantOverlay)
        decodeFrame (blazeLayer, i, overlayFrame);
    else
        overlayFrame = {};
    loadedFrame = i;
}

void LavaStone::setFrozen (bool shouldBeFrozen)
{
    if (shouldBeFrozen == frozen)
        return;

    if (shouldBeFrozen)
    {
        // Both are read before frozen is set, since afterwards currentFrame and level return the
        // stored values themselves.
        frozenFrame = currentFrame();
        frozenLevel = level();
        frozen = true;
        stopTimer();
        return;
    }

    // startSeconds is untouched, so the animation goes on at the frame the clock has reached by
    // now, not at the frozen one.
    frozen = false;
    // No level is below 0, so -1 differs by more than fullRepaintStep and the next fast tick
    // repaints the whole stone.
    lastLevel = -1.0f;
    updateTimer();
    repaint();
}

// Hands back the painter that was set before. Everything that holds the old backdrop's pixels is
// dropped; the composite and the halo do not depend on it and stay.
std::function<void (juce::Graphics&)> LavaStone::setBackdrop (std::function<void (juce::Graphics&)> paintUnder)
{
    auto replaced = std::exchange (paintBackdrop, std::move (paintUnder));
    backdrop = {};
    opaqueCopy = {};
    coverCopy = {};
    backdropVersion = -1;
    repaint();
    return replaced;
}

// Samples the level once, so that frame, composite and glow of one paint agree. The order matters:
// updateComposite reads what updateFrames loaded, and haloReady relies on a halo laid out from a
// whole corner pixel.
void LavaStone::prepare (float pixelScale)
{
    auto& p = prepared;
    p.valid = true;
    p.opaque = false;
    p.cover = {};
    p.pixelScale = pixelScale;
    p.s = static_cast<float> (getWidth()) / static_cast<float> (designSize);
    p.level = level();

    updateFrames (p.level);
    updateComposite (p.level);

    const auto place = cornerPlace (p.s, pixelScale);
    p.onWindowPixels = place.has_value();
    if (place)
        p.place = *place;
    p.stops = glowStops (p.level);
    // haloReady records the key it is asked about and treats a repeat as a second paint, so it is
    // called once per preparation.
    p.haloCopy = p.onWindowPixels && haloReady (p.stops, p.s, pixelScale);
}

// Returns the window pixels that the next paint at this scale will fill with opaque ones. An empty
// result means that paint blends the glow and the composite over what is already there.
juce::Rectangle<int> LavaStone::prepareCover (float pixelScale)
{
    prepare (pixelScale);

    // updateOpaqueCopy takes its size from the halo image and its place from the corner pixel, so
    // both must exist before the call.
    if (paintBackdrop && prepared.haloCopy && composite.isValid() && isShowing() &&
        !scaledSize (prepared.s, pixelScale).isOrigin())
    {
        prepared.cover = updateOpaqueCopy();
        prepared.opaque = !prepared.cover.isEmpty();
    }
    return prepared.cover;
}

void LavaStone::paint (juce::Graphics& g)
{
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Work done by prepareCover is used when the scale matches; a paint at another scale prepares
    // anew and so drops the opaque copy.
    if (!prepared.valid || prepared.pixelScale != pixelScale)
        prepare (pixelScale);
    // A preparation serves one paint, so the next one samples the clock and level again. The other
    // fields stay readable for the drawing below.
    prepared.valid = false;

    const auto& p = prepared;
    drewOpaqueCopy = p.opaque;
    if (p.opaque)
    {
        // Whole pixels inside the stone's bounds only, so no pixel is drawn in part.
        g.setOpacity (1.0f);
        g.drawImageTransformed (coverCopy, onCornerPixel (halo.origin - coverArea.getPosition()));
        return;
    }

    paintGlow (g, p.s, p.haloCopy);

    if (composite.isValid())
        paintComposite (g, p.s, p.onWindowPixels);
}

// Converts a point of c to the window's physical pixels: at a platform scale of 1.5 and a desktop
// scale of 1, window point 100 becomes 150. Without a window the point comes back unchanged.
juce::Point<float> LavaStone::windowPixelOf (const juce::Component& c, juce::Point<float> p)
{
    auto* peer = c.getPeer();
    if (peer == nullptr)
        return p;

    auto& window = peer->getComponent();
    return window.getLocalPoint (&c, p) *
           (static_cast<float> (peer->getPlatformScaleFactor()) * window.getDesktopScaleFactor());
}

// Works through a chain of caches: backdrop with halo, then opaqueCopy with the composite on top,
// then coverCopy cropped to the stone's bounds. Each is rebuilt when something it was made from
// changes. Needs a valid halo image and a corner place in prepared.
juce::Rectangle<int> LavaStone::updateOpaqueCopy()
{
    const auto s = prepared.s;
    const auto size = halo.image.getBounds();
    // How far the corner lies from its pixel, less than 0.125 either way. The backdrop is drawn
    // with this offset, so a changed offset redraws it.
    const auto phase = prepared.place.corner - prepared.place.pixel.toFloat();

    if (backdrop.isNull() || backdrop.getBounds() != size || backdropVersion != 0 || backdropHalo != haloVersion ||
        backdropPhase != phase)
    {
        // An image of unchanged size keeps its old pixels, so paintBackdrop has to cover them
        // itself.
        if (backdrop.getBounds() != size)
            backdrop = juce::Image (juce::Image::RGB, size.getWidth(), size.getHeight(), true);
        juce::Graphics bg (backdrop);
        {
            const juce::Graphics::ScopedSaveState saved (bg);
            // The window's pixels moved by whole pixels, the frame's corner pixel onto the
            // halo's origin, and into each pixel as onCornerPixel does: what lies under the
            // stone is then copied onto the backdrop unfiltered, as it is onto the window.
            bg.addTransform (juce::AffineTransform::translation (-frameX * s, -frameY * s)
                                 .scaled (prepared.pixelScale)
                                 .translated (halo.origin.toFloat() + phase + intoWholePixel));
            paintBackdrop (bg);
        }
        bg.setOpacity (1.0f);
        bg.drawImageAt (halo.image, 0, 0);
        backdropVersion = 0;
        backdropHalo = haloVersion;
        backdropPhase = phase;
        // Forces the full row copy below as well as the resampling, since pixels outside the frame
        // have changed too.
        opaqueVersion = -1;
    }

    if (opaqueCopy.getBounds() != size)
    {
        opaqueCopy = juce::Image (juce::Image::RGB, size.getWidth(), size.getHeight(), false);
        // coverCopy is a view of opaqueCopy's pixels. It follows new frames without being rebuilt,
        // but must go when the image behind it is replaced.
        coverCopy = {};
        opaqueVersion = -1;
    }

    if (opaqueVersion != compositeVersion)
    {
        // Where the frame has no pixels the copy is the backdrop, from the last full copy on.
        if (opaqueVersion == -1)
        {
            // Both images are RGB and of one size, so rows can be copied as bytes; going row by
            // row allows for different line strides.
            const juce::Image::BitmapData from (backdrop, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData to (opaqueCopy, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < from.height; ++y)
                std::memcpy (to.getLinePointer (y), from.getLinePointer (y),
                             static_cast<size_t> (from.width * from.pixelStride));
        }
        // Resampled straight over the backdrop: no copy at the window's pixels in between.
        scaledComposite = {};
        resampleOver (composite, maskSpans, scaledSize (s, prepared.pixelScale), backdrop, halo.origin, opaqueCopy,
                      resampling);
        opaqueVersion = compositeVersion;
    }

    // The whole window pixels inside the stone's bounds that the copy reaches.
    constexpr float tolerance = 1.0f / 512.0f;
    const auto topLeft = windowPixelOf (*this, {});
    const auto bottomRight = windowPixelOf (*this, {static_cast<float> (getWidth()), static_cast<float> (getHeight())});
    const auto corner = prepared.place.pixel;
    // Rounds inwards, so a pixel the bounds cover only in part is left out. The tolerance absorbs
    // rounding noise: a left edge at 100.001 still gives 100, not 101.
    const auto inside = juce::Rectangle<int>::leftTopRightBottom (
        static_cast<int> (std::ceil (topLeft.x - tolerance)), static_cast<int> (std::ceil (topLeft.y - tolerance)),
        static_cast<int> (std::floor (bottomRight.x + tolerance)),
        static_cast<int> (std::floor (bottomRight.y + tolerance)));
    // The halo's origin pixel lies on the frame's corner pixel. With the corner at (320, 90) and
    // the origin at (50, 52), halo pixel (0, 0) lands on window pixel (270, 38).
    const auto cover = inside.getIntersection (size + (corner - halo.origin));
    if (cover.isEmpty())
        return {};

    const auto area = cover - (corner - halo.origin);
    if (coverCopy.isNull() || area != coverArea)
    {
        coverCopy = opaqueCopy.getClippedImage (area);
        coverArea = area;
    }
    return cover;
}

// The frame's size in window pixels, such as 870 by 860 at s = 1 and a pixel scale of 2. Sizes
// below one pixel or above four times the mask give the origin, which callers read as "no copy".
juce::Point<int> LavaStone::scaledSize (float s, float pixelScale)
{
    const auto w = juce::roundToInt (frameW * s * pixelScale);
    const auto h = juce::roundToInt (frameH * s * pixelScale);
    if (w < 1 || h < 1 || w > 4 * maskWidth || h > 4 * maskHeight)
        return {};
    return {w, h};
}

// Returns false when the size is unusable, and the caller then lets the renderer scale the
// composite.
bool LavaStone::updateScaledComposite (float s, float pixelScale)
{
    const auto size = scaledSize (s, pixelScale);
    if (size.isOrigin())
    {
        scaledComposite = {};
        return false;
    }

    const auto w = size.x, h = size.y;
    const bool resized =
        scaledComposite.isNull() || scaledComposite.getWidth() != w || scaledComposite.getHeight() != h;
    if (resized || scaledVersion != compositeVersion)
    {
        if (resized)
            scaledComposite = juce::Image (juce::Image::ARGB, w, h, false);
        resampleBilinear (composite, maskSpans, scaledComposite);
        scaledVersion = compositeVersion;
    }
    return true;
}

void LavaStone::paintComposite (juce::Graphics& g, float s, bool onWindowPixels)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);

    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (!onWindowPixels || !updateScaledComposite (s, pixelScale))
    {
        // This route has no use for the copy; the next paint on whole pixels finds it null and
        // builds it again.
        scaledComposite = {};
        g.drawImage (composite, {frameX * s, frameY * s, frameW * s, frameH * s});
        return;
    }

    // Copied as the opaque copy is: the same pixels in the same place.
    g.drawImageTransformed (scaledComposite, onCornerPixel ({}));
}

// Where the frame's top-left corner falls in the window, and the whole pixel it is drawn on. Empty
// without a window, at a foreign scale, or when the corner is too far from a pixel.
std::optional<LavaStone::CornerPlace> LavaStone::cornerPlace (float s, float pixelScale) const
{
    if (getPeer() == nullptr)
        return {};

    // This paint must draw at the window's own scale.
    const juce::Point<float> frameCorner (frameX * s, frameY * s);
    const auto corner = windowPixelOf (*this, frameCorner);
    // One local unit measured in window pixels. It differs from pixelScale when the paint goes to
    // something other than the window at its own scale, such as a snapshot, where window pixels
    // mean nothing.
    const auto windowScale = corner.getDistanceFrom (windowPixelOf (*this, frameCorner.translated (1.0f, 0.0f)));
    if (std::abs (windowScale - pixelScale) >= 1.0e-3f * pixelScale)
        return {};

    const auto pixel = corner.roundToInt();
    // A corner at 320.1 passes and is drawn on pixel 320; one at 320.2 does not.
    const auto near = [] (float v, int whole) { return std::abs (v - static_cast<float> (whole)) < maxCornerShift; };
    if (!near (corner.x, pixel.x) || !near (corner.y, pixel.y))
        return {};
    return CornerPlace{corner, pixel};
}

// Uses the same scale as prepare, so both agree on the pixel.
std::optional<juce::Point<int>> LavaStone::frameCornerPixel (float pixelScale) const
{
    const auto place = cornerPlace (static_cast<float> (getWidth()) / static_cast<float> (designSize), pixelScale);
    if (!place)
        return {};
    return place->pixel;
}

// Places an image unscaled, one image pixel per window pixel, with imagePixel on the frame's
// corner pixel. The shift is worked out in window pixels, then divided by the pixel scale and
// moved to the frame's corner in local units. A corner at 320.1 on pixel 320 is thus moved back by
// 0.1, apart from intoWholePixel.
juce::AffineTransform LavaStone::onCornerPixel (juce::Point<int> imagePixel) const
{
    const auto& p = prepared;
    return juce::AffineTransform::translation ((p.place.pixel - imagePixel).toFloat() - p.place.corner + intoWholePixel)
        .scaled (1.0f / p.pixelScale)
        .translated (frameX * p.s, frameY * p.s);
}

// The base alpha runs from 0.1 at level 0 to 0.32 at level 1. Stops 0 and 1 bound the flat middle,
// 2 to 10 fall off, and 11 is clear. Colours hold alpha as a byte, so levels too close to change a
// byte give equal stops and share one halo.
LavaStone::GlowStops LavaStone::glowStops (float lv)
{
    const float a0 = 0.1f + 0.22f * lv;
    GlowStops stops;
    stops[0] = glowColour.withAlpha (a0);
    stops[1] = glowColour.withAlpha (a0);
    for (int i = 1; i <= 9; ++i)
    {
        const float t = static_cast<float> (i) / 10.0f;
        // Halfway out, at i = 5, this is 0.85 * 0.25 = 0.2125 of the base alpha.
        stops[static_cast<size_t> (i + 1)] = glowColour.withAlpha ((1.0f - 0.3f * t) * (1.0f - t) * (1.0f - t) * a0);
    }
    stops[11] = glowColour.withAlpha (0.0f);
    return stops;
}

// Positions are fractions of the outer radius: the flat part ends at 150 / 245 = 0.612, and i = 5
// lies at 197.5 / 245 = 0.806. The steps of t must match those in glowStops.
juce::ColourGradient LavaStone::glowGradient (const GlowStops& stops, float s)
{
    const float cx = glowCentre * s;
    juce::ColourGradient glow (stops[0], cx, cx, stops[11], cx + glowRadius * s, cx, true);
    const float span = glowRadius * s;
    glow.addColour ((glowFlatRadius * s) / span, stops[1]);
    for (int i = 1; i <= 9; ++i)
    {
        const float t = static_cast<float> (i) / 10.0f;
        glow.addColour (((glowFlatRadius + (glowRadius - glowFlatRadius) * t) * s) / span,
                        stops[static_cast<size_t> (i + 1)]);
    }
    return glow;
}

void LavaStone::paintGlow (juce::Graphics& g, float s, bool haloCopy)
{
    // Restores the clip on return: paint draws the composite through the same Graphics, and it has
    // to fill the bands excluded here.
    const juce::Graphics::ScopedSaveState saved (g);

    // The composite covers the disc's inside with opaque pixels; no halo needs drawing there.
    if (composite.isValid())
        for (const auto& band : solidBands)
            g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom (
                static_cast<int> (std::ceil (band.getX() * s)), static_cast<int> (std::ceil (band.getY() * s)),
                static_cast<int> (std::floor (band.getRight() * s)),
                static_cast<int> (std::floor (band.getBottom() * s))));

    if (haloCopy)
    {
        // Whatever opacity the dial's paint left behind, the copy is drawn as the gradient was.
        g.setOpacity (1.0f);
        g.drawImageTransformed (halo.image, onCornerPixel (halo.origin));
        return;
    }

    g.setGradientFill (glowGradient (prepared.stops, s));
    g.fillAll();
}

bool LavaStone::haloReady (const GlowStops& stops, float s, float pixelScale)
{
    // The two scales belong to both the pending stops and the rendered ones, which works because a
    // new pending key also drops the image.
    const auto sameKey = [&] (const GlowStops& other)
    { return other == stops && halo.scale == s && halo.pixelScale == pixelScale; };
    if (halo.image.isValid() && sameKey (halo.stops))
        return true;

    // A level that moves on at every paint is drawn directly; one that stays for a second
    // paint is rendered once at the window's pixels and copied from then on.
    if (!sameKey (halo.pending))
    {
        halo.pending = stops;
        halo.image = {};
        halo.scale = s;
        halo.pixelScale = pixelScale;
        return false;
    }

    // The origin below puts the stone's edge 1 to 2 pixels into the image, and the 2 extra pixels
    // make room for that. At a pixel scale of 1.25 and s = 1 the image is 652 wide, the origin's x
    // is 55, and the stone spans 1.25 to 651.25.
    const auto size = static_cast<int> (std::ceil (static_cast<float> (designSize) * s * pixelScale)) + 2;
    if (size < 1 || size > 4 * designSize)
        return false;

    // The frame's corner sits on a whole pixel, so the halo is laid out from there.
    halo.origin = {static_cast<int> (std::ceil (frameX * s * pixelScale)) + 1,
                   static_cast<int> (std::ceil (frameY * s * pixelScale)) + 1};
    halo.image = juce::Image (juce::Image::ARGB, size, size, true);
    juce::Graphics hg (halo.image);
    hg.addTransform (juce::AffineTransform::translation (-frameX * s, -frameY * s)
                         .scaled (pixelScale)
                         .translated (halo.origin.toFloat()));
    hg.setGradientFill (glowGradient (stops, s));
    hg.fillAll();
    halo.stops = stops;
    // Tells updateOpaqueCopy that the halo baked into its backdrop is out of date.
    ++haloVersion;
    return true;
}

void LavaStone::updateComposite (float lv)
{
    if (baseFrame.isNull())
    {
        composite = {};
        compositeFrame = -1;
        return;
    }

    const float ov = overlayOpacity (lv);
    const bool withOverlay = ov > overlayThreshold && overlayFrame.isValid();
    // The bright layer's opacity as the renderer applies it: one byte.
    const int alpha = withOverlay ? static_cast<int> (juce::Colours::white.withAlpha (ov).getAlpha()) : 0;

    // Comparing the byte rather than the level saves work: levels 0.5 and 0.501 both give 70, so
    // the composite is kept.
    if (composite.isValid() && compositeFrame == loadedFrame && compositeAlpha == alpha)
        return;

    if (mask.isNull())
    {
        mask = buildMask();
        maskSpans = coveredSpans (mask);
    }

    if (composite.isNull() || composite.getBounds() != mask.getBounds())
        composite = juce::Image (juce::Image::ARGB, mask.getWidth(), mask.getHeight(), true);

    const auto fits = [this] (const juce::Image& frame) { return frame.getBounds() == mask.getBounds(); };
    // Frames of the mask's size are combined without scaling; if either wanted layer has another
    // size, both take the stretched route. With alpha 0 the overlay passed to composeFrame may be
    // null.
    if (fits (baseFrame) && (!withOverlay || fits (overlayFrame)))
        composeFrame (baseFrame, overlayFrame, alpha, mask, maskSpans, composite);
    else
        composeStretched (baseFrame, withOverlay ? overlayFrame : juce::Image(), ov, mask, composite);

    compositeFrame = loadedFrame;
    compositeAlpha = alpha;
    // The scaled and opaque copies compare their own versions with this one to see whether they
    // are stale.
    ++compositeVersion;
}

void LavaStone::resized()
{
    lastLevel = -1.0f;
    repaint();
}

void LavaStone::visibilityChanged()
{
    updateTimer();
}

void LavaStone::parentHierarchyChanged()
{
    updateTimer();
}

void LavaStone::timerCallback()
{
    // Runs on every tick, also while the stone is hidden. It comes first, so a freeze made inside
    // it takes effect in the check below.
    if (onTick)
        onTick();

    if (frozen)
    {
        stopTimer();
        return;
    }

    // Hiding or showing an ancestor does not reach visibilityChanged, so each tick checks for
    // itself; the idle ticks notice when the stone is showing again.
    if (!isShowing())
    {
        startTimer (idleTimerMs);
        return;
    }

    if (!fastPeriod (getTimerInterval()))
    {
        startTimer (fastTimerMs);
        return;
    }

    const float lv = level();
    // The glow reaches beyond the stone's square, so a clear change of level repaints everything.
    // lastLevel holds the level of the last such repaint, so small steps add up: from 0.50, 0.505
    // repaints the square and 0.512 the whole.
    if (std::abs (lv - lastLevel) > fullRepaintStep)
    {
        lastLevel = lv;
        repaint();
        return;
    }

    // Nothing new to show: the frame and the level are those of the last request.
    const int frame = currentFrame();
    if (frame == requestedFrame && lv == requestedLevel)
        return;

    requestedFrame = frame;
    requestedLevel = lv;

    const float s = static_cast<float> (getWidth()) / static_cast<float> (designSize);
    const auto square = juce::Rectangle<float> (stoneSquareOrigin, stoneSquareOrigin, stoneSquareSize, stoneSquareSize)
                            .transformedBy (juce::AffineTransform::scale (s))
                            .getSmallestIntegerContainer();
    // One unit more on each side leaves room for filtered edge pixels: at s = 1 the area runs from
    // 105 to 415.
    repaint (square.getX() - 1, square.getY() - 1, std::max (0, square.getWidth() + 2),
             std::max (0, square.getHeight() + 2));
}

void LavaStone::updateTimer()
{
    if (frozen)
    {
        stopTimer();
        return;
    }

    if (isVisible() && isShowing())
    {
        // Starting a running timer begins its interval anew, so a fast one is left alone.
        if (!fastPeriod (getTimerInterval()))
            startTimer (fastTimerMs);
        return;
    }

    // Hidden but attached, the stone keeps polling slowly. Detached, it stops, and
    // parentHierarchyChanged starts the timer again once it has a parent.
    if (getParentComponent() != nullptr)
        startTimer (idleTimerMs);
    else
        stopTimer();
}

} // namespace hvn::ui
