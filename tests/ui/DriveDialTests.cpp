/*
 * Checks the drive dial from its pure tick arithmetic up to real mouse, wheel and keyboard input.
 * A rig puts the dial in a window over a component that counts what falls through, and a log on
 * the drive parameter records the gestures that input causes. Table-driven tests then compare the
 * final value and the gesture sequence, so a right value reached by wrong host notifications still
 * fails. Tick tests paint the dial first and then read its count, its paths or the pixels. The
 * last two tests do without parts of the rig: one has no drive parameter, the other moves the dial
 * onto a drawn background to make pictures.
 */
#include "editor/ui/DriveDial.h"

#include "KnobDialTestSupport.h"
#include "editor/ui/LavaStone.h"
#include "editor/ui/Type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{

using namespace hvn::ui;
using hvn::test::GestureLog;
using hvn::test::pumpMessages;
using hvn::test::render;
using hvn::test::TestWindow;
using hvn::test::wheelOf;

// The dial placed as the canvas places it, in a window of the design's size.
struct DialRig
{
    // The start value is set before the dial is built, so the dial begins with it. The counting
    // component is added before the dial and so lies beneath it, where it receives the presses and
    // wheel events that the dial's hit test refuses.
    explicit DialRig (float startDb) : window (1075, 639)
    {
        drive = processor.parameters.getParameter ("drive");
        hvn::test::setPlain (*drive, startDb);
        dial = std::make_unique<DriveDial> (processor.parameters, stone);
        window.addAndMakeVisible (behind);
        behind.setBounds (window.getLocalBounds());
        window.addAndMakeVisible (*dial);
        dial->setBounds (277, 40, 520, 520);
    }

    // The dial holds on to the processor's parameters and the stone, so it goes while both still
    // exist.
    ~DialRig() { dial.reset(); }

    // A point given in dial coordinates, in the window's.
    juce::Point<float> at (float x, float y) const { return {277.0f + x, 40.0f + y}; }
    // Gives decibels, while getValue on the parameter gives the normalised 0 to 1. The wheel test
    // compares the latter.
    float db() const { return hvn::test::plainValue (*drive); }

    // The counters are not reset, so a test must include its own earlier clicks in the count it
    // expects. Each table case builds a new rig and starts from 0.
    struct Behind : juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int presses = 0;
        int wheels = 0;
    };

    // Declaration order matters: members are destroyed in reverse, so the processor outlives
    // everything that uses its parameters. Keep it first and the dial last.
    hvn::HVNClipperProcessor processor;
    TestWindow window;
    Behind behind;
    // A fixed level keeps the stone independent of any audio.
    LavaStone stone{[] { return 0.35f; }};
    juce::RangedAudioParameter* drive = nullptr;
    std::unique_ptr<DriveDial> dial;
};

// The most opaque pixel of the 3 x 3 around p: a thin slanted tick covers at least one fully.
juce::Colour mostCovered (const juce::Image& image, juce::Point<float> p)
{
    // Starts fully transparent, and only a higher alpha replaces it, so of equally opaque pixels
    // the first one found wins.
    juce::Colour best (0u);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto c = image.getPixelAt (juce::roundToInt (p.x) + dx, juce::roundToInt (p.y) + dy);
            if (c.getAlpha() > best.getAlpha())
                best = c;
        }
    return best;
}

TEST (DriveDial, BuildsItsChildrenAndPlacesThem)
{
    DialRig rig (10.0f);
    auto& dial = *rig.dial;

    // The count is asserted first because the two lines after it rely on both children being
    // there.
    ASSERT_EQ (dial.getNumChildComponents(), 2);
    EXPECT_EQ (dial.getChildComponent (0), &rig.stone) << "the stone lies below";
    EXPECT_EQ (dial.getChildComponent (1), &dial.getValueField()) << "the field lies above";
    EXPECT_TRUE (rig.stone.isVisible());
    EXPECT_TRUE (dial.getValueField().isVisible());
    EXPECT_EQ (rig.stone.getBounds(), juce::Rectangle<int> (0, 0, 520, 520));
    EXPECT_EQ (dial.getValueField().getBounds(), juce::Rectangle<int> (214, 430, 92, 30));
    EXPECT_EQ (DriveDial::valueFieldBounds, juce::Rectangle<int> (214, 430, 92, 30));

    auto& field = dial.getValueField();
    EXPECT_EQ (field.getParamID(), "drive");
    EXPECT_EQ (field.getAlign(), ValueField::centred);
    EXPECT_FLOAT_EQ (field.getAnchor().x, 260.0f);
    // The anchor is in dial coordinates: x 260 is the middle of the field, 214 + 46, and y lies
    // 20.933 below the field's top at 430.
    EXPECT_FLOAT_EQ (field.getAnchor().y, 450.933f);
    EXPECT_TRUE (field.showsValueText());

    const auto style = DriveDial::driveValueStyle();
    EXPECT_EQ (style.font.getTypefacePtr()->getName(), "Zelto Mono");
    EXPECT_EQ (style.font.getTypefacePtr()->getStyle(), "Regular");
    EXPECT_FLOAT_EQ (style.font.getHeight(), 17.0f);
    EXPECT_EQ (style.colour, juce::Colour (0xffff7a1a));
    EXPECT_FLOAT_EQ (style.tracking, 0.2f);

    EXPECT_FALSE (dial.isOpaque());
    EXPECT_TRUE (dial.getMouseCursor() == juce::MouseCursor::UpDownResizeCursor);
    // Must be the same object the rig changes. Otherwise the value checks in the other tests would
    // watch a different parameter.
    EXPECT_EQ (dial.getDriveParameter(), rig.drive);
}

TEST (DriveDial, LightsOneTickPerWholeDecibel)
{
    struct Case
    {
        float db;
        int lit;
    };
    // Tick k stands for k dB and tick 0 is lit at 0 dB, so a value lights its whole decibels plus
    // one: 10.9 gives 11. A value just short of a whole decibel counts as reaching it: 0.9995 is
    // 0.0005 short and lights 2, while 0.9985 is 0.0015 short and lights 1.
    const Case cases[] = {
        {0.0f, 1},     {0.5f, 1},   {0.9985f, 1}, {0.9995f, 2}, {1.0f, 2},   {9.998f, 10},
        {9.9995f, 11}, {10.0f, 11}, {10.9f, 11},  {23.5f, 24},  {49.9f, 50}, {50.0f, 51},
    };

    DialRig rig (0.0f);
    auto& dial = *rig.dial;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.db);
        // Tested on the raw number first. Below, the same value goes through the parameter, where
        // rounding could move it off a whole decibel.
        EXPECT_EQ (DriveDial::litTicksFor (c.db), c.lit);

        hvn::test::setPlain (*rig.drive, c.db);
        EXPECT_NEAR (dial.currentDb(), c.db, 1.0e-5f);
        const auto image = render (dial);
        EXPECT_EQ (dial.getLitTickCount(), c.lit);

        // Every lit tick shows in full orange on its outer part; the first unlit one does not.
        for (int k = 0; k < DriveDial::tickCount; ++k)
        {
            // Radius 192 is the middle of a short tick, which runs from 184 to 200, and also lies
            // on the long ones, which start at 178. One radius therefore serves all 51 ticks.
            const auto pixel = mostCovered (image, DriveDial::tickPoint (DriveDial::tickAngle (k), 192.0f));
            if (k < c.lit)
                EXPECT_EQ (pixel, juce::Colour (0xffff7a1a)) << "tick " << k;
            else
                EXPECT_LT (pixel.getAlpha(), 150) << "tick " << k;
        }
    }

    // Below the range no tick is lit, not even tick 0, and above it the count stops at 51. NaN has
    // no defined conversion to an integer, so it needs a fixed answer of its own, which is 0.
    EXPECT_EQ (DriveDial::litTicksFor (-1.0f), 0);
    EXPECT_EQ (DriveDial::litTicksFor (80.0f), 51);
    EXPECT_EQ (DriveDial::litTicksFor (std::numeric_limits<float>::quiet_NaN()), 0);
}

// Works out a tick's box without calling the dial's own geometry, so that an error there cannot
// cancel itself out in the test.
juce::Rectangle<float> segmentBounds (int k, float inner, float outer, float width)
{
    juce::Path p;
    // 51 ticks span 270 degrees in 50 steps of 5.4, starting at 225. Tick 25 gives 225 - 135 = 90,
    // straight up. The sine is subtracted because y grows downwards on screen.
    const auto a = (225.0f - static_cast<float> (k) * 5.4f) * juce::MathConstants<float>::pi / 180.0f;
    const auto at = [a] (float r) { return juce::Point<float> (260.0f + r * std::cos (a), 260.0f - r * std::sin (a)); };
    p.addLineSegment ({at (inner), at (outer)}, width);
    return p.getBounds();
}

// Compares the four edges, not position and size, with room for float rounding between two ways of
// computing the same box.
bool nearlySame (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    return std::abs (a.getX() - b.getX()) < 1.0e-3f && std::abs (a.getY() - b.getY()) < 1.0e-3f &&
           std::abs (a.getRight() - b.getRight()) < 1.0e-3f && std::abs (a.getBottom() - b.getBottom()) < 1.0e-3f;
}

TEST (DriveDial, TickGeometry)
{
    struct Case
    {
        float db;
    };
    const Case cases[] = {{0.0f}, {1.0f}, {10.0f}, {25.0f}, {50.0f}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.db);
        DialRig rig (c.db);
        // Painting comes before the path checks below, so the paths read are those for this case's
        // value.
        render (*rig.dial);

        juce::Rectangle<float> ticks, glow;
        for (int k = 0; k < DriveDial::litTicksFor (c.db); ++k)
        {
            // Every tenth tick is long: it starts at 178 and is 3 wide, where the others start at
            // 184 and are 2.2 wide. At 10 dB ticks 0 to 10 are lit, with 0 and 10 long.
            const auto major = k % 10 == 0;
            const auto inner = major ? 178.0f : 184.0f;
            const auto width = major ? 3.0f : 2.2f;
            ticks = ticks.isEmpty() ? segmentBounds (k, inner, 200.0f, width)
                                    : ticks.getUnion (segmentBounds (k, inner, 200.0f, width));
            // The glow reaches 2 further at both ends and is 5 wider than its tick, so a short
            // tick's glow runs from 182 to 202 and is 7.2 wide.
            glow = glow.isEmpty() ? segmentBounds (k, inner - 2.0f, 202.0f, width + 5.0f)
                                  : glow.getUnion (segmentBounds (k, inner - 2.0f, 202.0f, width + 5.0f));
        }

        EXPECT_TRUE (nearlySame (rig.dial->getTickPath().getBounds(), ticks))
            << rig.dial->getTickPath().getBounds().toString() << " vs " << ticks.toString();
        EXPECT_TRUE (nearlySame (rig.dial->getGlowPath().getBounds(), glow))
            << rig.dial->getGlowPath().getBounds().toString() << " vs " << glow.toString();
    }

    // Tick 25 stands straight up, (260, 60) to (260, 76); tick 0 points down-left, 50 down-right.
    const auto top = DriveDial::tickPoint (DriveDial::tickAngle (25), 200.0f);
    EXPECT_NEAR (top.x, 260.0f, 1.0e-3f);
    EXPECT_NEAR (top.y, 60.0f, 1.0e-3f);
    // Tick 0 is at 225 degrees, so both its offsets from the centre are 200 x 0.7071 = 141.421, to
    // the left and down.
    const auto first = DriveDial::tickPoint (DriveDial::tickAngle (0), 200.0f);
    EXPECT_NEAR (first.x, 260.0f - 141.421f, 1.0e-2f);
    EXPECT_NEAR (first.y, 260.0f + 141.421f, 1.0e-2f);
    const auto last = DriveDial::tickPoint (DriveDial::tickAngle (50), 200.0f);
    EXPECT_NEAR (last.x, 260.0f + 141.421f, 1.0e-2f);
    EXPECT_NEAR (last.y, 260.0f + 141.421f, 1.0e-2f);
}

// One row of the interaction table. In the gesture string B is a begin, V a value change and E an
// end, and an empty string means the parameter was not touched.
struct Interaction
{
    const char* name;
    float startDb;
    std::function<void (DialRig&)> act;
    float expectedDb;
    const char* gestures;
};

void runInteractions (const std::vector<Interaction>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialRig rig (c.startDb);
        // Input is sent through the window, which needs a native peer. Without one the function
        // returns and the remaining cases are not run.
        ASSERT_TRUE (rig.window.hasPeer());
        // Created after the rig, so setting the start value is not part of the log.
        GestureLog log (*rig.drive);

        c.act (rig);
        // Lets go of any modifier the case has set, so that a held Ctrl cannot turn the next
        // case's press into a reset.
        rig.window.setKeys ({});

        EXPECT_NEAR (rig.db(), c.expectedDb, 1.0e-4f);
        EXPECT_EQ (log.collapsed(), c.gestures);
        EXPECT_FALSE (rig.dial->isDragging());
    }
}

// The offsets in ys are measured from the start point, not from the previous one, and negative is
// up. The list must not be empty, since the release reads its last entry. The click in the corner
// adds one press to the component behind, which callers have to count.
void dragFrom (DialRig& r, juce::Point<float> start, std::initializer_list<float> ys)
{
    r.window.click ({5.0f, 5.0f}); // on the window behind: lets the click clock run on
    r.window.move (start);
    r.window.press (start);
    for (auto y : ys)
        r.window.drag (start.translated (0.0f, y));
    // Releasing at the last dragged point adds no further movement.
    r.window.release (start.translated (0.0f, *(ys.end() - 1)));
}

TEST (DriveDial, DragsCtrlClicksAndDoubleClicks)
{
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

    // 190 pixels cover the 50 dB range, so 38 pixels are 10 dB. The distance is rounded to whole
    // pixels before it is scaled: 0.4 becomes 0 and sends no value, while 0.6 becomes 1 and adds
    // 50 / 190, about 0.263 dB.
    runInteractions ({
        {"190 pixels up from 0 dB reach 50 dB", 0.0f,
         [] (DialRig& r) {
             dragFrom (r, r.at (260, 300), {-50.0f, -190.0f});
         },
         50.0f, "B V E"},
        {"further up stays at 50 dB", 0.0f,
         [] (DialRig& r) {
             // The first step already reaches 50 dB. The other 60 pixels are clamped.
             dragFrom (r, r.at (260, 300), {-190.0f, -250.0f});
         },
         50.0f, "B V E"},
        {"back down follows the distance from the press", 0.0f,
         [] (DialRig& r) {
             // 95 pixels above the press is 25 dB, whatever came before. Adding up steps from the
             // clamped 50 dB would give about 9.2 instead, as the way back is 155 pixels or 40.8
             // dB.
             dragFrom (r, r.at (260, 300), {-190.0f, -250.0f, -95.0f});
         },
         25.0f, "B V E"},
        {"down lowers", 30.0f, [] (DialRig& r) { dragFrom (r, r.at (200, 200), {38.0f}); }, 20.0f, "B V E"},
        {"a drag of 0.4 pixels changes nothing", 10.0f, [] (DialRig& r) { dragFrom (r, r.at (260, 300), {-0.4f}); },
         10.0f, "B E"},
        {"a drag of 0.6 pixels is one pixel", 10.0f, [] (DialRig& r) { dragFrom (r, r.at (260, 300), {-0.6f}); },
         10.0f + 50.0f / 190.0f, "B V E"},
        {"Ctrl-click resets to 10 dB as its own gesture; the drag after it does nothing", 30.0f,
         [ctrl] (DialRig& r)
         {
             // Ctrl is down before the press, because the press itself does the reset. If the drag
             // still counted, 120 pixels up would add about 31.6 dB to the 10.
             r.window.setKeys (ctrl);
             dragFrom (r, r.at (260, 300), {-60.0f, -120.0f});
         },
         10.0f, "B V E"},
        // JUCE 7 sends the double-click after the second mouse-up, so the reset is a complete
        // gesture of its own right after the second click's.
        {"a double-click resets to 10 dB", 42.0f, [] (DialRig& r) { r.window.doubleClick (r.at (300, 300)); }, 10.0f,
         "B E B E B V E"},
        {"a press outside the circle goes behind the dial", 30.0f,
         [] (DialRig& r)
         {
             // x 47 is 213 from the centre at 260, one pixel outside the circle. The two presses
             // behind are the corner click of dragFrom and this one.
             dragFrom (r, r.at (47, 260), {-100.0f});
             EXPECT_EQ (r.behind.presses, 2);
         },
         30.0f, ""},
        {"a press on the circle's edge is the dial's", 30.0f,
         [] (DialRig& r)
         {
             // x 48 is exactly 212 from the centre and still belongs to the dial, so only the
             // corner click lands behind. 19 pixels up add 5 dB.
             dragFrom (r, r.at (48, 260), {-19.0f});
             EXPECT_EQ (r.behind.presses, 1);
         },
         35.0f, "B V E"},
    });
}

TEST (DriveDial, TheWheelStepsTheNormalisedValue)
{
    // Neither value is a usable distance. The dial must drop such an event without opening a
    // gesture, not clamp it to an end of the range.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* name;
        std::function<void (DialRig&, juce::Point<float>)> act;
        float expectedNormalised;
        const char* gestures;
    };
    // The step is 0.15 of the delta in normalised units: 0.2 gives 0.03 and 0.3 gives 0.045. The
    // axis with the larger size counts, horizontal movement has its sign turned round, and the
    // reversed flag flips the result. A delta of 5 would add 0.75 and is clamped at 1. In the
    // held-button case the B and E come from the press and release, with no V between them.
    const Case cases[] = {
        {"deltaY 0.2 raises by 0.03", [] (DialRig& r, auto p) { r.window.wheel (p, wheelOf (0.0f, 0.2f)); }, 0.53f,
         "B V E"},
        {"reversed lowers", [] (DialRig& r, auto p) { r.window.wheel (p, wheelOf (0.0f, 0.2f, true)); }, 0.47f,
         "B V E"},
        {"deltaX 0.3 over deltaY 0.1 lowers by 0.045",
         [] (DialRig& r, auto p) { r.window.wheel (p, wheelOf (0.3f, 0.1f)); }, 0.455f, "B V E"},
        {"deltaX -0.3 raises by 0.045", [] (DialRig& r, auto p) { r.window.wheel (p, wheelOf (-0.3f, 0.1f)); }, 0.545f,
         "B V E"},
        {"deltaX reversed raises", [] (DialRig& r, auto p) { r.window.wheel (p, wheelOf (0.3f, 0.1f, true)); }, 0.545f,
         "B V E"},
        {"equal sizes use deltaY", [] (DialRig& r, auto p) { r.window.wheel (p, wheelOf (0.2f, -0.2f)); }, 0.47f,
         "B V E"},
        {"a big step stops at the end", [] (DialRig& r, auto p) { r.window.wheel (p, wheelOf (0.0f, 5.0f)); }, 1.0f,
         "B V E"},
        {"two events, two gestures",
         [] (DialRig& r, auto p)
         {
             // These two events have different times, so each makes a full gesture and adds 0.03.
             r.window.wheel (p, wheelOf (0.0f, 0.2f));
             r.window.wheel (p, wheelOf (0.0f, 0.2f));
         },
         0.56f, "B V E B V E"},
        {"the same event time twice counts once",
         [] (DialRig& r, auto p)
         {
             // The last argument makes the second event carry the time of the first, so only one
             // step of 0.03 is counted.
             r.window.wheel (p, wheelOf (0.0f, 0.2f));
             r.window.wheel (p, wheelOf (0.0f, 0.2f), true);
         },
         0.53f, "B V E"},
        {"a zero-delta event is taken: a repeat of its time is ignored",
         [] (DialRig& r, auto p)
         {
             // The empty event changes nothing, yet its time is remembered. The real step after it
             // has the same time and is therefore dropped.
             r.window.wheel (p, wheelOf (0.0f, 0.0f));
             r.window.wheel (p, wheelOf (0.0f, 0.2f), true);
         },
         0.5f, ""},
        {"zero changes nothing", [] (DialRig& r, auto p) { r.window.wheel (p, wheelOf (0.0f, 0.0f)); }, 0.5f, ""},
        {"NaN changes nothing", [nan] (DialRig& r, auto p) { r.window.wheel (p, wheelOf (0.0f, nan)); }, 0.5f, ""},
        {"infinity changes nothing", [inf] (DialRig& r, auto p) { r.window.wheel (p, wheelOf (0.0f, inf)); }, 0.5f, ""},
        {"a held button ignores the wheel",
         [] (DialRig& r, auto p)
         { r.window.wheel (p, wheelOf (0.0f, 0.2f), false, juce::ModifierKeys::leftButtonModifier); },
         0.5f, "B E"},
        {"outside the circle the wheel goes behind",
         [] (DialRig& r, auto)
         {
             // The point passed in is not used here, as it lies inside the circle. This one is a
             // pixel outside.
             r.window.wheel (r.at (47, 260), wheelOf (0.0f, 0.2f));
             EXPECT_EQ (r.behind.wheels, 1);
         },
         0.5f, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 25 dB is half of the range, so each case starts at 0.5 with room to move both ways.
        DialRig rig (25.0f);
        ASSERT_TRUE (rig.window.hasPeer());
        GestureLog log (*rig.drive);

        // The point is 60 above the centre: inside the circle and clear of the value field, which
        // starts at y 430.
        c.act (rig, rig.at (260, 200));

        EXPECT_NEAR (rig.drive->getValue(), c.expectedNormalised, 1.0e-6f);
        EXPECT_EQ (log.text(), c.gestures);
        // The case is recognised by the start of its name, so renaming it would apply the check to
        // the one case that must reach the component behind.
        if (std::string (c.name).rfind ("outside", 0) != 0)
        {
            EXPECT_EQ (rig.behind.wheels, 0) << "the dial keeps its wheel events";
        }
    }
}

TEST (DriveDial, HitsInsideACircleOfRadius212)
{
    struct Case
    {
        int x;
        int y;
        bool hit;
    };
    // Along the axes the limit is 212 from the centre. On the diagonal, 149 each way is 210.7 and
    // a hit, while 150 is 212.1 and a miss. The last two points are opposite corners of the value
    // field, which must lie inside the circle because JUCE does not offer a point to children when
    // their parent refuses it.
    const Case cases[] = {
        {260, 260, true}, {48, 260, true},  {47, 260, false}, {472, 260, true},  {473, 260, false},
        {260, 48, true},  {260, 47, false}, {260, 472, true}, {260, 473, false}, {410, 410, false},
        {409, 409, true}, {0, 0, false},    {214, 430, true}, {305, 459, true},
    };

    DialRig rig (10.0f);
    for (const auto& c : cases)
    {
        EXPECT_EQ (rig.dial->hitTest (c.x, c.y), c.hit) << c.x << ", " << c.y;
        // The same points are tried through the window, shifted by the dial's position. A hit may
        // end at the stone or the field, so children of the dial count as well.
        const auto* target = rig.window.getComponentAt (juce::Point<int> (277 + c.x, 40 + c.y));
        const auto isDialOrChild = target == rig.dial.get() || rig.dial->isParentOf (target);
        EXPECT_EQ (isDialOrChild, c.hit) << "window routing at " << c.x << ", " << c.y;
    }
}

TEST (DriveDial, TheValueFieldShowsAndTakesTheDrive)
{
    DialRig rig (10.0f);
    ASSERT_TRUE (rig.window.hasPeer());
    auto& field = rig.dial->getValueField();

    // The point is inside the field's box, which spans x 214 to 306 and y 430 to 460 in the dial.
    rig.window.click (rig.at (260, 445));
    ASSERT_TRUE (field.isEditing()) << "a click on the drive value opens its box";
    EXPECT_EQ (field.getEditor().getText(), "10.0");
    // The whole text is selected on opening, so typing replaces it. That is why 24 comes out below
    // and not a mix with the old digits.
    EXPECT_EQ (field.getEditor().getHighlightedText(), "10.0");

    // Starts only now, so the log shows the commit alone.
    GestureLog log (*rig.drive);
    rig.window.type ("24");
    rig.window.pressReturn();
    pumpMessages();
    EXPECT_FALSE (field.isEditing());
    EXPECT_NEAR (rig.db(), 24.0f, 1.0e-5f);
    EXPECT_EQ (log.text(), "B V E");

    // 24 dB lights ticks 0 to 24, which makes 25. The dial is painted again before the count is
    // read.
    render (*rig.dial);
    EXPECT_EQ (rig.dial->getLitTickCount(), 25) << "the ticks follow a change from the field";

    // A press on the dial beside the open box commits it before the drag's own gesture begins.
    rig.window.click (rig.at (260, 445));
    ASSERT_TRUE (field.isEditing());
    rig.window.type ("30");
    log.clear();
    rig.window.click (rig.at (260, 200));
    pumpMessages();
    EXPECT_FALSE (field.isEditing());
    EXPECT_NEAR (rig.db(), 30.0f, 1.0e-5f);
    // The first three entries commit 30 from the box. The last two are the click on the dial,
    // which opens and closes a gesture without a value because the pointer did not move.
    EXPECT_EQ (log.text(), "B V E B E");
}

TEST (DriveDial, WithoutADriveParameterItIsInert)
{
    // The layout holds only a mix parameter, so looking up the drive finds nothing.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"mix", 1}, "Mix",
                                                             juce::NormalisableRange<float> (0.0f, 100.0f), 50.0f));
    hvn::test::BareProcessor bare (std::move (layout));
    auto& mix = *bare.state.getParameter ("mix");
    // With no drive to listen to, the log watches the one parameter there is and shows that the
    // dial does not change it instead.
    GestureLog log (mix);

    TestWindow window (600, 600);
    ASSERT_TRUE (window.hasPeer());
    // Both the stone and the window are declared before the dial, so the dial is destroyed first.
    LavaStone stone{{}};
    DriveDial dial (bare.state, stone);
    window.addAndMakeVisible (dial);
    dial.setBounds (0, 0, 520, 520);

    EXPECT_EQ (dial.getDriveParameter(), nullptr);
    EXPECT_EQ (dial.currentDb(), 0.0f);

    // Goes through a click, a Ctrl-click, a double-click, a drag and a wheel step in turn, since
    // each could reach for the missing parameter by its own route.
    window.click ({260.0f, 300.0f});
    window.setKeys (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    window.click ({260.0f, 300.0f});
    window.setKeys ({});
    window.doubleClick ({260.0f, 300.0f});
    window.press ({260.0f, 300.0f});
    window.drag ({260.0f, 100.0f});
    window.release ({260.0f, 100.0f});
    window.wheel ({260.0f, 300.0f}, wheelOf (0.0f, 0.5f));
    EXPECT_FALSE (dial.isDragging());
    EXPECT_EQ (log.text(), "");

    render (dial);
    EXPECT_EQ (dial.getLitTickCount(), 1) << "the ticks show 0 dB";

    // The dial is at the window's origin here, so its own coordinates serve directly. This is the
    // spot that opens the box when a drive exists.
    window.click ({260.0f, 445.0f});
    EXPECT_FALSE (dial.getValueField().isEditing()) << "the field has no parameter to edit";
}

// Makes two pictures for a person to look at and compares nothing itself. At 23 dB, 24 ticks are
// lit and the rest show the background's own.
TEST (DriveDial, RendersForReview)
{
    DialRig rig (23.0f);

    struct Plate : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            // A stand-in for the plate: page colour, ring and the unlit ticks.
            g.fillAll (juce::Colour (0xff060606));
            g.setColour (juce::Colour (0xff2e2925));
            g.drawEllipse (juce::Rectangle<float> (60, 60, 400, 400), 1.0f);
            // Uses the dial's own angles and the same tick sizes as the geometry test, so the lit
            // ticks fall exactly on the unlit ones.
            for (int k = 0; k < DriveDial::tickCount; ++k)
            {
                const auto a = DriveDial::tickAngle (k);
                g.drawLine ({DriveDial::tickPoint (a, k % 10 == 0 ? 178.0f : 184.0f), DriveDial::tickPoint (a, 200.0f)},
                            k % 10 == 0 ? 3.0f : 2.2f);
            }
        }
    } plate;
    plate.setBounds (0, 0, 520, 520);
    // The dial moves from the window into the plate, so that one picture holds both. Its bounds
    // are set anew because the plate puts it at the origin.
    rig.window.removeChildComponent (rig.dial.get());
    plate.addAndMakeVisible (*rig.dial);
    rig.dial->setBounds (0, 0, 520, 520);
    // Updates the stone's frames by hand before the first picture is taken.
    rig.stone.updateFrames (rig.stone.level());

    hvn::test::renderForReview (plate, "drive-dial.png", 1.0f);

    // The same with the entry box open.
    rig.dial->getValueField().beginEdit();
    hvn::test::renderForReview (plate, "drive-dial-editing.png", 1.0f);
    rig.dial->getValueField().endEdit (false);
    // The plate is declared after the rig and so is destroyed before it. Releasing the dial here
    // takes it out of the plate while both still exist.
    rig.dial.reset();
}

} // namespace
