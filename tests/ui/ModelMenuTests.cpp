/*
 * Checks how a model choice travels from the menu through the canvas to the processor, header and
 * panels, how the help overlay freezes the stone, and how HeatState turns uneven readings into a
 * steady level. The editor tests run inside a rig that passes them a processor and an editor; an
 * optional second callback prepares the processor before the editor is built. The processor's
 * requestedModel is the state shared between the menu and the header. The HeatState tests need no
 * editor: they pass the time, a block counter and a heat by hand, and a changed counter is what
 * marks new audio.
 */
#include "EditorRig.h"

#include "editor/HeatState.h"
#include "editor/ModelMenu.h"
#include "engine/dsp/ModelTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hvn
{
// Forwards to the canvas so that a test can open the menu without a click and without the selector
// being visible.
struct CanvasTestAccess
{
    static void showModelMenu (HVNClipperEditor::Canvas& c) { c.showModelMenu(); }
};
} // namespace hvn

namespace
{

using hvn::HeatState;
using hvn::HVNClipperEditor;
using hvn::HVNClipperProcessor;
using hvn::test::withEditor;
using hvn::test::withEditorInWindow;

TEST (ModelMenu, ListsTheFourModelsWithTheRequestedOneTicked)
{
    const char* names[] = {"M0 - bias + tanh (provisional)", "Input scaled per half-wave + tanh (provisional)",
                           "Separate thresholds per half-wave + tanh (provisional)",
                           "Bias + scaled atan (provisional)"};

    // The values 0 and 9 match no row, so the menu still lists four enabled items but ticks none
    // of them.
    for (int requested : {1, 2, 3, 4, 0, 9})
    {
        SCOPED_TRACE (requested);
        std::atomic<int> model{requested};
        const auto menu = hvn::makeModelMenu (model);
        EXPECT_EQ (menu.getNumItems(), 4);

        int row = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++row)
        {
            const auto& item = it.getItem();
            // Item IDs are the model numbers themselves and start at 1, because JUCE's popup menu
            // reports 0 when it is dismissed without a choice.
            EXPECT_EQ (item.itemID, row + 1);
            EXPECT_EQ (item.text, names[row]);
            EXPECT_TRUE (item.isEnabled);
            EXPECT_FALSE (item.isSeparator);
            EXPECT_EQ (item.isTicked, row + 1 == requested);
        }
        EXPECT_EQ (row, 4);
    }
}

// The requested and the saved model have to change together, and both panels have to take their
// settings from the same table row. Going back to 1 and then to 4 also shows that the selector
// hides and returns.
TEST (ModelMenu, AChoiceSwitchesTheProcessorHeaderAndBothPanels)
{
    withEditor (
        [] (HVNClipperProcessor& processor, HVNClipperEditor& editor)
        {
            auto& canvas = editor.getCanvas();
            const char* texts[] = {"v1 - bias + tanh", "v2 - input scale + tanh", "v3 - thresholds + tanh",
                                   "v4 - bias + atan"};

            // The ticked model again repeats every step with the same values.
            for (int version : {2, 3, 3, 4, 1, 4})
            {
                SCOPED_TRACE (version);
                canvas.applyModel (version);

                // Model numbers start at 1 and the table at 0, so version 3 uses entry 2.
                const auto& config = hvn::dsp::modelTable[version - 1].config;
                EXPECT_EQ (processor.requestedModel.load(), version);
                EXPECT_EQ (processor.savedModel.load(), version);
                EXPECT_EQ (canvas.getHeader().getModelText(), texts[version - 1]);
                EXPECT_EQ (canvas.getTransfer().getStage().variant, config.clipVariant);
                EXPECT_EQ (canvas.getTransfer().getStage().curve, config.curve);
                EXPECT_DOUBLE_EQ (canvas.getTransfer().getStage().symmetryScale, config.symmetryScale);
                EXPECT_EQ (canvas.getBand().getLowCut().config.clipVariant, config.clipVariant);
                EXPECT_EQ (canvas.getBand().getHighCut().config.curve, config.curve);
                // LAB is off: only v1 hides the selector.
                EXPECT_EQ (canvas.getHeader().isModelSelectorShown(), version != 1);
            }
        });
}

// The rule is LAB on, or a model other than 1. An out-of-range 0 is also different from 1 and so
// shows the selector.
TEST (ModelMenu, SelectorShowsWhileLabIsOnOrAModelOtherThanV1IsChosen)
{
    struct Case
    {
        bool labOn;
        int requested;
        bool shown;
    };
    const Case cases[] = {{false, 1, false}, {true, 1, true}, {false, 2, true}, {true, 4, true}, {false, 0, true}};
    for (const auto& c : cases)
        EXPECT_EQ (hvn::modelSelectorShown (c.labOn, c.requested), c.shown) << c.labOn << " " << c.requested;

    withEditorInWindow (
        [] (HVNClipperProcessor& processor, HVNClipperEditor& editor, hvn::test::TestWindow& window)
        {
            auto& header = editor.getCanvas().getHeader();
            const juce::Point<float> labSwitch{982, 40};
            EXPECT_FALSE (header.isModelSelectorShown());

            // With LAB off and model 1 the selector starts hidden, so the first click shows it
            // through LAB alone and the second hides it again.
            window.click (labSwitch);
            EXPECT_TRUE (header.labOn);
            EXPECT_TRUE (header.isModelSelectorShown());

            window.click (labSwitch);
            EXPECT_FALSE (header.isModelSelectorShown());

            // A model restored while the editor is open shows at the next LAB toggle.
            processor.requestedModel = 3;
            // Two clicks leave LAB off again, so the selector can only be showing because of model
            // 3.
            window.click (labSwitch);
            window.click (labSwitch);
            EXPECT_FALSE (header.labOn);
            EXPECT_TRUE (header.isModelSelectorShown());
        });

    // Here the model is already 2 when the editor is built, so the header has to get it right from
    // the start, without a toggle.
    withEditor ([] (HVNClipperProcessor&, HVNClipperEditor& editor)
                { EXPECT_TRUE (editor.getCanvas().getHeader().isModelSelectorShown()); },
                [] (HVNClipperProcessor& p) { p.requestedModel = 2; });
}

TEST (ModelMenu, ClickingTheSelectorOpensTheMenuAndDismissingItChangesNothing)
{
    withEditorInWindow (
        [] (HVNClipperProcessor& processor, HVNClipperEditor& editor, hvn::test::TestWindow& window)
        {
            auto& canvas = editor.getCanvas();
            // Needed first: model 1 is active, so without LAB the selector would not be there to
            // press.
            window.click ({982, 40}); // LAB on
            ASSERT_TRUE (canvas.getHeader().isModelSelectorShown());

            // The menu opens at the press; its window is the newest desktop component. (On a
            // bare X server without a window manager it may lose focus and close by itself soon
            // after, so it is looked at at once.)
            auto& desktop = juce::Desktop::getInstance();
            // Counted before the press, so that exactly one more component proves that the menu
            // opened and that the last one is its window.
            const auto windowsBefore = desktop.getNumComponents();
            window.press ({800, 40});
            ASSERT_EQ (desktop.getNumComponents(), windowsBefore + 1) << "no menu opened";
            auto* menuWindow = desktop.getComponent (desktop.getNumComponents() - 1);
            EXPECT_EQ (&menuWindow->getLookAndFeel(), &editor.getEditorLookAndFeel());
            hvn::test::renderForReview (*menuWindow, "model-menu.png");
            window.release ({800, 40});
            juce::PopupMenu::dismissAllActiveMenus();
            // The menu reports its result through the message loop. Checking before it has run
            // would pass even if a dismissed menu changed the model.
            hvn::test::pumpMessages (100);

            EXPECT_EQ (processor.requestedModel.load(), 1);
            EXPECT_EQ (canvas.getHeader().getModelText(), "v1 - bias + tanh");
            EXPECT_TRUE (canvas.getHeader().isModelSelectorShown());
        });
}

// There is nothing to assert here; the test passes if nothing crashes. The rig destroys the editor
// with the menu still open, and the menu is dismissed afterwards, so its result arrives when the
// canvas no longer exists.
TEST (ModelMenu, AMenuStillOpenWhenTheEditorClosesIsHarmless)
{
    withEditorInWindow ([] (HVNClipperProcessor&, HVNClipperEditor& editor, hvn::test::TestWindow&)
                        { hvn::CanvasTestAccess::showModelMenu (editor.getCanvas()); });

    hvn::test::pumpMessages (50);
    juce::PopupMenu::dismissAllActiveMenus();
    hvn::test::pumpMessages (100);
}

TEST (InfoOpening, TheHelpButtonOpensTheOverlayOnTopAndFreezesTheStone)
{
    withEditorInWindow (
        [] (HVNClipperProcessor&, HVNClipperEditor& editor, hvn::test::TestWindow& window)
        {
            auto& canvas = editor.getCanvas();
            auto& overlay = canvas.getOverlay();
            EXPECT_FALSE (canvas.getStone().isFrozen());

            window.click ({1030, 40});
            EXPECT_TRUE (overlay.isVisible());
            EXPECT_EQ (overlay.getPage(), hvn::ui::InfoOverlay::Page::help);
            // JUCE draws children in order, so the last child is the one on top and the first to
            // get mouse clicks.
            EXPECT_EQ (canvas.getIndexOfChildComponent (&overlay), canvas.getNumChildComponents() - 1);
            EXPECT_TRUE (canvas.getStone().isFrozen());
            EXPECT_EQ (overlay.getAboutInfo().version, "1.0.0");
            EXPECT_EQ (overlay.getAboutInfo().displayVersion, "v1.0.0");
            EXPECT_EQ (overlay.getAboutInfo().noticesPath,
                       juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
                           .getChildFile ("Halvorin/Zelto/THIRD-PARTY-NOTICES.md")
                           .getFullPathName());
            // The overlay covers everything, the header included.
            EXPECT_EQ (canvas.getComponentAt (juce::Point<int> (1030, 40)), &overlay);

            overlay.hide();
            EXPECT_FALSE (canvas.getStone().isFrozen());

            // Opening the overlay from code must freeze the stone just as the button does, also
            // after it has been closed once.
            canvas.showInfo();
            EXPECT_TRUE (canvas.getStone().isFrozen());
        });

    // On Linux JUCE's global applications directory is /usr, so this literal path holds on that
    // platform. The path checked above is built from the directory and follows the platform.
    EXPECT_EQ (HVNClipperEditor::Canvas::makeAboutInfo().noticesPath, "/usr/Halvorin/Zelto/THIRD-PARTY-NOTICES.md");
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The counter stays at 5, so no new block arrives and the 0.3 passed in is ignored. The level
// holds for 0.3 seconds and then falls by a factor of ten every two seconds: at 11.3 one second of
// decay has passed, giving 0.8 x 10^-0.5, and at 12.3 two seconds, giving 0.08.
TEST (HeatSmoothing, FirstCallTakesTheHeatThenHoldsAndDecaysToATenthEveryTwoSeconds)
{
    HeatState s;
    EXPECT_FLOAT_EQ (s.advance (10.0, 5, 0.8f), 0.8f);

    struct Step
    {
        double t;
        float expected;
    };
    const Step steps[] = {
        {10.1, 0.8f}, {10.3, 0.8f}, {11.3, 0.8f * std::pow (10.0f, -0.5f)}, {12.3, 0.08f}, {14.3, 0.008f}};
    for (const auto& step : steps)
        EXPECT_NEAR (s.advance (step.t, 5, 0.3f), step.expected, 1.0e-6) << step.t;

    // A first heat that is not finite starts the level at 0, and a later one does not bring it
    // back up.
    HeatState broken;
    EXPECT_EQ (broken.advance (1.0, 0, nan), 0.0f);
    EXPECT_EQ (broken.advance (1.1, 1, std::numeric_limits<float>::infinity()), 0.0f);
}

TEST (HeatSmoothing, FollowsTheLatestHeatWhileBlocksArrive)
{
    HeatState s;
    s.advance (0.0, 0, 0.1f);
    const float heats[] = {0.5f, 0.2f, 0.9f, 0.0f, 0.65f};
    int counter = 0;
    double t = 0.0;

    for (auto h : heats)
    {
        t += 0.033;
        // Several blocks may arrive between two calls; what counts is that the counter changed,
        // not by how much. Without a stall the level takes the new heat at once, with no glide.
        counter += 3;
        EXPECT_FLOAT_EQ (s.advance (t, counter, h), h);
        // Between blocks the level holds, whatever the meter says.
        EXPECT_FLOAT_EQ (s.advance (t + 0.01, counter, 0.33f), h);
    }
}

// A stall is a gap long enough for the decay to begin. When blocks return, the level does not
// jump: it covers 90 percent of the distance in 0.7 seconds when rising and in 2 seconds when
// falling.
TEST (HeatSmoothing, AfterAStallTheLevelGlidesBackNinetyPercentInTheRiseOrFallTime)
{
    struct Case
    {
        float before;
        double stallEnd;
        float after;
        double glideSeconds;
    };
    const Case cases[] = {
        {0.2f, 2.3, 0.9f, 0.7}, // rising from 0.02
        {1.0f, 0.8, 0.1f, 2.0}, // falling from about 0.562
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.after);
        HeatState s;
        s.advance (0.0, 0, c.before);
        // The counter is unchanged, so this call returns the decayed level. In the first case, 2.3
        // - 0.3 = 2 seconds of decay take 0.2 down to 0.02.
        const auto start = s.advance (c.stallEnd, 0, c.before);
        const auto gap = c.after - start;

        int counter = 0;
        // Rounded, because a quotient a hair below 70 would be cut to 69 and end the glide one
        // step early.
        const int steps = (int)std::lround (c.glideSeconds / 0.01);
        float level = start;
        for (int k = 1; k <= steps; ++k)
            level = s.advance (c.stallEnd + k * 0.01, ++counter, c.after);

        EXPECT_TRUE (s.approaching);
        // Dividing by the signed gap makes one check serve both directions. In the first case the
        // gap is 0.88, so about 0.088 is left and the level is near 0.812, still too far away to
        // snap.
        EXPECT_NEAR ((c.after - level) / gap, 0.1, 1.0e-4);

        // Between blocks the glide keeps moving.
        const auto between = s.advance (c.stallEnd + c.glideSeconds + 0.01, counter, c.after);
        EXPECT_LT (std::abs (c.after - between), std::abs (c.after - level));

        // Once within 0.01 the level snaps to the heat and follows it again.
        for (int k = 0; k < 1000 && s.approaching; ++k)
            s.advance (c.stallEnd + c.glideSeconds + 0.02 + k * 0.01, ++counter, c.after);
        // The loop's limit of 1000 steps makes a glide that never arrives fail here instead of
        // running forever.
        EXPECT_FALSE (s.approaching);
        EXPECT_EQ (s.value, c.after);
    }
}

TEST (HeatSmoothing, ABrokenClockMakesNoProgress)
{
    HeatState s;
    s.advance (0.0, 0, 0.5f);
    const auto start = s.advance (1.3, 0, 0.5f); // stalled, now gliding on resume
    EXPECT_NEAR (start, 0.5 * std::pow (10.0, -0.5), 1.0e-6);

    // New blocks arrive, but no usable time has passed, so the glide stays where it is.
    EXPECT_FLOAT_EQ (s.advance (std::numeric_limits<double>::quiet_NaN(), 1, 0.9f), start);
    EXPECT_FLOAT_EQ (s.advance (std::numeric_limits<double>::infinity(), 2, 0.9f), start);
    // The broken times must not have been kept as the last time; otherwise no difference measured
    // from them could move the glide on at 1.4.
    EXPECT_GT (s.advance (1.4, 3, 0.9f), start);
}

TEST (HeatSmoothing, TheCanvasStartsAtTheProcessorsHeatWhenItIsBuilt)
{
    const float heats[] = {0.42f, nan, 1.7f};
    const float expected[] = {0.42f, 0.0f, 1.7f};

    for (size_t i = 0; i < std::size (heats); ++i)
    {
        withEditor (
            [&] (HVNClipperProcessor&, HVNClipperEditor& editor)
            {
                const auto& heat = editor.getCanvas().getHeatState();
                EXPECT_TRUE (heat.started);
                EXPECT_EQ (heat.value, expected[i]);
                EXPECT_EQ (heat.lastCounter, 17);
                // The stone clamps; the smoothing does not.
                EXPECT_FLOAT_EQ (editor.getCanvas().smoothedHeat(), expected[i]);
            },
            [&] (HVNClipperProcessor& p)
            {
                p.heatLevel = heats[i];
                p.blockCounter = 17;
            });
    }
}

} // namespace
