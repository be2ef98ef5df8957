#include "EditorRig.h"

#include "editor/ui/LavaStone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <tuple>

namespace
{

using hvn::HVNClipperEditor;
using hvn::HVNClipperProcessor;
using hvn::ui::LavaStone;

using hvn::test::OpenEditor;

// The editor's paint of the window pixels in area at the window's pixel scale, as the window
// paints a repaint of that area: twice, for the second paint finds the level as it was and
// copies the halo.
juce::Image paintArea (HVNClipperEditor& editor, juce::Rectangle<int> area, float scale)
{
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    for (int i = 0; i < 2; ++i)
    {
        juce::Graphics g (image);
        g.setOrigin (-area.getPosition());
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
    }
    return image;
}

struct Difference
{
    int pixels = 0, worstStep = 0;
};

Difference differenceOf (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < da.height; ++y)
    {
        const auto* pa = da.getLinePointer (y);
        const auto* pb = db.getLinePointer (y);
        const auto bytes = static_cast<size_t> (da.width * da.pixelStride);
        if (std::memcmp (pa, pb, bytes) == 0)
            continue;
        for (int x = 0; x < da.width; ++x)
        {
            int step = 0;
            for (int k = 0; k < da.pixelStride; ++k)
                step = std::max (step, std::abs (pa[x * da.pixelStride + k] - pb[x * db.pixelStride + k]));
            d.pixels += step > 0 ? 1 : 0;
            d.worstStep = std::max (d.worstStep, step);
        }
    }
    return d;
}

// At every window width the aspect lock allows, at one and two window pixels a point, the
// editor painted with the stone's opaque copy is the editor painted with the stone's layers
// over the plate, to the bit, over the stone and the plate around it; where the frame's corner
// lies too far from a whole pixel the stone draws its layers and no copy. Both sides of a whole
// pixel are met: corners a little short of one and a little past it.
TEST (StoneOpaqueCopy, PaintsThePixelsOfTheLayersAtEveryWindowWidth)
{
    struct ScaleGuard
    {
        ~ScaleGuard() { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
    } restoreScale;

    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE (juce::String (scale) + "x");
        juce::Desktop::getInstance().setGlobalScaleFactor (scale);
        OpenEditor open;
        auto& stone = open.stone();
        stone.setFrozen (true);
        // Without what lies under it, the stone draws its layers over the plate.
        const auto underStone = stone.setBackdrop ({});
        ASSERT_TRUE (underStone);
        const auto paintWith = [&] (bool copy, juce::Rectangle<int> area)
        {
            stone.setBackdrop (copy ? underStone : nullptr);
            return paintArea (*open.editor, area, scale);
        };

        int copiedWidths = 0, shortOfPixel = 0, pastPixel = 0, checkedLayered = 0;
        std::array<int, 3> standardWidths{};
        bool saved = false;
        for (int width = HVNClipperEditor::minimumWidth; width <= HVNClipperEditor::maximumWidth; ++width)
        {
            SCOPED_TRACE (width);
            const auto height = juce::roundToInt (width / HVNClipperEditor::aspectRatio);
            open.editor->setSize (width, height);

            const auto pixelScale = static_cast<float> (width / 1075.0) * scale;
            const auto cornerPixel = stone.frameCornerPixel (pixelScale);
            // Away from whole pixels only a sample is painted: there is no copy to compare.
            if (!cornerPixel && width % 40 != 0)
                continue;

            // The window pixels of a stretch of the stone in its own coordinates.
            const auto windowArea = [&stone] (juce::Rectangle<float> r)
            {
                return juce::Rectangle<float> (LavaStone::windowPixelOf (stone, r.getTopLeft()),
                                               LavaStone::windowPixelOf (stone, r.getBottomRight()))
                    .getSmallestIntegerContainer();
            };
            // The stone with the plate around it, and the square that a tick repaints.
            const auto whole = windowArea ({520.0f, 520.0f}).expanded (2);
            const auto square = windowArea ({105.0f, 105.0f, 310.0f, 310.0f});

            const auto withCopy = paintWith (true, whole);
            // A copy only on a whole pixel; the stone may still draw its layers there (a copy
            // too large to keep).
            ASSERT_TRUE (cornerPixel || !stone.drawsOpaqueCopy());
            if (!stone.drawsOpaqueCopy())
            {
                checkedLayered += cornerPixel ? 0 : 1;
                continue;
            }

            ++copiedWidths;
            for (size_t i = 0; i < standardWidths.size(); ++i)
                standardWidths[i] += width == std::array<int, 3>{860, 1075, 2150}[i] ? 1 : 0;
            const auto corner = LavaStone::windowPixelOf (stone, {43.0f, 45.0f});
            shortOfPixel += corner.x < static_cast<float> (cornerPixel->x) ? 1 : 0;
            pastPixel += corner.x > static_cast<float> (cornerPixel->x) ? 1 : 0;

            const auto squareWithCopy = paintWith (true, square);
            EXPECT_TRUE (stone.drawsOpaqueCopy());
            const auto withLayers = paintWith (false, whole);
            EXPECT_FALSE (stone.drawsOpaqueCopy());
            const auto squareWithLayers = paintWith (false, square);

            for (const auto& [copied, layers, what] : {std::tuple (&withCopy, &withLayers, "whole"),
                                                       std::tuple (&squareWithCopy, &squareWithLayers, "square")})
            {
                const auto d = differenceOf (*copied, *layers);
                EXPECT_EQ (d.pixels, 0) << what << ": worst step " << d.worstStep << ", corner at "
                                        << corner.toString();
                if (d.pixels > 0 && !saved)
                {
                    const auto name =
                        juce::String (what) + "_" + juce::String (width) + "_" + juce::String (scale) + "x.png";
                    hvn::test::saveForReview (*copied, "stone_sweep_copy_" + name);
                    hvn::test::saveForReview (*layers, "stone_sweep_layers_" + name);
                    saved = true;
                }
            }
        }

        EXPECT_GT (copiedWidths, 20);
        EXPECT_GT (shortOfPixel, 0);
        EXPECT_GT (pastPixel, 0);
        EXPECT_GT (checkedLayered, 20);
        // The default and the design width copy; the largest only at one pixel a point.
        EXPECT_EQ (standardWidths, (std::array<int, 3>{1, 1, scale == 1.0f ? 1 : 0}));
        std::printf ("%gx: %d widths copied, corners %d short of a pixel, %d past one\n", scale, copiedWidths,
                     shortOfPixel, pastPixel);
    }
}

} // namespace
