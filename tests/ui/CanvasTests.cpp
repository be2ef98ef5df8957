/*
 * Checks the plug-in's editor canvas through a live editor: which model it shows, where its
 * children sit, how they answer the mouse, what gets painted and when the panels refresh. The
 * tests hand their checks as a lambda to a rig function, which calls it with a processor and its
 * editor; some add a second lambda that sets processor fields the editor is expected to show.
 * Tests that need mouse input use the windowed rig and its press, drag and click helpers.
 * Positions are written as plain numbers in a 1075 by 639 design area, so a layout change means
 * updating bounds, knob centres, anchors and sampled pixels together.
 */
#include "EditorRig.h"

#include "engine/dsp/ModelTable.h"

#include <gtest/gtest.h>

namespace
{

using hvn::HVNClipperEditor;
using hvn::HVNClipperProcessor;
using hvn::test::withEditor;
using Canvas = HVNClipperEditor::Canvas;

// The expected values come from the model table, so editing a row there needs no change in this
// loop. The header text, the transfer stage and the band are compared with the same row, which
// catches a panel left on another model. The band's two cuts are sampled on different fields: the
// low cut on its variant, the high cut on its symmetry scale.
TEST (Canvas, RequestedModelAtConstructionSetsTheHeaderAndBothPanels)
{
    struct Case
    {
        int requested;
        // Counted from 1, as the model numbers are.
        int row;
    };
    // Numbers outside 2..4 fall back to v1.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {5, 1}, {-3, 1}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        withEditor (
            [&c] (HVNClipperProcessor&, HVNClipperEditor& editor)
            {
                auto& canvas = editor.getCanvas();
                // The index uses the expected row, not the requested number: a request of -3 has
                // row 1 and reads entry 0, where the request itself would index outside the table.
                const auto& row = hvn::dsp::modelTable[c.row - 1];
                const auto expectedText = juce::String (row.id) + " - " + row.shortName;
                EXPECT_EQ (canvas.getHeader().getModelText(), expectedText);

                const auto& stage = canvas.getTransfer().getStage();
                EXPECT_EQ (stage.variant, row.config.clipVariant);
                EXPECT_EQ (stage.curve, row.config.curve);
                EXPECT_DOUBLE_EQ (stage.symmetryScale, row.config.symmetryScale);

                EXPECT_EQ (canvas.getBand().getLowCut().config.clipVariant, row.config.clipVariant);
                EXPECT_DOUBLE_EQ (canvas.getBand().getHighCut().config.symmetryScale, row.config.symmetryScale);
            },
            [&c] (HVNClipperProcessor& p) { p.requestedModel = c.requested; });
    }

    // The loop builds its expected text from the same table the editor is checked against, so a
    // wrong id or name in the table would pass there. This literal pins the exact wording for one
    // model.
    withEditor ([] (HVNClipperProcessor&, HVNClipperEditor& editor)
                { EXPECT_EQ (editor.getCanvas().getHeader().getModelText(), "v3 - thresholds + tanh"); },
                [] (HVNClipperProcessor& p) { p.requestedModel = 3; });
}

TEST (Canvas, ChildrenSitAtTheirDesignPlacesInTheirStackingOrder)
{
    withEditor (
        [] (HVNClipperProcessor&, HVNClipperEditor& editor)
        {
            auto& canvas = editor.getCanvas();
            EXPECT_TRUE (canvas.isOpaque());

            struct Case
            {
                juce::Component* child;
                juce::Rectangle<int> bounds;
                const char* what;
            };
            // Bounds are x, y, width and height relative to the canvas. A knob and its field share
            // a centre line: the inputGain knob is centred at 102 + 68 = 170 and its field at 114
            // + 56 = 170.
            const Case cases[] = {
                {&canvas.getHeader(), {0, 0, 1075, 74}, "header"},
                {&canvas.getOverlay(), {0, 0, 1075, 639}, "overlay"},
                {&canvas.getDial(), {277, 40, 520, 520}, "dial"},
                {&canvas.getTransfer(), {36, 96, 268, 308}, "transfer"},
                {&canvas.getBand(), {330, 556, 415, 70}, "band"},
                {&canvas.getKnob (0), {102, 437, 136, 136}, "inputGain knob"},
                {&canvas.getKnob (1), {796, 103, 124, 124}, "lpFilter knob"},
                {&canvas.getKnob (2), {928, 103, 124, 124}, "shelfFreq knob"},
                {&canvas.getKnob (3), {796, 268, 124, 124}, "shelfGain knob"},
                {&canvas.getKnob (4), {928, 268, 124, 124}, "mix knob"},
                {&canvas.getKnob (5), {848, 424, 152, 152}, "outputGain knob"},
                {&canvas.getField (0), {114, 571, 112, 24}, "inputGain field"},
                {&canvas.getField (1), {802, 225, 112, 24}, "lpFilter field"},
                {&canvas.getField (2), {934, 225, 112, 24}, "shelfFreq field"},
                {&canvas.getField (3), {802, 390, 112, 24}, "shelfGain field"},
                {&canvas.getField (4), {934, 390, 112, 24}, "mix field"},
                {&canvas.getField (5), {868, 574, 112, 24}, "outputGain field"},
            };
            for (const auto& c : cases)
            {
                EXPECT_EQ (c.child->getBounds(), c.bounds) << c.what;
                // The overlay is the one child in the table expected to start hidden.
                EXPECT_EQ (c.child->isVisible(), c.child != &canvas.getOverlay()) << c.what;
            }

            // Back to front: dial, panels, knobs, fields, header, overlay on top.
            const juce::Component* order[] = {&canvas.getDial(),    &canvas.getTransfer(), &canvas.getBand(),
                                              &canvas.getKnob (0),  &canvas.getKnob (5),   &canvas.getField (0),
                                              &canvas.getField (5), &canvas.getHeader(),   &canvas.getOverlay()};
            // JUCE paints children in index order, so a lower index lies further back. Comparing
            // neighbours is enough to fix the order of the whole list; of the knobs and fields
            // only the first and last are sampled.
            for (size_t i = 1; i < std::size (order); ++i)
                EXPECT_LT (canvas.getIndexOfChildComponent (order[i - 1]), canvas.getIndexOfChildComponent (order[i]))
                    << i;
            EXPECT_EQ (canvas.getIndexOfChildComponent (&canvas.getOverlay()), canvas.getNumChildComponents() - 1);
            // The stone is a child of the dial, so it is stacked with the dial and has no index of
            // its own in the canvas.
            EXPECT_EQ (canvas.getStone().getParentComponent(), &canvas.getDial());

            const char* ids[] = {"inputGain", "lpFilter", "shelfFreq", "shelfGain", "mix", "outputGain"};
            for (size_t i = 0; i < 6; ++i)
            {
                // Exact float comparison works here because 42, 48 and 56 have exact float values.
                EXPECT_EQ (canvas.getKnob (i).getStyle().bodyRadius, i == 0 ? 48.0f : i == 5 ? 56.0f : 42.0f);
                EXPECT_EQ (canvas.getField (i).getParamID(), ids[i]);
                EXPECT_FALSE (canvas.getField (i).showsValueText());
                EXPECT_EQ (canvas.getField (i).getAlign(), hvn::ui::ValueField::centred);
            }
            // The anchor is in canvas coordinates, at the field's middle horizontally and 4.5
            // below its middle vertically: field 0 spans y 571 to 595, so its middle is 583 and
            // its anchor 587.5.
            EXPECT_EQ (canvas.getField (0).getAnchor(), juce::Point<float> (170.0f, 587.5f));
            EXPECT_EQ (canvas.getField (5).getAnchor(), juce::Point<float> (924.0f, 590.5f));
            EXPECT_EQ (canvas.getField (3).getAnchor(), juce::Point<float> (858.0f, 406.5f));
        });
}

TEST (Canvas, DoubleClickOnAKnobOpensTheEntryUnderIt)
{
    hvn::test::withEditorInWindow (
        [] (HVNClipperProcessor&, HVNClipperEditor& editor, hvn::test::TestWindow& window)
        {
            auto& canvas = editor.getCanvas();
            // Centres of the knob bounds in the layout test, in knob order: knob 5 gives 848 + 76
            // = 924 and 424 + 76 = 500.
            const juce::Point<float> centres[] = {{170, 505}, {858, 165}, {990, 165},
                                                  {858, 330}, {990, 330}, {924, 500}};

            for (size_t i = 0; i < 6; ++i)
            {
                SCOPED_TRACE (i);
                window.doubleClick (centres[i]);
                // All six fields are checked after each double click, so an entry that opens under
                // the wrong knob fails as well as one that doesn't open.
                for (size_t j = 0; j < 6; ++j)
                    EXPECT_EQ (canvas.getField (j).isEditing(), i == j) << j;
                // The entry has to be closed before the next round, which expects exactly one open
                // field. Pumping messages then lets work queued by the closing run before the next
                // double click.
                canvas.getField (i).endEdit (false);
                hvn::test::pumpMessages (20);
            }

            // With the entry closed, a click on a field's box goes to what lies beneath.
            for (size_t i = 0; i < 6; ++i)
            {
                const auto fieldCentre = canvas.getField (i).getBounds().getCentre();
                // The field is visible yet must not be the component found at its own centre, so
                // it has to decline the hit while no entry is open.
                EXPECT_NE (canvas.getComponentAt (fieldCentre), &canvas.getField (i)) << i;
            }
            // This point lies inside field 0, which spans x 114 to 226 and y 571 to 595.
            window.click ({170, 590});
            EXPECT_FALSE (canvas.getField (0).isEditing());
        });
}

TEST (Canvas, AKnobsValueBubbleIsAChildOfTheCanvas)
{
    hvn::test::withEditorInWindow (
        [] (HVNClipperProcessor&, HVNClipperEditor& editor, hvn::test::TestWindow& window)
        {
            auto& canvas = editor.getCanvas();
            // Counted before the press, since the bubble may join the canvas at any point of the
            // gesture.
            const auto before = canvas.getNumChildComponents();

            // Starts at the centre of knob 4 and drags 10 upwards.
            window.press ({990, 330});
            window.drag ({990, 320});
            EXPECT_EQ (canvas.getNumChildComponents(), before + 1);
            // The last child is the frontmost, so the bubble is expected even above the overlay,
            // which holds the last index when no bubble shows.
            auto* bubble = canvas.getChildComponent (canvas.getNumChildComponents() - 1);
            EXPECT_NE (dynamic_cast<juce::BubbleComponent*> (bubble), nullptr);
            window.release ({990, 320});
        });
}

TEST (Canvas, PaintsThePlateAndTheVersionFooter)
{
    withEditor (
        [] (HVNClipperProcessor&, HVNClipperEditor& editor)
        {
            auto& canvas = editor.getCanvas();
            // At scale 1 a snapshot pixel has the same coordinates as the design area and the
            // plate image, so the two can be compared point by point.
            const auto shot = canvas.createComponentSnapshot (canvas.getLocalBounds(), false, 1.0f);
            const auto plate = hvn::test::embeddedPlate();
            // A failed ASSERT returns from this lambda only, which is enough to keep the pixel
            // reads below from using an invalid image.
            ASSERT_TRUE (plate.isValid());

            // The logo and the maker's name lie under no widget: the plate shows unchanged.
            for (const auto& p : {juce::Point<int> (58, 40), juce::Point<int> (250, 40), juce::Point<int> (20, 620)})
            {
                // One step per channel is allowed for rounding while drawing.
                const auto a = shot.getPixelAt (p.x, p.y);
                const auto b = plate.getPixelAt (p.x, p.y);
                EXPECT_NEAR (a.getRed(), b.getRed(), 1) << p.toString();
                EXPECT_NEAR (a.getGreen(), b.getGreen(), 1) << p.toString();
                EXPECT_NEAR (a.getBlue(), b.getBlue(), 1) << p.toString();
            }

            // "v1.0.0" ends at x 1039 on the baseline 628: something is drawn just left of it,
            // nothing right of it.
            auto differs = [&] (juce::Rectangle<int> area)
            {
                // Right and bottom edges are exclusive: the first area below covers x 1000 to 1038
                // and y 618 to 628. The brightness threshold keeps small rounding differences from
                // counting as drawn text.
                for (int y = area.getY(); y < area.getBottom(); ++y)
                    for (int x = area.getX(); x < area.getRight(); ++x)
                        if (std::abs (shot.getPixelAt (x, y).getBrightness() -
                                      plate.getPixelAt (x, y).getBrightness()) > 0.05f)
                            return true;
                return false;
            };
            EXPECT_TRUE (differs ({1000, 618, 39, 11}));
            // This area starts at x 1041, so columns 1039 and 1040 are tested by neither call and
            // a soft glyph edge there fails nothing.
            EXPECT_FALSE (differs ({1041, 610, 30, 25}));

            // The plate follows the painted pixel scale: above 1.01 the 2x image, stretched to
            // the same design area.
            const auto wasDecoded = canvas.getPlates()->plate2x.isValid();
            const auto big = canvas.createComponentSnapshot (canvas.getLocalBounds(), false, 2.0f);
            EXPECT_TRUE (canvas.getPlates()->plate2x.isValid());
            EXPECT_EQ (big.getWidth(), 2150);
            // Shrunk back to the design size so that the same point can be compared. Resampling
            // mixes neighbouring pixels, hence the wider tolerance than in the 1x check.
            const auto small = big.rescaled (1075, 639, juce::Graphics::mediumResamplingQuality);
            EXPECT_NEAR (small.getPixelAt (58, 40).getBrightness(), plate.getPixelAt (58, 40).getBrightness(), 0.05f)
                << "2x plate was decoded before: " << wasDecoded;
        });
}

// While the stone animates the panels poll their parameters on its ticks, not on timers of
// their own; under the help overlay the stone stands still and they poll on their own again.
TEST (Canvas, ThePanelsPollOnTheStonesTicksUnlessTheOverlayFreezesIt)
{
    withEditor (
        [] (HVNClipperProcessor& processor, HVNClipperEditor& editor)
        {
            auto& canvas = editor.getCanvas();
            auto& transfer = canvas.getTransfer();
            auto& band = canvas.getBand();
            EXPECT_FALSE (transfer.isTimerRunning());
            EXPECT_FALSE (band.isTimerRunning());

            // Both paths are held as copies, so they keep the old shape when the panels rebuild
            // theirs.
            const auto curve = transfer.getCurvePath();
            const auto response = band.getResponsePath();
            hvn::test::setPlain (*processor.parameters.getParameter ("drive"), 12.0f);
            hvn::test::setPlain (*processor.parameters.getParameter ("tone"), 3000.0f);
            // Called directly, so the tick happens at a known moment without waiting for a timer.
            // With both panel timers stopped, the new paths can be put down to this call.
            canvas.getStone().timerCallback();
            EXPECT_NE (transfer.getCurvePath(), curve) << "the stone's tick refreshed the transfer curve";
            EXPECT_NE (band.getResponsePath(), response) << "and the band's response";

            canvas.showInfo();
            EXPECT_TRUE (canvas.getStone().isFrozen());
            EXPECT_TRUE (transfer.isTimerRunning());
            EXPECT_TRUE (band.isTimerRunning());
            // Hiding the overlay must undo both halves of the switch: the stone runs again and the
            // panels' own timers stop, otherwise they would poll twice.
            canvas.getOverlay().hide();
            EXPECT_FALSE (canvas.getStone().isFrozen());
            EXPECT_FALSE (transfer.isTimerRunning());
            EXPECT_FALSE (band.isTimerRunning());
        });
}

// In a window, the stone keeps the plate under it, its halo and its frame as one opaque copy
// and the canvas leaves that area of the plate out: the window's pixels are those of the
// layers drawn one over another, to the bit, for a whole repaint and for the stone's square.
TEST (Canvas, TheStonesOpaqueCopyPaintsThePixelsOfItsLayers)
{
    struct Case
    {
        int width;
        bool copied; // the stone's frame falls on whole window pixels
    };
    // The widths give scales of 0.8, 2, 1 and about 0.93. At the last one no copy is expected, so
    // both sets of images come from the layers.
    const Case cases[] = {{860, true}, {2150, true}, {1075, true}, {1000, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        withEditor (
            [&c] (HVNClipperProcessor&, HVNClipperEditor& editor)
            {
                editor.addToDesktop (0);
                editor.setVisible (true);
                editor.setSize (c.width, juce::roundToInt (c.width / HVNClipperEditor::aspectRatio));
                auto& stone = editor.getCanvas().getStone();
                // Frozen so that the animation can't move on between paints that are compared
                // pixel by pixel.
                stone.setFrozen (true);

                const auto scale = static_cast<float> (c.width) / 1075.0f;
                // The stone's square scaled to the window, rounded outwards and widened by one
                // pixel to take in its edges. At width 860, x runs from 306.4 to 552.8, which
                // becomes 306 to 553 and then 305 to 554.
                const auto square = juce::Rectangle<float> (383.0f, 146.0f, 308.0f, 308.0f)
                                        .transformedBy (juce::AffineTransform::scale (scale))
                                        .getSmallestIntegerContainer()
                                        .expanded (1);
                const auto paint = [&editor] (juce::Rectangle<int> area)
                {
                    // A fresh cleared image each time: pixels outside the clip stay black in both
                    // images of a pair, so only the painted area can differ.
                    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
                    juce::Graphics g (image);
                    g.reduceClipRegion (area);
                    // The second paint finds the level as it was and copies the halo.
                    editor.paintEntireComponent (g, true);
                    editor.paintEntireComponent (g, true);
                    return image;
                };

                const auto whole = editor.getLocalBounds();
                // A copy made for an earlier frame is brought up to the one shown.
                paint (whole);
                // Letting the stone run briefly gives it the chance to move to another frame after
                // its copy was made. It is frozen again before the next paint, so the four images
                // compared below show one and the same frame.
                stone.setFrozen (false);
                juce::Thread::sleep (70);
                stone.setFrozen (true);

                const auto copiedWhole = paint (whole);
                // Asked after a paint, since painting is what chooses between the copy and the
                // layers. Without this check the comparison could pass with the copy never used.
                EXPECT_EQ (stone.drawsOpaqueCopy(), c.copied);
                const auto copiedSquare = paint (square);
                EXPECT_EQ (stone.drawsOpaqueCopy(), c.copied);

                // Without what lies under it, the stone draws its layers over the plate.
                stone.setBackdrop ({});
                // These paints must come after the copied ones, because the backdrop is not put
                // back within this case.
                const auto layeredWhole = paint (whole);
                EXPECT_FALSE (stone.drawsOpaqueCopy());
                const auto layeredSquare = paint (square);

                const auto differing = [] (const juce::Image& a, const juce::Image& b)
                {
                    // Counting instead of stopping at the first difference makes a failure report
                    // how many pixels are off. The comparison is exact, with no tolerance.
                    int count = 0;
                    for (int y = 0; y < a.getHeight(); ++y)
                        for (int x = 0; x < a.getWidth(); ++x)
                            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
                    return count;
                };
                EXPECT_EQ (differing (copiedWhole, layeredWhole), 0);
                EXPECT_EQ (differing (copiedSquare, layeredSquare), 0);
                hvn::test::saveForReview (copiedWhole, "canvas_stone_copy_" + juce::String (c.width) + ".png");
                hvn::test::saveForReview (layeredWhole, "canvas_stone_layers_" + juce::String (c.width) + ".png");

                // Undoes addToDesktop, so the editor has no window of its own when the rig gets it
                // back.
                editor.removeFromDesktop();
            },
            [] (HVNClipperProcessor& p) { p.heatLevel = 0.7f; });
    }
}

} // namespace
