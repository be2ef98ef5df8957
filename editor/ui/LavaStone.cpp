#include "editor/ui/LavaStone.h"

#include "BinaryData.h"

#include <cmath>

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

juce::Image decodeFrame (int layer, int index)
{
    const auto& entry = lavaFrameTable()[layer][index];
    if (entry.data == nullptr)
        return {};
    return juce::ImageFileFormat::loadFrom (entry.data, static_cast<size_t> (entry.size));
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
            overlayFrame = decodeFrame (blazeLayer, i);
        return;
    }

    baseFrame = decodeFrame (hotLayer, i);
    overlayFrame = {};
    if (wantOverlay)
        overlayFrame = decodeFrame (blazeLayer, i);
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

    updateFrames (lv);
    if (baseFrame.isNull())
        return;

    if (mask.isNull())
        mask = buildMask();

    const juce::Graphics::ScopedSaveState saved (g);
    const auto maskTransform =
        juce::AffineTransform (frameW * s / static_cast<float> (mask.getWidth()), 0.0f, frameX * s, 0.0f,
                               frameH * s / static_cast<float> (mask.getHeight()), frameY * s);
    g.reduceClipRegion (mask, maskTransform);

    const juce::Rectangle<float> target (frameX * s, frameY * s, frameW * s, frameH * s);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImage (baseFrame, target);

    if (!std::isnan (lv))
    {
        const float ov = overlayOpacity (lv);
        if (ov > overlayThreshold && overlayFrame.isValid())
        {
            g.setOpacity (ov);
            g.drawImage (overlayFrame, target);
        }
    }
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
