#include "editor/ui/LavaStone.h"

#include "BinaryData.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace hvn::ui
{

namespace
{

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
constexpr float stoneSquareOrigin = 106.0f, stoneSquareSize = 308.0f;

constexpr int maskWidth = 435, maskHeight = 430;
constexpr float maskCentreX = 217.0f, maskCentreY = 215.0f, maskRadius = 151.5f, maskSolidRadius = 148.5f;

// Inside radius 140 around the disc's centre every pixel of the scaled composite is opaque
// (its mask is solid to 148.5): horizontal bands that stay within that circle.
const juce::Rectangle<float> solidBands[] = {
    {129.2f, 210.0f, 261.6f, 100.0f}, {152.8f, 170.0f, 214.4f, 40.0f}, {152.8f, 310.0f, 214.4f, 40.0f},
    {187.9f, 140.0f, 144.2f, 30.0f},  {187.9f, 350.0f, 144.2f, 30.0f}, {222.9f, 125.0f, 74.2f, 15.0f},
    {222.9f, 380.0f, 74.2f, 15.0f},
};

constexpr float overlayScale = 0.55f;
constexpr float overlayThreshold = 0.001f;
constexpr float fullRepaintStep = 0.01f;

using FrameTable = FrameResource[layerCount][LavaStone::frameCount];

const FrameTable& lavaFrameTable()
{
    static FrameTable table{};
    static const bool filled = []
    {
        const char* layers[layerCount] = {"hot", "blaze"};
        for (int layer = 0; layer < layerCount; ++layer)
            for (int k = 0; k < LavaStone::frameCount; ++k)
            {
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

struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf failed;
};

[[noreturn]] void jumpOnError (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->failed, 1);
}

void ignoreMessage (j_common_ptr, int) {}
void ignoreOutput (j_common_ptr) {}

} // namespace

// Straight into the rows of an RGB image, which JUCE keeps as blue, green, red bytes: the same
// library and settings as JUCE's reader, so the same pixels, without a fresh image and a
// second pass over every pixel per frame.
void LavaStone::decodeJpeg (const FrameResource& entry, juce::Image& target)
{
    const auto* bytes = static_cast<const unsigned char*> (entry.data);
    if (bytes == nullptr || entry.size <= 4 || bytes[0] != 0xff || bytes[1] != 0xd8)
    {
        target = {};
        return;
    }

    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = jumpOnError;
    errors.manager.emit_message = ignoreMessage;
    errors.manager.output_message = ignoreOutput;

    if (setjmp (errors.failed) != 0)
    {
        jpeg_destroy_decompress (&info);
        target = {};
        return;
    }

    jpeg_create_decompress (&info);
    jpeg_mem_src (&info, bytes, static_cast<unsigned long> (entry.size));
    jpeg_read_header (&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress (&info);

    const auto w = static_cast<int> (info.output_width);
    const auto h = static_cast<int> (info.output_height);
    if (target.isNull() || target.getFormat() != juce::Image::RGB || target.getWidth() != w ||
        target.getHeight() != h || target.getReferenceCount() > 1)
        target = juce::Image (juce::Image::RGB, w, h, false);

    // A failing read jumps back to the setjmp above, so nothing with a destructor may be
    // alive across it: take the rows' address first.
    juce::uint8* firstRow = nullptr;
    int lineStride = 0;
    {
        const juce::Image::BitmapData rows (target, juce::Image::BitmapData::writeOnly);
        firstRow = rows.data;
        lineStride = rows.lineStride;
    }

    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = firstRow + static_cast<size_t> (info.output_scanline) * static_cast<size_t> (lineStride);
        jpeg_read_scanlines (&info, &row, 1);
    }

    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
}

namespace
{

void decodeFrame (int layer, int index, juce::Image& target)
{
    LavaStone::decodeJpeg (lavaFrameTable()[layer][index], target);
}

using Spans = std::vector<std::pair<int, int>>;

Spans coveredSpans (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    Spans spans (static_cast<size_t> (data.height), {data.width, -1});
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y).getAlpha() != 0)
            {
                auto& span = spans[static_cast<size_t> (y)];
                span.first = std::min (span.first, x);
                span.second = x;
            }
    return spans;
}

// The masked frame with the bright layer over it, blended as the renderer blends an image
// drawn through a clip: each pixel's coverage is the mask's alpha.
void composeFrame (const juce::Image& base, const juce::Image& overlay, int overlayAlpha, const juce::Image& maskImage,
                   const Spans& spans, juce::Image& target)
{
    const juce::Image::BitmapData b (base, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData m (maskImage, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData t (target, juce::Image::BitmapData::writeOnly);
    const bool withOverlay = overlayAlpha > 0 && overlay.isValid();
    const juce::Image::BitmapData o (withOverlay ? overlay : base, juce::Image::BitmapData::readOnly);
    const auto extra = static_cast<juce::uint32> (overlayAlpha + 1);

    for (int y = 0; y < t.height; ++y)
    {
        const auto* maskLine = m.getLinePointer (y);
        const auto* baseLine = b.getLinePointer (y);
        const auto* overLine = o.getLinePointer (y);
        auto* out = reinterpret_cast<juce::PixelARGB*> (t.getLinePointer (y));

        // Outside the mask's span the target keeps the clear pixels it was made with.
        const auto& span = spans[static_cast<size_t> (y)];
        for (int x = span.first; x <= span.second; ++x)
        {
            const auto coverage = static_cast<juce::uint32> (
                reinterpret_cast<const juce::PixelARGB*> (maskLine + x * m.pixelStride)->getAlpha());
            auto& d = out[x];
            d.setARGB (0, 0, 0, 0);
            if (coverage == 0)
                continue;

            const auto& src = *reinterpret_cast<const juce::PixelRGB*> (baseLine + x * b.pixelStride);
            if (coverage >= 255)
                d.blend (src);
            else
                d.blend (src, coverage);

            if (withOverlay)
            {
                const auto& top = *reinterpret_cast<const juce::PixelRGB*> (overLine + x * o.pixelStride);
                d.blend (top, coverage >= 255 ? extra : (coverage * extra) >> 8);
            }
        }
    }
}

float overlayOpacity (float lv)
{
    return std::isnan (lv) ? 0.0f : juce::jlimit (0.0f, 1.0f, lv) * overlayScale;
}

bool fastPeriod (int ms)
{
    return ms >= 1 && ms <= 99;
}

double nowSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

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
        grad.addColour ((maskSolidRadius + 3.0f * t) / maskRadius, white.withAlpha (1.0f - (3.0f - 2.0f * t) * t * t));
    }
    mg.setGradientFill (grad);
    mg.fillAll();
    return m;
}

// Bilinear resampling of a premultiplied ARGB image onto another size, sampling at pixel
// centres with eight-bit weights as JUCE's renderer does for a scaled image.
void resampleBilinear (const juce::Image& source, const Spans& spans, juce::Image& target)
{
    const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dst (target, juce::Image::BitmapData::writeOnly);

    struct Tap
    {
        int first, second;
        juce::uint32 weight; // of the second, out of 256
    };
    const auto taps = [] (int from, int to)
    {
        std::vector<Tap> result (static_cast<size_t> (to));
        const auto step = static_cast<double> (from) / static_cast<double> (to);
        for (int i = 0; i < to; ++i)
        {
            const auto hiRes = static_cast<int> (std::floor (((i + 0.5) * step - 0.5) * 256.0));
            const auto lo = hiRes >> 8;
            result[static_cast<size_t> (i)] = {juce::jlimit (0, from - 1, lo), juce::jlimit (0, from - 1, lo + 1),
                                               static_cast<juce::uint32> (hiRes & 255)};
        }
        return result;
    };
    const auto columns = taps (src.width, dst.width);
    const auto rows = taps (src.height, dst.height);

    // Separable: each source row is blended across first, then two such rows down, both in
    // 16-bit lanes (each product stays below 65536), rounding after each pass. Only columns
    // whose taps reach a covered pixel of the row are computed; the rest stay clear.
    const auto width = static_cast<size_t> (dst.width);
    struct Across
    {
        int line = -1;
        size_t begin = 0, end = 0; // columns computed; the others are 0
        std::vector<juce::uint8> channels;
    };
    Across across[2];
    for (auto& a : across)
        a.channels.assign (width * 4, 0);

    const auto blendAcross = [&] (Across& a, int line)
    {
        std::fill (a.channels.begin() + static_cast<std::ptrdiff_t> (a.begin * 4),
                   a.channels.begin() + static_cast<std::ptrdiff_t> (a.end * 4), juce::uint8 (0));
        a.line = line;
        a.begin = a.end = 0;
        const auto& span = spans[static_cast<size_t> (line)];
        if (span.second < span.first)
            return;

        size_t x = 0;
        while (x < width && columns[x].second < span.first)
            ++x;
        a.begin = x;
        const auto* pixels = src.getLinePointer (line);
        for (; x < width && columns[x].first <= span.second; ++x)
        {
            const auto& col = columns[x];
            const auto* p0 = pixels + col.first * 4;
            const auto* p1 = pixels + col.second * 4;
            const auto w1 = static_cast<juce::uint16> (col.weight), w0 = static_cast<juce::uint16> (256 - col.weight);
            for (size_t k = 0; k < 4; ++k)
                a.channels[x * 4 + k] =
                    static_cast<juce::uint8> (static_cast<juce::uint16> (w0 * p0[k] + w1 * p1[k] + 128) >> 8);
        }
        a.end = x;
    };
    const auto rowAcross = [&] (int line) -> const Across&
    {
        for (auto& a : across)
            if (a.line == line)
                return a;
        // Rows go downwards: the one to replace is the one further up.
        auto& older = across[0].line < across[1].line ? across[0] : across[1];
        blendAcross (older, line);
        return older;
    };

    for (int y = 0; y < dst.height; ++y)
    {
        const auto& row = rows[static_cast<size_t> (y)];
        const auto& upper = rowAcross (row.first);
        const auto& lower = rowAcross (row.second);
        const auto w1 = static_cast<juce::uint16> (row.weight), w0 = static_cast<juce::uint16> (256 - row.weight);
        auto* out = dst.getLinePointer (y);

        auto begin = std::min (upper.begin, lower.begin), end = std::max (upper.end, lower.end);
        if (end <= begin)
            begin = end = 0;
        std::fill (out, out + begin * 4, juce::uint8 (0));
        std::fill (out + end * 4, out + width * 4, juce::uint8 (0));

        const auto* u = upper.channels.data();
        const auto* l = lower.channels.data();
        for (size_t i = begin * 4; i < end * 4; ++i)
            out[i] = static_cast<juce::uint8> (static_cast<juce::uint16> (w0 * u[i] + w1 * l[i] + 128) >> 8);
    }
}

// Frames of another size than the mask, stretched over it by the renderer.
void composeStretched (const juce::Image& base, const juce::Image& overlay, float opacity, const juce::Image& maskImage,
                       juce::Image& target)
{
    target.clear (target.getBounds());
    juce::Graphics g (target);
    g.reduceClipRegion (maskImage, {});
    const auto area = target.getBounds().toFloat();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (base, area);
    if (overlay.isValid())
    {
        g.setOpacity (opacity);
        g.drawImage (overlay, area);
    }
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

int LavaStone::currentFrame() const
{
    if (frozen)
        return frozenFrame;

    return frameAt ((nowSeconds() - startSeconds) * static_cast<double> (framesPerSecond));
}

int LavaStone::frameAt (double t)
{
    if (!std::isfinite (t))
        return 0;

    double f = std::fmod (std::floor (t + 1e-9), static_cast<double> (frameCount));
    if (f < 0.0)
        f += frameCount;
    return juce::jlimit (0, frameCount - 1, static_cast<int> (f));
}

float LavaStone::level() const
{
    if (frozen)
        return frozenLevel;

    const float v = levelSource ? levelSource() : 0.0f;
    if (std::isfinite (v) && v >= 0.0f)
        return std::min (v, 1.0f);
    return 0.0f;
}

void LavaStone::updateFrames (float lv)
{
    const int i = currentFrame();
    const bool wantOverlay = overlayOpacity (lv) > overlayThreshold;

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
        frozenFrame = currentFrame();
        frozenLevel = level();
        frozen = true;
        stopTimer();
        return;
    }

    frozen = false;
    lastLevel = -1.0f;
    updateTimer();
    repaint();
}

void LavaStone::paint (juce::Graphics& g)
{
    const float s = static_cast<float> (getWidth()) / static_cast<float> (designSize);
    const float lv = level();

    updateFrames (lv);
    updateComposite (lv);
    paintGlow (g, lv, s);

    if (composite.isValid())
        paintComposite (g, s);
}

void LavaStone::paintComposite (juce::Graphics& g, float s)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);

    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto w = juce::roundToInt (frameW * s * pixelScale);
    const auto h = juce::roundToInt (frameH * s * pixelScale);

    if (w < 1 || h < 1 || w > 4 * maskWidth || h > 4 * maskHeight || !frameCornerOnWindowPixel (s, pixelScale))
    {
        scaledComposite = {};
        g.drawImage (composite, {frameX * s, frameY * s, frameW * s, frameH * s});
        return;
    }

    if (scaledComposite.isNull() || scaledComposite.getWidth() != w || scaledComposite.getHeight() != h ||
        scaledVersion != compositeVersion)
    {
        if (scaledComposite.isNull() || scaledComposite.getWidth() != w || scaledComposite.getHeight() != h)
            scaledComposite = juce::Image (juce::Image::ARGB, w, h, false);
        resampleBilinear (composite, maskSpans, scaledComposite);
        scaledVersion = compositeVersion;
    }

    g.drawImageTransformed (scaledComposite, juce::AffineTransform::scale (frameW * s / static_cast<float> (w),
                                                                           frameH * s / static_cast<float> (h))
                                                 .translated (frameX * s, frameY * s));
}

bool LavaStone::frameCornerOnWindowPixel (float s, float pixelScale) const
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return false;

    auto& window = peer->getComponent();
    const auto toPixels = static_cast<float> (peer->getPlatformScaleFactor()) * window.getDesktopScaleFactor();
    const juce::Point<float> frameCorner (frameX * s, frameY * s);
    const auto corner = window.getLocalPoint (this, frameCorner) * toPixels;
    const auto windowScale =
        corner.getDistanceFrom (window.getLocalPoint (this, frameCorner.translated (1.0f, 0.0f)) * toPixels);

    // This paint must draw at the window's own scale, and the corner lie within an eighth of
    // a pixel of a whole one: the renderer then copies rather than filters.
    const auto onPixel = [] (float v) { return std::abs (v - std::round (v)) < 0.125f; };
    return std::abs (windowScale - pixelScale) < 1.0e-3f * pixelScale && onPixel (corner.x) && onPixel (corner.y);
}

void LavaStone::paintGlow (juce::Graphics& g, float lv, float s) const
{
    const juce::Graphics::ScopedSaveState saved (g);

    // The composite covers the disc's inside with opaque pixels; no halo needs drawing there.
    if (composite.isValid())
        for (const auto& band : solidBands)
            g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom (
                static_cast<int> (std::ceil (band.getX() * s)), static_cast<int> (std::ceil (band.getY() * s)),
                static_cast<int> (std::floor (band.getRight() * s)),
                static_cast<int> (std::floor (band.getBottom() * s))));

    const float a0 = 0.1f + 0.22f * lv;
    const float cx = glowCentre * s;
    juce::ColourGradient glow (glowColour.withAlpha (a0), cx, cx, glowColour.withAlpha (0.0f), cx + glowRadius * s, cx,
                               true);
    const float span = glowRadius * s;
    glow.addColour ((glowFlatRadius * s) / span, glowColour.withAlpha (a0));
    for (int i = 1; i <= 9; ++i)
    {
        const float t = static_cast<float> (i) / 10.0f;
        const float alpha = (1.0f - 0.3f * t) * (1.0f - t) * (1.0f - t) * a0;
        glow.addColour (((glowFlatRadius + (glowRadius - glowFlatRadius) * t) * s) / span,
                        glowColour.withAlpha (alpha));
    }
    g.setGradientFill (glow);
    g.fillAll();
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
    if (fits (baseFrame) && (!withOverlay || fits (overlayFrame)))
        composeFrame (baseFrame, overlayFrame, alpha, mask, maskSpans, composite);
    else
        composeStretched (baseFrame, withOverlay ? overlayFrame : juce::Image(), ov, mask, composite);

    compositeFrame = loadedFrame;
    compositeAlpha = alpha;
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
    if (frozen)
    {
        stopTimer();
        return;
    }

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
        if (!fastPeriod (getTimerInterval()))
            startTimer (fastTimerMs);
        return;
    }

    if (getParentComponent() != nullptr)
        startTimer (idleTimerMs);
    else
        stopTimer();
}

} // namespace hvn::ui
