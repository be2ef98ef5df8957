/*
 * Fixes the parameter set that hosts see and the conversions between plain values, normalised
 * values and text. One table of expected parameters serves both the host-facing list and the
 * snapshot that the processor takes from it. The text tests call the formatting and parsing
 * functions directly, then go through a parameter to check that the result is held inside its
 * range. The last two groups cover the decimal reader beneath the parsing and the logarithmic
 * frequency mapping.
 */
#include "engine/DecimalText.h"
#include "engine/HVNClipperProcessor.h"
#include "engine/ValueTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{

struct Expected
{
    const char* id;
    const char* name;
    float start, end, defaultValue;
    const char* defaultText;
};

// The order is part of the test: entry i is compared with the host's parameter i and with value i
// of the snapshot arrays below. Moving a row breaks both comparisons.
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
    ASSERT_EQ (list.size(), 10);

    for (int i = 0; i < 10; ++i)
    {
        const auto& e = expectedParameters[i];
        auto* fp = dynamic_cast<juce::AudioParameterFloat*> (list[i]);
        ASSERT_NE (fp, nullptr) << e.id;
        EXPECT_EQ (fp->getParameterID(), e.id);
        EXPECT_EQ (fp->getVersionHint(), 1) << e.id;
        EXPECT_EQ (fp->getName (100), e.name);
        EXPECT_EQ (fp->range.start, e.start) << e.id;
        EXPECT_EQ (fp->range.end, e.end) << e.id;
        // The tolerance grows with the default, about 0.0125 for 12549 Hz, because the stored
        // value has been through the logarithmic mapping. For a default of 0 it is 0, so the match
        // must be exact.
        EXPECT_NEAR (fp->get(), e.defaultValue, e.defaultValue * 1e-6f) << e.id;
        EXPECT_EQ (list[i]->getText (list[i]->getDefaultValue(), 100), e.defaultText) << e.id;
        EXPECT_TRUE (fp->isAutomatable());
        EXPECT_FALSE (fp->isMetaParameter());
        // The unit is already in the value text, as in "10.0 dB", so a label as well would make a
        // host that appends it show the unit twice.
        EXPECT_EQ (fp->getLabel(), "");
    }
}

TEST (Parameters, SnapshotAfterConstructionEqualsTheDefaults)
{
    hvn::HVNClipperProcessor p;
    const auto s = p.snapshotParameters();
    const double values[] = {s.inputGain, s.drive,    s.tone,      s.symmetry,  s.clipFilter,
                             s.mix,       s.lpFilter, s.shelfFreq, s.shelfGain, s.outputGain};
    const hvn::ParamSnapshot d;
    const double defaults[] = {d.inputGain, d.drive,    d.tone,      d.symmetry,  d.clipFilter,
                               d.mix,       d.lpFilter, d.shelfFreq, d.shelfGain, d.outputGain};
    for (int i = 0; i < 10; ++i)
    {
        // The tree stores a normalised float, so a logarithmic default comes back within float rounding.
        EXPECT_NEAR (values[i], expectedParameters[i].defaultValue, 1e-6 * expectedParameters[i].defaultValue)
            << expectedParameters[i].id;
        // A snapshot built by itself has not passed through the normalised form, so it must equal
        // the table exactly, unlike the values read from the processor above.
        EXPECT_EQ (defaults[i], static_cast<double> (expectedParameters[i].defaultValue)) << expectedParameters[i].id;
    }
}

TEST (Parameters, SnapshotFollowsHostChanges)
{
    hvn::HVNClipperProcessor p;
    // Goes the way a host does, with a normalised value: 75 on the 0 to 100 range is sent as 0.75.
    param (p, "mix").setValueNotifyingHost (param (p, "mix").convertTo0to1 (75.0f));
    param (p, "shelfGain").setValueNotifyingHost (param (p, "shelfGain").convertTo0to1 (-6.0f));
    const auto s = p.snapshotParameters();
    EXPECT_NEAR (s.mix, 75.0, 1e-4);
    EXPECT_NEAR (s.shelfGain, -6.0, 1e-4);
}

TEST (ValueTexts, FormatAsTheHostShowsThem)
{
    struct Case
    {
        juce::String (*format) (float, int);
        float value;
        const char* text;
    };
    // Percent halves go to the even neighbour: 12.5 and 2.5 give 12 and 2, while 13.5 and 3.5 give
    // 14 and 4. A value of -0.5 rounds to zero and must not appear as "-0 %".
    const Case cases[] = {
        {hvn::decibelText, 0.0f, "0.0 dB"},     {hvn::decibelText, 10.0f, "10.0 dB"},
        {hvn::decibelText, -30.0f, "-30.0 dB"}, {hvn::decibelText, 12.34f, "12.3 dB"},
        {hvn::percentText, 50.0f, "50 %"},      {hvn::percentText, 12.5f, "12 %"},
        {hvn::percentText, 13.5f, "14 %"},      {hvn::percentText, -0.5f, "0 %"},
        {hvn::percentText, 2.5f, "2 %"},        {hvn::percentText, 3.5f, "4 %"},
        {hvn::hertzText, 12549.0f, "12549 Hz"}, {hvn::hertzText, 20000.0f, "20000 Hz"},
        {hvn::hertzText, 111.5f, "112 Hz"},
    };
    // The second argument is 3, yet texts such as "12549 Hz" come back whole, so the formatters do
    // not cut to that length.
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
    // A comma is dropped and not taken as a decimal point, so "12,5 %" reads as 125. The k in
    // "1.2k" is dropped too and does not multiply by a thousand. Text without digits gives 0.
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
    // Parsing comes first and limiting second. "12,5 %" becomes 125 and ends at the mix maximum of
    // 100; "1.2k" becomes 1.2 and ends at the tone minimum of 20.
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
        // Runs of 400 or 1100 digits exceed what a float can hold. The parser must still return a
        // finite number, since an infinity would spoil the normalising step.
        EXPECT_TRUE (std::isfinite (hvn::valueFromText (c.text))) << c.id << " " << c.text.substr (0, 20);
        EXPECT_NEAR (prm.convertFrom0to1 (normalised), c.plain, 1e-3f) << c.id << " " << c.text.substr (0, 20);
    }
}

// The number reader agrees with JUCE's to the bit wherever JUCE's is sound, and gives the
// mathematically right answer where JUCE's exponent would overflow.
TEST (DecimalText, ReadsAsJuceDoesWithoutOverflow)
{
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
        // Comparing bytes tells -0 from +0, which == would not. NaNs are accepted as a pair
        // because their bit patterns may differ.
        const double ours = hvn::readDecimal (text), theirs = juce::String (text).getDoubleValue();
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
    // These exponents do not fit in 32 bits. In the last case 2000 ones alone would exceed the
    // double range, but together with e-1999 they make 1.111..., so digits and exponent must be
    // combined before the value overflows.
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

    // Both ends must be exact, so that a parameter at its limit is sent as exactly 0 or 1.
    EXPECT_EQ (range.convertTo0to1 (20.0f), 0.0f);
    EXPECT_EQ (range.convertTo0to1 (20000.0f), 1.0f);
    EXPECT_NEAR (range.convertFrom0to1 (0.0f), 20.0f, 20.0f * 1e-6f);
    EXPECT_NEAR (range.convertFrom0to1 (1.0f), 20000.0f, 20000.0f * 1e-6f);
    // Halfway on a logarithmic scale is the geometric mean: the square root of 20 * 20000 is about
    // 632.46.
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 632.4555f, 1e-3f);

    struct Case
    {
        float hz, normalised;
    };
    // Each position is ln(hz / 20) / ln(1000). For 112 Hz that is ln(5.6) / ln(1000), or 1.72277 /
    // 6.90776 = 0.249396.
    const Case defaults[] = {{112.0f, 0.249396f}, {12549.0f, 0.932526f}, {15000.0f, 0.958354f}, {4000.0f, 0.767010f}};
    for (const auto& c : defaults)
        EXPECT_NEAR (range.convertTo0to1 (c.hz), c.normalised, 1e-6f) << c.hz;

    EXPECT_EQ (range.snapToLegalValue (5.0f), 20.0f);
    EXPECT_EQ (range.snapToLegalValue (50000.0f), 20000.0f);
}

} // namespace
