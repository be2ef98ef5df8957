/*
 * Exercises the panel that draws the combined response of the low cut and high cut filters and
 * edits their two frequencies by drag, Ctrl-click or typed entry. engineDb works the response out
 * from newly designed engine filters, and xFor and handle turn it into the positions where the
 * curve and its handles should be. Tests speak in canvas coordinates, which event() shifts into
 * the panel's own. A parameter set from outside reaches the panel on a timer tick, so tests call
 * refresh() after set() before they locate a handle.
 */
#include "editor/ui/BandCurvePanel.h"

#include "UiTestSupport.h"
#include "editor/ui/Type.h"
#include "engine/HVNClipperProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{

using hvn::ui::BandCurvePanel;
using Band = BandCurvePanel::Band;
using hvn::test::GestureLog;
using hvn::test::points;
using Events = std::vector<std::string>;

// The response the engine's own filters give, designed from scratch here.
double engineDb (const hvn::dsp::ModelConfig& config, double rate, double tone, double clip, double hz)
{
    auto low = hvn::dsp::initLowCut();
    auto high = hvn::dsp::initHighCut();
    for (auto* f : {&low, &high})
    {
        // Model and sample rate have to be in place before the update calls below, which work out
        // the coefficients from them.
        f->config = config;
        f->sampleRate = rate;
    }
    low.cutoffHz = tone;
    low.updateLowCut();
    high.cutoffHz = clip;
    high.updateHighCut();
    std::complex<double> h = 1.0;
    // The filters run one after the other, so their complex responses multiply. A bypassed filter
    // is left out, which is the same as multiplying by 1.
    for (const auto* f : {&high, &low})
        if (!f->bypassed)
        {
            const double w = hz * 6.283185307179586 / f->sampleRate;
            // This is one sample of delay at the given frequency, exp(-jw), with w in radians per
            // sample. The next line evaluates the one-pole transfer function there.
            const std::complex<double> z (std::cos (w), -std::sin (w));
            h *= (f->b0 + f->b1 * z) / (1.0 + f->a1 * z);
        }
    // The floor keeps the logarithm finite: a response of zero gives -180 dB instead of minus
    // infinity.
    return 20.0 * std::log10 (std::max (1e-9, std::abs (h)));
}

float xFor (double hz)
{
    // Three decades, 20 Hz to 20 kHz, span 399 pixels from x 338, so each decade takes 133: 200 Hz
    // is at 471, 2 kHz at 604 and 20 kHz at 737.
    return 338.0f + 399.0f * static_cast<float> (std::log10 (hz / 20.0) / 3.0);
}

struct BandCurvePanelTest : testing::Test
{
    hvn::ui::Type::FontHandle fonts;
    hvn::HVNClipperProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.parameters;
    hvn::dsp::ModelConfig config = hvn::dsp::findModel (1).config;
    // Built from state and config, so it must stay declared after them; members are initialised in
    // the order of declaration.
    BandCurvePanel panel{state, config, 48000.0};

    BandCurvePanelTest() { panel.setBounds (330, 556, 415, 70); }

    juce::RangedAudioParameter& param (const char* id) { return *state.getParameter (id); }
    void set (const char* id, float v) { hvn::test::setPlain (param (id), v); }
    float get (const char* id) { return hvn::test::plainValue (param (id)); }

    // Events take canvas points; the panel gets them in its own coordinates.
    juce::MouseEvent event (juce::Point<float> canvas, juce::ModifierKeys mods = {})
    {
        // The panel's top left corner is at (330, 556), so canvas point (338, 580) arrives as (8,
        // 24).
        return hvn::test::eventAt (panel, canvas - panel.getPosition().toFloat(), mods);
    }

    juce::Point<float> handle (double hz)
    {
        const float x = std::clamp (xFor (std::clamp (hz, 20.0, 20000.0)), 338.0f, 737.0f);
        // 0 dB lies at y 580 and each dB takes 1.75 pixels, so -12 dB is at 601. The handle stops
        // at 620, which it reaches just below -22.8 dB, although the curve goes on further down.
        const float y = std::clamp (
            580.0f - 1.75f * static_cast<float> (engineDb (config, panel.getSampleRate(), panel.getLastTone(),
                                                           panel.getLastClipFilter(), hz)),
            572.0f, 620.0f);
        return {x, y};
    }
    // Uses the value the panel last took over, not the parameter's current one, so call refresh()
    // first after a change from outside.
    juce::Point<float> toneHandle() { return handle (panel.getLastTone()); }
    juce::Point<float> clipHandle() { return handle (panel.getLastClipFilter()); }

    // Calls the timer's work directly, so the tests need neither a running message loop nor a
    // wait.
    void refresh() { panel.timerCallback(); }
};

TEST_F (BandCurvePanelTest, ResponseIsTheEngineFiltersAtEveryPoint)
{
    struct Case
    {
        int version;
        double rate;
        float tone, clip;
        std::uint8_t design;
        bool bypassAtLimits;
    };
    const Case cases[] = {
        {1, 48000.0, 112.0f, 12549.0f, 0, false}, {2, 44100.0, 800.0f, 3000.0f, 1, false},
        {3, 96000.0, 20.0f, 20000.0f, 2, false},  {4, 192000.0, 5000.0f, 200.0f, 0, false},
        {1, 22050.0, 20.0f, 20000.0f, 0, true},   {1, 44100.0, 20.0f, 1000.0f, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "v" << c.version << " " << c.rate << " Hz tone " << c.tone << " clip "
                                         << c.clip << " design " << int (c.design));
        config = hvn::dsp::findModel (c.version).config;
        config.onePoleDesign = c.design;
        config.bypassAtLimits = c.bypassAtLimits;
        set ("tone", c.tone);
        set ("clipFilter", c.clip);
        panel.setSampleRate (c.rate);
        // The curve is read straight after these calls with no timer tick, so they have to take in
        // the new tone and clip values themselves.
        panel.setModel (config);

        const auto pts = points (panel.getResponsePath());
        ASSERT_EQ (pts.size(), 200u);
        EXPECT_EQ (pts.front().x, 338.0f);
        // 200 points at a spacing of 2 pixels end at 338 + 2 * 199 = 736, one pixel short of the
        // 20 kHz position.
        EXPECT_EQ (pts.back().x, 736.0f);
        for (std::size_t j = 0; j < pts.size(); j += 7)
        {
            const float x = 338.0f + 2.0f * static_cast<float> (j);
            // The inverse of xFor: point 133 is at x 604 and gives 2000 Hz.
            const double hz = 20.0 * std::pow (10.0, 3.0 * static_cast<double> ((x - 338.0f) / 399.0f));
            const double db = engineDb (config, c.rate, get ("tone"), get ("clipFilter"), hz);
            // The curve may go down to 630, four pixels beyond the panel's bottom edge at 626, so
            // a steep slope runs out of view instead of lying flat along the edge.
            const float y = std::clamp (580.0f - 1.75f * static_cast<float> (db), 572.0f, 630.0f);
            EXPECT_EQ (pts[j].x, x);
            EXPECT_NEAR (pts[j].y, y, 1e-4f) << "point " << j << " at " << hz << " Hz";
        }
        if (c.bypassAtLimits && c.tone <= 20.0f)
        {
            EXPECT_TRUE (panel.getLowCut().bypassed);
        }
    }
}

TEST_F (BandCurvePanelTest, SampleRateChangesBelowOneHertzDoNothing)
{
    const auto before = points (panel.getResponsePath());
    struct Case
    {
        double rate;
        double expected;
    };
    // A change of less than 1 Hz is ignored, as are zero, negative, NaN and infinite rates. A
    // difference of exactly 1 Hz counts, so 48001 is taken.
    const Case cases[] = {{48000.5, 48000.0},       {47999.2, 48000.0},  {0.0, 48000.0},     {-44100.0, 48000.0},
                          {std::nan (""), 48000.0}, {HUGE_VAL, 48000.0}, {48001.0, 48001.0}, {96000.0, 96000.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        const double old = panel.getSampleRate();
        panel.setSampleRate (c.rate);
        // An expected 48000 means that the rate stays as it was. The cases share one panel, so
        // their order matters: the ignored rates come before the two that are accepted.
        EXPECT_EQ (panel.getSampleRate(), c.expected == 48000.0 ? old : c.expected);
        EXPECT_EQ (panel.getLowCut().sampleRate, panel.getSampleRate());
        EXPECT_EQ (panel.getHighCut().sampleRate, panel.getSampleRate());
    }
    EXPECT_NE (points (panel.getResponsePath()).back().y, before.back().y) << "a new rate re-tunes the curve";

    // The constructor has no earlier rate to keep, so an unusable one becomes 44100 instead of
    // being ignored.
    BandCurvePanel zero (state, config, 0.0);
    EXPECT_EQ (zero.getSampleRate(), 44100.0);
    BandCurvePanel nan (state, config, std::nan (""));
    EXPECT_EQ (nan.getSampleRate(), 44100.0);
    for (const auto& p : points (nan.getResponsePath()))
        ASSERT_TRUE (std::isfinite (p.y));
}

TEST_F (BandCurvePanelTest, TimerRebuildsOnlyAfterAParameterMoves)
{
    const auto before = points (panel.getResponsePath());
    refresh();
    EXPECT_EQ (points (panel.getResponsePath()), before);
    set ("tone", 2000.0f);
    refresh();
    EXPECT_NEAR (panel.getLastTone(), 2000.0, 0.01);
    // Equal without tolerance, because the filter has to be tuned to the very value the panel
    // remembers.
    EXPECT_EQ (panel.getLowCut().cutoffHz, panel.getLastTone());
    EXPECT_NE (points (panel.getResponsePath()), before);
}

TEST_F (BandCurvePanelTest, DraggingAHandleFollowsThePointerInsideOneGesture)
{
    GestureLog log (param ("tone"));
    const auto h = toneHandle();
    // Pressing 5 pixels beside the centre still takes the handle. That offset is not kept: the
    // first drag to x 471 gives 200 Hz, the frequency under the pointer itself.
    panel.mouseDown (event (h.translated (5.0f, 0.0f)));
    EXPECT_EQ (panel.getDragBand(), Band::tone);

    struct Case
    {
        float x;
        double hz;
    };
    // The last two positions lie outside the scale and stop at its ends, 20 Hz and 20 kHz. The y
    // of the drag is above the panel and has no effect.
    const Case cases[] = {{471.0f, 200.0}, {604.0f, 2000.0}, {100.0f, 20.0}, {900.0f, 20000.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        panel.mouseDrag (event ({c.x, 500.0f}));
        EXPECT_NEAR (get ("tone"), c.hz, c.hz * 1e-4);
        EXPECT_NEAR (panel.getLastTone(), c.hz, c.hz * 1e-4) << "the panel's own writes rebuild at once";
    }
    panel.mouseUp (event ({900.0f, 500.0f}));
    EXPECT_EQ (panel.getDragBand(), Band::none);
    // One begin, four values and one end. The press alone writes no value, so clicking a handle
    // does not move it.
    ASSERT_EQ (log.events.size(), 6u);
    EXPECT_EQ (log.events.front(), "begin");
    EXPECT_EQ (log.events.back(), "end");

    // Ctrl-click resets to the default as one gesture, and no drag follows.
    for (const auto& [id, band, defaultHz] :
         {std::tuple{"tone", Band::tone, 112.0}, std::tuple{"clipFilter", Band::clipFilter, 12549.0}})
    {
        SCOPED_TRACE (id);
        set ("tone", 300.0f);
        set ("clipFilter", 6000.0f);
        refresh();
        GestureLog each (param (id));
        const auto p = band == Band::tone ? toneHandle() : clipHandle();
        panel.mouseDown (event (p, juce::ModifierKeys::ctrlModifier));
        EXPECT_EQ (panel.getDragBand(), Band::none);
        panel.mouseDrag (event (p.translated (50.0f, 0.0f)));
        panel.mouseUp (event (p));
        // The exact list shows that the drag and release after the reset added neither a value nor
        // a second end.
        EXPECT_EQ (each.events, (Events{"begin", "value", "end"}));
        EXPECT_NEAR (get (id), defaultHz, defaultHz * 1e-4);
    }
}

TEST_F (BandCurvePanelTest, HitAreasAreAColumnAndADiamondAndTheNearerHandleWins)
{
    set ("tone", 200.0f);
    set ("clipFilter", 2000.0f);
    refresh();
    const auto t = toneHandle();
    const auto c = clipHandle();
    struct Case
    {
        juce::Point<float> p;
        Band expected;
        const char* why;
    };
    // The offsets sit closely on both sides of the limits. The column ends between 13.1 and 13.3
    // pixels to the side, and between 625.9 and 626.5 at the bottom. The diamond reaches beyond
    // 13.3 but not to 14.8.
    const Case cases[] = {
        {t, Band::tone, "centre"},
        {{t.x + 13.1f, 625.9f}, Band::tone, "column edge, bottom"},
        {{t.x - 13.1f, t.y - 14.6f}, Band::tone, "column top corner"},
        {{t.x + 13.3f, t.y}, Band::tone, "diamond reaches beyond the column"},
        {{t.x + 14.8f, t.y}, Band::none, "outside both"},
        {{t.x, 626.5f}, Band::none, "below the column"},
        {{t.x, t.y - 14.8f}, Band::none, "above the diamond"},
        {{c.x - 2.0f, c.y}, Band::clipFilter, "clip handle"},
        {{(t.x + c.x) * 0.5f, 600.0f}, Band::none, "between handles"},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.why);
        panel.mouseMove (event (k.p));
        EXPECT_EQ (panel.getHoverBand(), k.expected);
    }

    // Coinciding handles: tone wins; a pointer nearer one in x takes it whatever the y.
    set ("tone", 1000.0f);
    set ("clipFilter", 1000.0f);
    refresh();
    panel.mouseDown (event (toneHandle()));
    EXPECT_EQ (panel.getDragBand(), Band::tone);
    panel.mouseUp (event (toneHandle()));

    // 1100 Hz lies about 5.5 pixels right of 1000 Hz. A press 1 pixel left of it is nearer the
    // clip handle in x, even at the tone handle's height.
    set ("clipFilter", 1100.0f);
    refresh();
    const auto near = clipHandle();
    panel.mouseDown (event ({near.x - 1.0f, toneHandle().y}));
    EXPECT_EQ (panel.getDragBand(), Band::clipFilter);
    panel.mouseUp (event (near));
}

TEST_F (BandCurvePanelTest, TypedEntryWritesWithoutGesturesAndIgnoresValuesNotAboveZero)
{
    set ("clipFilter", 4000.0f);
    refresh();
    struct Case
    {
        const char* text;
        bool writes;
        double expected;
    };
    // Only the leading number is read, so "2k" means 2 and is raised to the minimum of 20.
    // Positive values outside the range are limited to it, while zero, negative numbers and text
    // without a number leave the parameter alone.
    const Case cases[] = {
        {"50000", true, 20000.0}, {"5", true, 20.0},       {"1000 Hz", true, 1000.0}, {"2k", true, 20.0},
        {"0", false, 4000.0},     {"-300", false, 4000.0}, {"abc", false, 4000.0},    {"  ", false, 4000.0},
    };
    GestureLog log (param ("clipFilter"));
    for (const auto& k : cases)
    {
        SCOPED_TRACE (testing::Message() << "'" << k.text << "'");
        set ("clipFilter", 4000.0f);
        refresh();
        panel.mouseDoubleClick (event (clipHandle()));
        ASSERT_EQ (panel.getEntryBand(), Band::clipFilter);
        EXPECT_TRUE (panel.getEntry().isVisible());
        EXPECT_EQ (panel.getEntry().getText(), "4000");
        // The field stands at canvas x 675, or 345 inside the panel.
        EXPECT_EQ (panel.getEntry().getBounds(), juce::Rectangle<int> (675 - 330, 3, 62, 16));

        panel.getEntry().setText (k.text, false);
        // Cleared only now because set() above writes to the same parameter and is logged as well.
        log.events.clear();
        panel.getEntry().onReturnKey();
        // Closing the field can also take the focus from it. The second handler must find the
        // entry already finished, or the value would be written twice.
        panel.getEntry().onFocusLost();
        EXPECT_EQ (panel.getEntryBand(), Band::none);
        EXPECT_FALSE (panel.getEntry().isVisible());
        EXPECT_EQ (log.events, k.writes ? Events{"value"} : Events{});
        EXPECT_NEAR (get ("clipFilter"), k.expected, k.expected * 1e-4);
        EXPECT_NEAR (panel.getLastClipFilter(), k.expected, k.expected * 1e-4);
    }

    panel.mouseDoubleClick (event (toneHandle()));
    ASSERT_EQ (panel.getEntryBand(), Band::tone);
    EXPECT_EQ (panel.getEntry().getText(), "112");
    panel.getEntry().setText ("900", false);
    log.events.clear();
    panel.getEntry().onEscapeKey();
    // After Escape the loss of focus must not commit the 900 still in the text; tone stays at 112.
    panel.getEntry().onFocusLost();
    EXPECT_EQ (panel.getEntryBand(), Band::none);
    EXPECT_NEAR (get ("tone"), 112.0, 0.01);

    panel.mouseDoubleClick (event ({500.0f, 575.0f}));
    EXPECT_EQ (panel.getEntryBand(), Band::none) << "beside both handles";
}

TEST_F (BandCurvePanelTest, DrawsCurveHandlesAndTextsOnThePlate)
{
    const auto plate = hvn::test::embeddedPlate();
    ASSERT_TRUE (plate.isValid());
    // Written for looking at; the checks below use a separate rendering without the plate.
    hvn::test::saveForReview (hvn::test::renderOnPlate (plate, panel), "band_panel.png");

    const auto local = hvn::test::render (panel);
    // The curve's flat top at 0 dB around 1 kHz, on y 580.
    const int x1k = juce::roundToInt (xFor (1000.0)) - 330;
    EXPECT_GT (local.getPixelAt (x1k, 580 - 556).getRed(), 200);
    // Ten pixels below the curve the picture is fully transparent, so the panel paints no
    // background and the plate shows through.
    EXPECT_EQ (local.getPixelAt (x1k, 590 - 556).getAlpha(), 0);
    // The clip filter value's ink ends at x 733.
    int rightmost = -1;
    // Scans the 15 rows above canvas y 571. The curve's highest position is 572, so the ink found
    // here belongs to the texts, and the alpha limit skips faint glyph edges.
    for (int x = 0; x < 415; ++x)
        for (int y = 0; y < 571 - 556; ++y)
            if (local.getPixelAt (x, y).getAlpha() > 60)
                rightmost = std::max (rightmost, x + 330);
    // Ink that ends at x 733 has its last pixel at 732, with one pixel allowed either way. If
    // nothing was drawn, the result stays at -1 and fails.
    EXPECT_NEAR (rightmost, 732, 1);
}

} // namespace
