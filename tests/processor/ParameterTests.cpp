/*
 * Checks the processor's parameters as a host meets them: their IDs, ranges, defaults and texts,
 * the snapshot taken of them, and how text, non-finite and out-of-range input is handled. The
 * expected table, the processor's parameter list and the snapshot arrays are compared by index, so
 * all of them must stay in host order. The tests build their own processors, so no setting carries
 * over from one test to another. The number reader, the text formatters and the logarithmic
 * frequency range are also tested on their own, against fixed results or JUCE's reading.
 */
#include "engine/DecimalText.h"
#include "engine/HVNClipperProcessor.h"
#include "engine/ParameterLayout.h"
#include "engine/ValueTexts.h"
#include "tests/processor/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

struct Expected
{
    const char* id;
    const char* name;
    // Plain units, not normalised positions. The tolerances below are products of defaultValue, so
    // a negative default would give a negative tolerance and fail.
    float start, end, defaultValue;
    const char* defaultText;
};

// The row's place is part of the check: row i is compared with the parameter at index i, so
// swapping two parameters fails even if both are otherwise right.
const Expected expectedParameters[] = {
    {"inputGain", "Input Gain", -30.0f, 30.0f, 0.0f, "0.0 dB"},
    {"drive", "Drive", 0.0f, 50.0f, 10.0f, "10.0 dB"},
    {"tone", "Tone", 20.0f, 20000.0f, 112.0f, "112 Hz"},
    {"symmetry", "Symmetry", -100.0f, 100.0f, 0.0f, "0 %"},
    {"clipFilter", "Clip Filter", 20.0f, 20000.0f, 12549.0f, "12549 Hz"},
    {"mix", "Mix", 0.0f, 100.0f, 50.0f, "50 %"},
    {"lpFilter", "LP Filter", 20.0f, 20000.0f, 15000.0f, "15000 Hz"},
    {"shelfFreq", "High Shelf Freq", 20.0f, 20000.0f, 4000.0f, "4000 Hz"},
    {"shelfGain", "High Shelf Gain", -30.0f, 30.0f, 0.0f, "0.0 dB"},
    {"outputGain", "Output Gain", -30.0f, 30.0f, 0.0f, "0.0 dB"},
};

// The reference is to the processor's own parameter, so it is good only while p lives.
juce::RangedAudioParameter& param (hvn::HVNClipperProcessor& p, const char* id)
{
    auto* result = p.parameters.getParameter (id);
    EXPECT_NE (result, nullptr) << id;
    return *result;
}

TEST (Parameters, TenInHostOrderWithNamesRangesDefaultsAndTexts)
{
    hvn::HVNClipperProcessor p;
    const auto& list = p.getParameters();
    // Stops the test on a wrong count, because the loop below indexes ten entries whatever the
    // size is.
    ASSERT_EQ (list.size(), 10);

    for (int i = 0; i < 10; ++i)
    {
        const auto& e = expectedParameters[i];
        // The cast gives access to the public range. Value, default and text are still asked
        // through list[i], because AudioParameterFloat keeps its overrides of those private.
        auto* fp = dynamic_cast<juce::AudioParameterFloat*> (list[i]);
        ASSERT_NE (fp, nullptr) << e.id;
        EXPECT_EQ (fp->getParameterID(), e.id);
        EXPECT_EQ (fp->getVersionHint(), 1) << e.id;
        EXPECT_EQ (fp->getName (100), e.name);
        EXPECT_EQ (fp->range.start, e.start) << e.id;
        EXPECT_EQ (fp->range.end, e.end) << e.id;
        // The tolerance is relative: 112 Hz may be off by about 0.0001, while a default of 0 has a
        // tolerance of 0 and must come back exactly.
        EXPECT_NEAR (fp->convertFrom0to1 (list[i]->getValue()), e.defaultValue, e.defaultValue * 1e-6f) << e.id;
        EXPECT_EQ (list[i]->getText (list[i]->getDefaultValue(), 100), e.defaultText) << e.id;
        EXPECT_TRUE (fp->isAutomatable());
        EXPECT_FALSE (fp->isMetaParameter());
        EXPECT_EQ (fp->getLabel(), "");
    }
}

TEST (Parameters, SnapshotAfterConstructionEqualsTheDefaults)
{
    hvn::HVNClipperProcessor p;
    const auto s = p.snapshotParameters();
    // Written out in host order, so that index i names the same parameter here, in defaults and in
    // expectedParameters.
    const double values[] = {s.inputGain, s.drive,    s.tone,      s.symmetry,  s.clipFilter,
                             s.mix,       s.lpFilter, s.shelfFreq, s.shelfGain, s.outputGain};
    // A default-constructed snapshot has been through no normalised conversion, so its numbers are
    // held to the table exactly, while the processor's are given a tolerance.
    const hvn::ParamSnapshot d;
    const double defaults[] = {d.inputGain, d.drive,    d.tone,      d.symmetry,  d.clipFilter,
                               d.mix,       d.lpFilter, d.shelfFreq, d.shelfGain, d.outputGain};
    for (int i = 0; i < 10; ++i)
    {
        // The tree stores a normalised float, so a logarithmic default comes back within float rounding.
        EXPECT_NEAR (values[i], expectedParameters[i].defaultValue, 1e-6 * expectedParameters[i].defaultValue)
            << expectedParameters[i].id;
        EXPECT_EQ (defaults[i], static_cast<double> (expectedParameters[i].defaultValue)) << expectedParameters[i].id;
    }
}

TEST (Parameters, SnapshotFollowsHostChanges)
{
    hvn::HVNClipperProcessor p;
    // The host path takes positions, so plain values are converted first: 75 % becomes 0.75, and
    // -6 dB in a range of -30 to 30 becomes 24 / 60 = 0.4.
    param (p, "mix").setValueNotifyingHost (param (p, "mix").convertTo0to1 (75.0f));
    param (p, "shelfGain").setValueNotifyingHost (param (p, "shelfGain").convertTo0to1 (-6.0f));
    const auto s = p.snapshotParameters();
    EXPECT_NEAR (s.mix, 75.0, 1e-4);
    EXPECT_NEAR (s.shelfGain, -6.0, 1e-4);
}

juce::MemoryBlock savedState (hvn::HVNClipperProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// A non-finite normalised value, handed to a parameter while a tone plays, leaves that parameter,
// the sound and the saved state as they are; the same instance then follows normal values. A
// value outside 0..1 is clamped to the nearer end.
TEST (Parameters, NonFiniteValuesLeaveTheParameterAsItWas)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float normalised;
        const char* why;
        int kept; // 1: the parameter keeps its value; 0: it goes to the start; 2: to the end
    };
    const Case cases[] = {{nan, "NaN", 1},  {-nan, "-NaN", 1},  {inf, "+Inf", 1},  {-inf, "-Inf", 1},
                          {1.5f, "1.5", 2}, {-0.5f, "-0.5", 0}, {1e30f, "1e30", 2}};
    constexpr int blockSize = 512;
    // Six blocks: number 0 runs before the odd value, 1 and 2 after it, and 3 to 5 after both
    // instances are given a normal value again.
    const auto input = rig::testSignal<float> (2, 6 * blockSize, 48000.0);

    for (const auto& c : cases)
        for (size_t i = 0; i < std::size (hvn::parameterIds); ++i)
        {
            const auto* id = hvn::parameterIds[i];
            const auto label = juce::String (id) + " " + c.why;
            // The reference never receives the odd value. It goes through the same blocks as p, so
            // any trace the odd value leaves in p's sound or state shows up as a difference.
            hvn::HVNClipperProcessor p, reference;
            for (auto* q : {&p, &reference})
            {
                rig::prepare (*q, 48000.0, blockSize);
                // 0.3 is neither an end nor the default position of any parameter (drive's default
                // sits at 0.2, mix's at 0.5), so falling back to a default or an end cannot pass
                // for keeping the value.
                q->parameters.getParameter (id)->setValueNotifyingHost (0.3f);
            }
            auto& prm = *p.parameters.getParameter (id);
            const auto before = prm.getValue();
            const auto plainBefore = p.rawValues[i]->load();

            juce::MidiBuffer midi;
            // Runs block n of the input through q and returns the output. Both instances must be
            // given the same block numbers in the same order, since processing carries state from
            // block to block.
            auto block = [&] (hvn::HVNClipperProcessor& q, int n)
            {
                auto b = rig::slice (input, n * blockSize, blockSize);
                q.processBlock (b, midi);
                return b;
            };
            EXPECT_TRUE (rig::identical (block (p, 0), block (reference, 0))) << label;

            prm.setValueNotifyingHost (c.normalised);
            // For clamped cases the reference is sent straight to the end expected of p: 1.5 is
            // matched by 1.0 and -0.5 by 0.0. For refused ones it stays at 0.3.
            if (c.kept != 1)
                reference.parameters.getParameter (id)->setValueNotifyingHost (c.kept == 0 ? 0.0f : 1.0f);
            const auto expected = reference.parameters.getParameter (id)->getValue();
            EXPECT_EQ (prm.getValue(), expected) << label;
            EXPECT_EQ (p.rawValues[i]->load(), reference.rawValues[i]->load()) << label;
            if (c.kept == 1)
            {
                EXPECT_TRUE (prm.getValue() == before && p.rawValues[i]->load() == plainBefore) << label;
            }

            for (int n = 1; n < 3; ++n)
            {
                const auto out = block (p, n);
                EXPECT_TRUE (rig::identical (out, block (reference, n))) << label << " block " << n;
                // Matching the reference does not by itself show that the output is finite, so
                // that is checked separately.
                EXPECT_TRUE (std::isfinite (out.getMagnitude (0, blockSize))) << label;
            }
            EXPECT_EQ (savedState (p), savedState (reference)) << label;
            const auto saved = savedState (p);
            // Skips the 8 header bytes and leaves out the closing zero byte, hence size - 9
            // characters of XML.
            const auto text =
                juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, (int)saved.getSize() - 9);
            // This is a plain substring search over the whole XML, so a parameter ID containing
            // "nan" or "inf" would trip it.
            EXPECT_FALSE (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf")) << label;

            for (auto* q : {&p, &reference})
                q->parameters.getParameter (id)->setValueNotifyingHost (0.8f);
            for (int n = 3; n < 6; ++n)
                EXPECT_TRUE (rig::identical (block (p, n), block (reference, n))) << label << " block " << n;
        }
}

// Whoever listens to a parameter (the editor's controls, a host's controller) is told the value
// it kept after being told of the refused one.
TEST (Parameters, ListenersEndOnTheKeptValue)
{
    // Keeps only the latest value, so being told of the refused one first does no harm as long as
    // the kept one follows. The initial -1 is no normalised position and would show that nothing
    // was heard.
    struct LastHeard : juce::AudioProcessorParameter::Listener
    {
        float value = -1.0f;
        void parameterValueChanged (int, float newValue) override { value = newValue; }
        void parameterGestureChanged (int, bool) override {}
    };

    hvn::HVNClipperProcessor p;
    for (const auto bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        auto& prm = *p.parameters.getParameter ("mix");
        prm.setValueNotifyingHost (0.25f);

        LastHeard listener;
        prm.addListener (&listener);
        float attached = -1.0f;
        // Reports plain units, so position 0.25 of mix arrives as 25. No initial update is
        // requested, so 25 can only come from the call with the bad value. The attachment calls
        // back at once only on JUCE's message thread, so the test counts on running there.
        juce::ParameterAttachment attachment (prm, [&] (float plain) { attached = plain; });

        prm.setValueNotifyingHost (bad);
        // NaN compares unequal to itself, so this also fails if both the listener and the
        // parameter ended on NaN.
        EXPECT_EQ (listener.value, prm.getValue()) << bad;
        EXPECT_EQ (attached, 25.0f) << bad;
        // The listener is local to this pass of the loop and has to be detached before it is
        // destroyed, as the parameter outlives it.
        prm.removeListener (&listener);
    }
}

TEST (ValueTexts, FormatAsTheHostShowsThem)
{
    struct Case
    {
        juce::String (*format) (float, int);
        float value;
        const char* text;
    };
    // The percent rows pin ties to the even neighbour: 12.5 gives 12 and 13.5 gives 14, 2.5 gives
    // 2 and 3.5 gives 4. The -0.5 row also requires a zero without a minus sign.
    const Case cases[] = {
        {hvn::decibelText, 0.0f, "0.0 dB"},     {hvn::decibelText, 10.0f, "10.0 dB"},
        {hvn::decibelText, -30.0f, "-30.0 dB"}, {hvn::decibelText, 12.34f, "12.3 dB"},
        {hvn::percentText, 50.0f, "50 %"},      {hvn::percentText, 12.5f, "12 %"},
        {hvn::percentText, 13.5f, "14 %"},      {hvn::percentText, -0.5f, "0 %"},
        {hvn::percentText, 2.5f, "2 %"},        {hvn::percentText, 3.5f, "4 %"},
        {hvn::hertzText, 12549.0f, "12549 Hz"}, {hvn::hertzText, 20000.0f, "20000 Hz"},
        {hvn::hertzText, 111.5f, "112 Hz"},
    };
    // The second argument is 3, shorter than texts such as "12549 Hz", and the full text is still
    // expected.
    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value, 3), c.text) << c.value;
}

TEST (ValueTexts, ParsingDropsEverythingButDigitsSignAndPoint)
{
    struct Case
    {
        const char* text;
        float value;
    };
    // A comma is dropped rather than read as a decimal point, so "12,5 %" is 125. The k is dropped
    // too and does not multiply by 1000. Text without digits reads as 0.
    const Case cases[] = {
        {"12,5 %", 125.0f}, {"-3.5 dB", -3.5f}, {"1.2k", 1.2f}, {"abc", 0.0f}, {"", 0.0f}, {"  42 Hz", 42.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (hvn::valueFromText (c.text), c.value) << c.text;
}

TEST (ValueTexts, HostTextLandsInsideTheRange)
{
    hvn::HVNClipperProcessor p;
    struct Case
    {
        const char* id;
        std::string text;
        float plain;
    };
    // Parsing comes first and clamping second: "12,5 %" becomes 125 and then 100, and "1.2k"
    // becomes 1.2 and then 20 Hz. The long digit strings stand for numbers far beyond a float.
    const Case cases[] = {
        {"mix", "12,5 %", 100.0f},
        {"tone", "1.2k", 20.0f},
        {"tone", "abc", 20.0f},
        {"tone", "99999", 20000.0f},
        {"drive", "-3.5 dB", 0.0f},
        {"inputGain", "-3.5 dB", -3.5f},
        {"symmetry", "-250", -100.0f},
        {"mix", std::string (400, '9'), 100.0f},
        {"tone", "-" + std::string (400, '9'), 20.0f},
        {"drive", std::string (1100, '7'), 50.0f},
    };
    for (const auto& c : cases)
    {
        auto& prm = param (p, c.id);
        const auto normalised = prm.getValueForText (c.text);
        // Checked apart from the position, because clamping would hide an infinite reading: it too
        // would land on the end of the range.
        EXPECT_TRUE (std::isfinite (hvn::valueFromText (c.text))) << c.id << " " << c.text.substr (0, 20);
        EXPECT_NEAR (prm.convertFrom0to1 (normalised), c.plain, 1e-3f) << c.id << " " << c.text.substr (0, 20);
    }
}

// The number reader agrees with JUCE's to the bit wherever JUCE's is sound, and gives the
// mathematically right answer where JUCE's exponent would overflow.
TEST (DecimalText, ReadsAsJuceDoesWithoutOverflow)
{
    // Covers unfinished exponents, digits beyond a double's precision, denormals, overflow to
    // infinity, and near misses of the special words such as "nanx" and "in".
    const std::string sameAsJuce[] = {
        "0",
        "-0",
        "-0.0",
        "12.5",
        "  -3.25e2x",
        "+7",
        ".5",
        "5.",
        "1e",
        "1e+",
        "2E-3",
        "0.000123",
        "00012",
        "123456789012345678901234",
        "0.123456789012345678901234",
        "1.5e308",
        "1e-320",
        "4.9e-324",
        "1e309",
        "-1e310",
        "abc",
        "",
        "nan",
        "-NaN",
        "Inf",
        "-inFinity",
        "nanx",
        "in",
        "n",
        "1.2.3",
        std::string (400, '9'),
        std::string (300, '9') + ".5",
        "0." + std::string (400, '0') + "1",
    };
    for (const auto& text : sameAsJuce)
    {
        const double ours = hvn::readDecimal (text), theirs = juce::String (text).getDoubleValue();
        // Comparing bytes tells -0 from +0, which == would not. NaNs are accepted whatever their
        // bits, since sign and payload may differ.
        EXPECT_TRUE (std::memcmp (&ours, &theirs, sizeof (double)) == 0 || (std::isnan (ours) && std::isnan (theirs)))
            << text.substr (0, 30) << ": " << ours << " vs " << theirs;
    }

    // A sign without a digit reads as +0, as JUCE's strtod-based reading has it; JUCE's own digit
    // parser, which it uses under MinGW, gives -0 there.
    for (const auto* text : {"-.", "- 5"})
    {
        const double ours = hvn::readDecimal (text);
        EXPECT_TRUE (ours == 0.0 && !std::signbit (ours)) << text << ": " << ours;
    }

    constexpr auto inf = std::numeric_limits<double>::infinity();
    // In the last row 10^1999 and 10^-1999 both lie outside a double, yet together they give 1.11.
    // The reader has to combine digit count and exponent before scaling; scaling in two steps
    // would end at infinity or zero.
    const std::pair<std::string, double> beyondJuce[] = {
        {"1e9999999999999", inf},
        {"-1e99999999999999999999999", -inf},
        {"1e-9999999999999", 0.0},
        {"1" + std::string (1100, '0'), inf},
        {std::string (2000, '1') + "e-1999", 1.1111111111111112},
    };
    for (const auto& [text, expected] : beyondJuce)
        EXPECT_DOUBLE_EQ (hvn::readDecimal (text), expected) << text.substr (0, 30);
}

TEST (LogFrequencyRange, MapsInSinglePrecision)
{
    hvn::HVNClipperProcessor p;
    auto& tone = param (p, "tone");
    const auto& range = tone.getNormalisableRange();

    EXPECT_EQ (range.convertTo0to1 (20.0f), 0.0f);
    EXPECT_EQ (range.convertTo0to1 (20000.0f), 1.0f);
    EXPECT_NEAR (range.convertFrom0to1 (0.0f), 20.0f, 20.0f * 1e-6f);
    EXPECT_NEAR (range.convertFrom0to1 (1.0f), 20000.0f, 20000.0f * 1e-6f);
    // The middle position is the geometric mean of the ends: sqrt(20 * 20000) = 632.4555 Hz.
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 632.4555f, 1e-3f);

    struct Case
    {
        float hz, normalised;
    };
    // The position is log(hz / 20) / log(1000). For 112 Hz that is log(5.6) / log(1000) =
    // 0.249396.
    const Case defaults[] = {{112.0f, 0.249396f}, {12549.0f, 0.932526f}, {15000.0f, 0.958354f}, {4000.0f, 0.767010f}};
    for (const auto& c : defaults)
        EXPECT_NEAR (range.convertTo0to1 (c.hz), c.normalised, 1e-6f) << c.hz;

    EXPECT_EQ (range.snapToLegalValue (5.0f), 20.0f);
    EXPECT_EQ (range.snapToLegalValue (50000.0f), 20000.0f);
}

} // namespace
