/*
 * Opens the real editor through its processor and checks its scaling, its resize limits, its
 * look-and-feel and the pixels it draws. The editor may take various sizes while the canvas inside
 * keeps 1075 x 639 and is fitted by a transform, so a window position is a design position times
 * width / 1075. Each test opens its own editor with withEditor, which closes it before the
 * processor goes, so nothing taken from the editor by reference may outlive the lambda. The last
 * test also writes pictures for a look by eye.
 */
#include "EditorRig.h"

#include "editor/ui/Type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

namespace
{

using hvn::HVNClipperEditor;
using hvn::HVNClipperProcessor;
using hvn::test::withEditor;

// Reads the horizontal factor of the canvas's transform. It can stand for the whole scale because
// the test of several sizes below checks that the vertical factor is the same.
float canvasScale (HVNClipperEditor& editor)
{
    return editor.getCanvas().getTransform().mat00;
}

TEST (Editor, OpensAtEightTenthsOfTheDesignWithTheCanvasScaledToFit)
{
    withEditor (
        [] (HVNClipperProcessor&, HVNClipperEditor& editor)
        {
            // 1075 x 0.8 is exactly 860, while 639 x 0.8 is 511.2 and has to become a whole 511
            // pixels.
            EXPECT_EQ (editor.getWidth(), 860);
            EXPECT_EQ (editor.getHeight(), 511);
            EXPECT_TRUE (editor.isOpaque());
            EXPECT_TRUE (editor.isResizable());

            auto& canvas = editor.getCanvas();
            EXPECT_EQ (canvas.getParentComponent(), &editor);
            EXPECT_TRUE (canvas.isVisible());
            // getBounds leaves the component's own transform out, so it still gives the design
            // size here. getBoundsInParent further down applies the transform and gives the 860
            // pixels covered in the editor.
            EXPECT_EQ (canvas.getBounds(), juce::Rectangle<int> (0, 0, 1075, 639));
            EXPECT_FLOAT_EQ (canvasScale (editor), 0.8f);
            EXPECT_EQ (canvas.getBoundsInParent().getWidth(), 860);
        });
}

// setSize goes straight to the component and past the constrainer, which is how sizes off the
// aspect ratio can be tried here. A host may impose such sizes too, and the canvas must then
// neither stretch nor move.
TEST (Editor, ScaleComesFromTheWidthAlone)
{
    struct Case
    {
        int width;
        int height;
        float scale;
    };
    // The two off-ratio rows show that the height is ignored. At 1000 x 800 the scale is about
    // 0.93, so the canvas is about 594 high and some 206 rows stay bare. At 1075 x 400 the scale
    // stays 1 and the lower 239 design rows fall outside.
    const Case cases[] = {
        {537, 319, 537.0f / 1075.0f},   // minimum
        {2150, 1278, 2.0f},             // maximum, exactly twice
        {1075, 639, 1.0f},              // the design itself
        {1000, 800, 1000.0f / 1075.0f}, // taller than the ratio: a strip below the canvas
        {1075, 400, 1.0f},              // shorter: the canvas's bottom is cut off
    };

    withEditor (
        [&cases] (HVNClipperProcessor&, HVNClipperEditor& editor)
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (testing::Message() << c.width << " x " << c.height);
                editor.setSize (c.width, c.height);

                const auto t = editor.getCanvas().getTransform();
                // Equal diagonal terms mean that circles stay round. The zero offsets in mat02 and
                // mat12 pin the canvas to the top-left corner, so spare room gathers below it
                // instead of being shared out around it.
                EXPECT_FLOAT_EQ (t.mat00, c.scale);
                EXPECT_FLOAT_EQ (t.mat11, c.scale);
                EXPECT_EQ (t.mat01, 0.0f);
                EXPECT_EQ (t.mat02, 0.0f);
                EXPECT_EQ (t.mat12, 0.0f);
                // The canvas keeps the design size, so its own layout never runs again.
                EXPECT_EQ (editor.getCanvas().getBounds(), juce::Rectangle<int> (0, 0, 1075, 639));
                EXPECT_EQ (editor.getCanvas().getHeader().getBounds(), juce::Rectangle<int> (0, 0, 1075, 74));
            }
        });
}

// The constrainer is asked directly, as no window is there to be dragged. Its ratio is 1075 / 639,
// its minimum is half the design rounded down (537.5 to 537, 319.5 to 319) and its maximum is
// exactly twice the design.
TEST (Editor, ResizingKeepsTheAspectRatioWithinHalfAndTwiceTheDesign)
{
    withEditor (
        [] (HVNClipperProcessor&, HVNClipperEditor& editor)
        {
            auto* constrainer = editor.getConstrainer();
            ASSERT_NE (constrainer, nullptr);
            EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1.6823161189358373);
            EXPECT_EQ (constrainer->getMinimumWidth(), 537);
            EXPECT_EQ (constrainer->getMinimumHeight(), 319);
            EXPECT_EQ (constrainer->getMaximumWidth(), 2150);
            EXPECT_EQ (constrainer->getMaximumHeight(), 1278);

            struct Case
            {
                int width;
                int height;
            };
            // In turn: below the minimum, above the maximum, far too wide, far too tall, and a
            // size already close to the ratio (1300 / 773 is about 1.682).
            const Case requests[] = {{100, 100}, {5000, 5000}, {1200, 300}, {700, 900}, {1300, 773}};
            // An area much larger than the biggest size keeps screen edges from having a say in
            // the result.
            const juce::Rectangle<int> anywhere (-10000, -10000, 20000, 20000);

            for (const auto& r : requests)
            {
                SCOPED_TRACE (testing::Message() << r.width << " x " << r.height);
                juce::Rectangle<int> bounds (0, 0, r.width, r.height);
                // The four flags are top, left, bottom and right, so this acts like a drag of the
                // bottom-right corner. That decides which sides may move when the ratio is
                // restored.
                constrainer->checkBounds (bounds, editor.getBounds(), anywhere, false, false, true, true);

                // One pixel below the minimum is accepted because restoring the ratio rounds to
                // whole pixels.
                EXPECT_GE (bounds.getWidth(), 536);
                EXPECT_LE (bounds.getWidth(), 2150);
                EXPECT_GE (bounds.getHeight(), 318);
                EXPECT_LE (bounds.getHeight(), 1278);
                // Rounding shifts the ratio as well: 537 / 319 is 1.6834 against an ideal 1.6823.
                // Half a pixel of height at the minimum size is worth about 0.0026, which 0.005
                // covers.
                EXPECT_NEAR ((double)bounds.getWidth() / bounds.getHeight(), 1075.0 / 639.0, 0.005);
            }
        });
}

TEST (Editor, PageColourFillsWhatTheCanvasLeavesUncovered)
{
    withEditor (
        [] (HVNClipperProcessor&, HVNClipperEditor& editor)
        {
            // At width 1075 the scale is 1 and the canvas ends at row 639, so the rows from 639 to
            // 799 show the editor's own background. The three sample points all lie in that strip.
            editor.setSize (1075, 800);
            const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

            for (const auto& p :
                 {juce::Point<int> (10, 700), juce::Point<int> (1000, 790), juce::Point<int> (537, 650)})
                EXPECT_EQ (shot.getPixelAt (p.x, p.y).getARGB(), 0xff060606u) << p.toString();
        });
}

TEST (Editor, LookAndFeelReachesEveryChildWithTheDesignsColoursAndTypeface)
{
    withEditor (
        [] (HVNClipperProcessor&, HVNClipperEditor& editor)
        {
            auto& laf = editor.getEditorLookAndFeel();
            auto& canvas = editor.getCanvas();
            // JUCE looks for a look-and-feel up the parent chain. Comparing addresses proves that
            // the children use the editor's own object and not the default or an equal copy.
            EXPECT_EQ (&canvas.getLookAndFeel(), &laf);
            EXPECT_EQ (&canvas.getKnob (3).getLookAndFeel(), &laf);
            EXPECT_EQ (&canvas.getHeader().getLookAndFeel(), &laf);

            struct Case
            {
                int id;
                juce::uint32 argb;
            };
            // The leading byte is the alpha: 0x47 makes the highlight about 28 % opaque and 0x99
            // makes the outlines 60 %, so what lies beneath shows through them.
            const Case colours[] = {
                {juce::PopupMenu::backgroundColourId, 0xff141210},
                {juce::PopupMenu::textColourId, 0xffe8e4e0},
                {juce::PopupMenu::highlightedBackgroundColourId, 0x47ff3a00},
                {juce::PopupMenu::highlightedTextColourId, 0xffe8e4e0},
                {juce::BubbleComponent::backgroundColourId, 0xff141210},
                {juce::BubbleComponent::outlineColourId, 0x99ff7a1a},
                {juce::TooltipWindow::backgroundColourId, 0xff141210},
                {juce::TooltipWindow::outlineColourId, 0x99ff7a1a},
                {juce::TooltipWindow::textColourId, 0xffe8e4e0},
            };
            for (const auto& c : colours)
                EXPECT_EQ (laf.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

            // The order matters, as the height checks below pick the menu font by index 0 and the
            // slider popup font by index 1.
            const juce::Font fonts[] = {laf.getPopupMenuFont(), laf.getSliderPopupFont (canvas.getKnob (0)),
                                        laf.uiFont (13.0f)};
            for (const auto& f : fonts)
            {
                EXPECT_EQ (f.getTypefacePtr()->getName(), "Saira");
                EXPECT_EQ (f.getTypefacePtr()->getStyle(), "Medium");
            }
            EXPECT_FLOAT_EQ (fonts[0].getHeight(), 17.0f);
            EXPECT_FLOAT_EQ (fonts[1].getHeight(), 15.0f);

            EXPECT_EQ (editor.getTooltipWindow().getParentComponent(), &editor);
        });
}

TEST (Editor, TooltipIsDrawnOnTheDesignsColours)
{
    hvn::EditorLookAndFeel laf;
    // The pointer at (100, 100) is in the upper-left part of the area, so the tip opens to its
    // right and below it, 24 and 6 pixels away.
    const auto bounds = laf.getTooltipBounds ("Drive", {100, 100}, {0, 0, 1000, 1000});
    EXPECT_EQ (bounds.getX(), 124);
    EXPECT_EQ (bounds.getY(), 106);
    EXPECT_GT (bounds.getWidth(), 14);

    juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    {
        // The inner scope ends the Graphics before pixels are read, so that pending drawing has
        // reached the image.
        juce::Graphics g (image);
        laf.drawTooltip (g, "Drive", bounds.getWidth(), bounds.getHeight());
    }
    // Column 3 at mid-height lies between the outline and the text and shows the plain fill, while
    // column 0 belongs to the outline.
    EXPECT_EQ (image.getPixelAt (3, bounds.getHeight() / 2).getARGB(), 0xff141210u);
    EXPECT_NE (image.getPixelAt (0, bounds.getHeight() / 2).getARGB(), 0xff141210u) << "no outline";
}

TEST (Editor, TwoEditorsShareTheFontsAndThePlates)
{
    // This has to be a weak pointer. A shared one would keep the cache alive, raise the use count
    // checked below and make the final expiry check fail.
    std::weak_ptr<hvn::PlateCache> firstCache;

    withEditor (
        [&firstCache] (HVNClipperProcessor&, HVNClipperEditor& first)
        {
            firstCache = first.getCanvas().getPlates();
            const auto fontsBefore = hvn::ui::Type::library();
            const auto* pixels = first.getCanvas().plateFor (1.0f).getPixelData();
            ASSERT_NE (pixels, nullptr);

            // The second editor opens inside the first one's lambda, so both are alive at once.
            // Opened one after the other, they would have nothing to share.
            withEditor (
                [&] (HVNClipperProcessor&, HVNClipperEditor& second)
                {
                    EXPECT_EQ (second.getCanvas().getPlates(), first.getCanvas().getPlates());
                    // The same pixel address proves shared memory. Equal picture contents would
                    // also pass if the plate had been decoded twice.
                    EXPECT_EQ (second.getCanvas().plateFor (1.0f).getPixelData(), pixels) << "decoded again";
                    EXPECT_EQ (hvn::ui::Type::library(), fontsBefore) << "fonts loaded again";
                });

            EXPECT_EQ (first.getCanvas().getPlates().use_count(), 1);
        });

    EXPECT_TRUE (firstCache.expired()) << "the last editor to close frees the plates";
}

// Renders the whole editor at its initial and its design size for review (with
// ZELTO_RENDER_DIR set), and checks that the lit widgets land on the plate's artwork.
TEST (EditorSnapshot, WidgetsDrawOverTheirPlateArtworkAtEverySize)
{
    withEditor (
        [] (HVNClipperProcessor& processor, HVNClipperEditor& editor)
        {
            const std::pair<const char*, float> values[] = {
                {"inputGain", 12.0f}, {"lpFilter", 8000.0f}, {"shelfFreq", 2000.0f}, {"shelfGain", -9.0f},
                {"mix", 80.0f},       {"outputGain", 6.0f},  {"drive", 27.0f},       {"symmetry", 30.0f}};
            for (const auto& [id, value] : values)
                hvn::test::setPlain (*processor.parameters.getParameter (id), value);
            processor.heatLevel = 0.7f;
            // The wait comes after the last value is set and before the first picture, so that the
            // snapshots show these values and not the defaults.
            hvn::test::settle (150);

            for (const auto& size : {juce::Point<int> (860, 511), juce::Point<int> (1075, 639)})
            {
                SCOPED_TRACE (size.toString());
                editor.setSize (size.x, size.y);
                hvn::test::renderForReview (editor,
                                            "editor-" + juce::String (size.x) + "x" + juce::String (size.y) + ".png");

                const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
                const auto s = (float)size.x / 1075.0f;
                // Takes design coordinates and tests for a warm, lit colour; a grey fails because
                // its red and blue are equal. At 860 wide, s is 0.8, so the drive tick at design
                // (409.7, 427.3) is read at pixel (328, 342).
                auto brightAt = [&] (float designX, float designY)
                {
                    const auto c = shot.getPixelAt (juce::roundToInt (designX * s), juce::roundToInt (designY * s));
                    return c.getRed() > 150 && c.getRed() > c.getBlue() + 60;
                };

                // Value arcs run on the plate's tracks at r + 13: the mix knob at 80 % is lit at
                // the arc's start (7:30) and not at its end (4:30).
                const auto trackRadius = 42.0f + 13.0f;
                // Angles run clockwise from twelve o'clock, so a point is (sin, -cos) from the
                // centre and 1.25 pi is 7:30. The extra 0.1 radian steps off the arc's very end,
                // to about (947.4, 364.8) in the design.
                const auto startAngle = 1.25f * juce::MathConstants<float>::pi;
                EXPECT_TRUE (brightAt (990.0f + trackRadius * std::sin (startAngle + 0.1f),
                                       330.0f - trackRadius * std::cos (startAngle + 0.1f)));
                // The drive dial's lit ticks sit on the plate's ticks: tick 0 at 225 degrees.
                EXPECT_TRUE (brightAt (537.0f - 180.0f * std::cos (juce::MathConstants<float>::pi / 4.0f),
                                       300.0f + 180.0f * std::sin (juce::MathConstants<float>::pi / 4.0f)));
            }

            // The model box with a long name, an open entry and the overlay, for review only.
            auto& canvas = editor.getCanvas();
            canvas.applyModel (3);
            canvas.getField (4).beginEdit();
            hvn::test::renderForReview (editor, "editor-model-entry.png");
            // The entry is closed before the overlay opens, so the help picture does not show it.
            // Both pictures are at 1075 x 639, the size the loop left behind.
            canvas.getField (4).endEdit (false);
            canvas.showInfo();
            hvn::test::renderForReview (editor, "editor-help.png");
        });
}

} // namespace
