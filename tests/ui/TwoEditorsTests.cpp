#include "EditorRig.h"

#include "editor/ui/LavaStone.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{

using hvn::HVNClipperEditor;
using hvn::test::OpenEditor;

using TwoOpen = std::array<std::unique_ptr<OpenEditor>, 2>;

TwoOpen openTwo()
{
    return {std::make_unique<OpenEditor>(), std::make_unique<OpenEditor>()};
}

struct ScaleGuard
{
    ~ScaleGuard() { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
};

// The window pixels of the stone and the plate around it, painted twice as the window paints
// a repaint there: once with the stone's opaque copy, once with its layers.
void paintStone (HVNClipperEditor& editor, float scale)
{
    auto& stone = editor.getCanvas().getStone();
    const auto area = juce::Rectangle<float> (hvn::ui::LavaStone::windowPixelOf (stone, {}),
                                              hvn::ui::LavaStone::windowPixelOf (stone, {520.0f, 520.0f}))
                          .getSmallestIntegerContainer()
                          .expanded (2);
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    auto under = stone.setBackdrop ({});
    for (int pass = 0; pass < 2; ++pass)
    {
        juce::Graphics g (image);
        g.setOrigin (-area.getPosition());
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
        under = stone.setBackdrop (std::move (under));
    }
}

// Both editors through every step-th width at one and two window pixels a point, one stone
// animating and one frozen, with repaints and parameter changes posted at each width. Stops
// after widths widths, the last ones' updates still pending.
void sweep (TwoOpen& open, int step, int widths)
{
    open[1]->editor->getCanvas().getStone().setFrozen (true);
    for (const float scale : {1.0f, 2.0f})
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (scale);
        for (int width = HVNClipperEditor::minimumWidth; width <= HVNClipperEditor::maximumWidth; width += step)
        {
            for (auto& o : open)
            {
                o->editor->setSize (width, juce::roundToInt (width / HVNClipperEditor::aspectRatio));
                paintStone (*o->editor, scale);
                o->editor->repaint();
                o->processor.parameters.getParameter ("drive")->setValueNotifyingHost (
                    static_cast<float> (width % 100) / 100.0f);
            }
            if (--widths <= 0)
                return;
            hvn::test::pumpMessages (5);
        }
        // Long enough for the stone's and the panels' timers.
        hvn::test::settle (80);
    }
}

// Closes one editor, paints the other over the fonts and plates they shared, then closes it.
void close (TwoOpen& open, bool firstFirst)
{
    open[firstFirst ? 0 : 1].reset();
    hvn::test::pumpMessages (30);
    auto& survivor = *open[firstFirst ? 1 : 0]->editor;
    paintStone (survivor, juce::Desktop::getInstance().getGlobalScaleFactor());
    EXPECT_TRUE (survivor.getCanvas().plateFor (1.0f).isValid());
    open[firstFirst ? 1 : 0].reset();
    hvn::test::pumpMessages (30);
}

// Hosts show two instances' editors at once: they share the fonts and the plates, and either
// may close first.
TEST (TwoEditors, CloseInEitherOrderAfterPaintingAtManySizes)
{
    ScaleGuard restoreScale;
    for (const bool firstFirst : {true, false})
    {
        SCOPED_TRACE (firstFirst ? "first closes first" : "second closes first");
        auto open = openTwo();
        sweep (open, 131, 1 << 30);
        close (open, firstFirst);
    }
}

// Closed with repaints, timers and parameter updates still queued, and the second editor
// before any message has run for it.
TEST (TwoEditors, CloseWithUpdatesPending)
{
    ScaleGuard restoreScale;
    for (const int widths : {3, 0})
        for (const bool firstFirst : {true, false})
        {
            auto open = openTwo();
            if (widths > 0)
                sweep (open, 211, widths);
            close (open, firstFirst);
        }
}

// The editor shows no splash screen: JUCE makes one for every editor, and with it turned off
// never adds it to the editor.
TEST (TwoEditors, NoSplashScreenAmongTheChildren)
{
    OpenEditor open;
    for (auto* child : open.editor->getChildren())
        EXPECT_EQ (dynamic_cast<juce::JUCESplashScreen*> (child), nullptr);
}

} // namespace
