#include "editor/PlateCache.h"

#include "BinaryData.h"
#include "editor/ui/WholePixelCopy.h"

#include <cmath>

namespace hvn
{
namespace
{

// Only a strictly larger scale takes the big plate; NaN compares false and takes the small one.
constexpr float twoXThreshold = 1.01f;

// The renderer copies an image without filtering when its scale is this close to 1.
constexpr float gridTolerance = 0.002f;

struct CacheHolder
{
    juce::SpinLock lock;
    std::weak_ptr<PlateCache> cache;
};

} // namespace

juce::Image loadPlate (bool twoX)
{
    const auto* data = twoX ? BinaryData::plate_2x_png : BinaryData::plate_1x_png;
    const auto size = twoX ? BinaryData::plate_2x_pngSize : BinaryData::plate_1x_pngSize;
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

std::shared_ptr<PlateCache> PlateCache::shared()
{
    static CacheHolder holder;

    const juce::SpinLock::ScopedLockType scoped (holder.lock);

    if (auto living = holder.cache.lock())
        return living;

    // Plain new rather than make_shared: the holder's weak reference outlives every cache and
    // would otherwise pin the cache's storage.
    std::shared_ptr<PlateCache> created (new PlateCache());
    holder.cache = created;
    return created;
}

juce::Image& PlateCache::plateFor (float scale, Decoder decodePlate)
{
    const auto twoX = scale > twoXThreshold;
    auto& plate = twoX ? plate2x : plate1x;

    if (plate.isNull())
        plate = decodePlate (twoX);

    return plate;
}

void ScaledPlate::drawAround (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& whole,
                              juce::Rectangle<int> skip)
{
    if (!skip.intersects (image.getBounds()))
    {
        g.drawImageTransformed (image, whole);
        return;
    }

    if (piecesOf != image || piecesSkip != skip)
    {
        juce::RectangleList<int> rest (image.getBounds());
        rest.subtract (skip);
        pieces.clear();
        for (const auto& r : rest)
            pieces.push_back ({r.getPosition(), image.getClippedImage (r)});
        piecesOf = image;
        piecesSkip = skip;
    }

    // Each piece onto the pixels it has in the whole image, however its place rounds.
    for (const auto& piece : pieces)
        g.drawImageTransformed (
            piece.image,
            juce::AffineTransform::translation (piece.at.toFloat() + ui::intoWholePixel).followedBy (whole));
}

void ScaledPlate::draw (juce::Graphics& g, const juce::Image& plate, juce::Rectangle<int> designArea, float pixelScale,
                        juce::Rectangle<int> skip)
{
    const auto stretch = juce::AffineTransform::scale (
                             static_cast<float> (designArea.getWidth()) / static_cast<float> (plate.getWidth()),
                             static_cast<float> (designArea.getHeight()) / static_cast<float> (plate.getHeight()))
                             .translated (designArea.getPosition().toFloat());

    // A plate already at the pixel grid is copied by the renderer as it is.
    const auto onGrid = stretch.scaled (pixelScale);
    if (!std::isfinite (pixelScale) || pixelScale <= 0.0f ||
        (std::abs (onGrid.mat00 - 1.0f) < gridTolerance && std::abs (onGrid.mat11 - 1.0f) < gridTolerance))
    {
        copy = {};
        source = {};
        // Pixels are left out only where the plate's pixels are the window's exactly.
        const auto exact = std::abs (onGrid.mat00 - 1.0f) < 1.0e-6f && std::abs (onGrid.mat11 - 1.0f) < 1.0e-6f;
        drawAround (g, plate, stretch, exact ? skip : juce::Rectangle<int>());
        return;
    }

    if (copy.isNull() || source != plate || copyScale != pixelScale)
    {
        const auto w = juce::roundToInt (static_cast<float> (designArea.getRight()) * pixelScale);
        const auto h = juce::roundToInt (static_cast<float> (designArea.getBottom()) * pixelScale);
        copy = juce::Image (plate.getFormat(), std::max (1, w), std::max (1, h), true);
        juce::Graphics cg (copy);
        cg.addTransform (juce::AffineTransform::scale (pixelScale));
        cg.drawImageTransformed (plate, stretch);
        source = plate;
        copyScale = pixelScale;
    }

    drawAround (g, copy, juce::AffineTransform::scale (1.0f / pixelScale), skip);
}

} // namespace hvn
