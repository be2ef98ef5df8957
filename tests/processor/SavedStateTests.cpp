#include "engine/HVNClipperProcessor.h"
#include "engine/SavedState.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

juce::MemoryBlock saveState (hvn::HVNClipperProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void restore (hvn::HVNClipperProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

juce::MemoryBlock envelope (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    auto xml = juce::parseXML (xmlText);
    EXPECT_NE (xml, nullptr) << xmlText;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

float plainValue (hvn::HVNClipperProcessor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

void setPlain (hvn::HVNClipperProcessor& p, const char* id, float value)
{
    auto* prm = p.parameters.getParameter (id);
    prm->setValueNotifyingHost (prm->convertTo0to1 (value));
}

// Everything a restore could touch, to check that refused blocks change nothing.
struct Observed
{
    int requested, saved;
    bool reset;
    std::vector<float> values;

    explicit Observed (hvn::HVNClipperProcessor& p)
        : requested (p.requestedModel.load()), saved (p.savedModel.load()), reset (p.resetPending.load())
    {
        for (auto* raw : p.rawValues)
            values.push_back (raw->load());
    }

    bool operator== (const Observed& o) const
    {
        return requested == o.requested && saved == o.saved && reset == o.reset && values == o.values;
    }
};

TEST (SavedState, NewInstanceWritesTheEnvelopeWithDefaultsAndModelOne)
{
    hvn::HVNClipperProcessor p;
    const auto block = saveState (p);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "HVNClipper");
    EXPECT_EQ (xml->getStringAttribute ("modelVersion"), "1");
    EXPECT_EQ (xml->getNumChildElements(), 10);

    const std::pair<const char*, double> defaults[] = {
        {"inputGain", 0}, {"drive", 10},       {"tone", 112},       {"symmetry", 0},  {"clipFilter", 12549},
        {"mix", 50},      {"lpFilter", 15000}, {"shelfFreq", 4000}, {"shelfGain", 0}, {"outputGain", 0}};
    for (const auto& [id, value] : defaults)
    {
        auto* child = xml->getChildByAttribute ("id", id);
        ASSERT_NE (child, nullptr) << id;
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_NEAR (child->getDoubleAttribute ("value"), value, value * 1e-6 + 1e-9) << id;
    }
}

TEST (SavedState, RoundTripRestoresParametersModelAndRequestsASnap)
{
    hvn::HVNClipperProcessor p;
    setPlain (p, "drive", 33.0f);
    setPlain (p, "tone", 440.0f);
    setPlain (p, "mix", 80.0f);
    p.setModelVersion (3);
    const auto block = saveState (p);

    setPlain (p, "drive", 1.0f);
    setPlain (p, "tone", 2000.0f);
    setPlain (p, "mix", 10.0f);
    p.setModelVersion (2);
    p.resetPending = false;

    restore (p, block);
    EXPECT_NEAR (plainValue (p, "drive"), 33.0f, 1e-4f);
    EXPECT_NEAR (plainValue (p, "tone"), 440.0f, 1e-2f);
    EXPECT_NEAR (plainValue (p, "mix"), 80.0f, 1e-4f);
    EXPECT_EQ (p.requestedModel.load(), 3);
    EXPECT_EQ (p.savedModel.load(), 3);
    EXPECT_TRUE (p.resetPending.load());
}

TEST (SavedState, ModelVersionIsReadLikeAtolAndSavedBackUnchanged)
{
    struct Case
    {
        const char* attribute; // null: no attribute at all
        int requested, saved;
    };
    const Case cases[] = {
        {"3", 3, 3},     {"7", 1, 7},  {"-1", 1, -1},
        {"abc", 1, 0},   {"", 1, 0},   {" 2", 2, 2},
        {"2.9", 2, 2},   {"+4", 4, 4}, {"99999999999", 1, 2147483647},
        {nullptr, 1, 1},
    };

    for (const auto& c : cases)
    {
        hvn::HVNClipperProcessor p;
        p.setModelVersion (2);
        juce::String xml = "<HVNClipper";
        if (c.attribute != nullptr)
            xml << " modelVersion=\"" << c.attribute << "\"";
        xml << "/>";
        restore (p, envelope (xml));

        const auto label = c.attribute == nullptr ? "(none)" : c.attribute;
        EXPECT_EQ (p.requestedModel.load(), c.requested) << label;
        EXPECT_EQ (p.savedModel.load(), c.saved) << label;

        auto saved = juce::AudioProcessor::getXmlFromBinary (saveState (p).getData(),
                                                             static_cast<int> (saveState (p).getSize()));
        ASSERT_NE (saved, nullptr);
        EXPECT_EQ (saved->getIntAttribute ("modelVersion"), c.saved) << label;
    }
}

TEST (SavedState, MissingParametersTakeTheirDefaults)
{
    hvn::HVNClipperProcessor p;
    setPlain (p, "drive", 40.0f);
    setPlain (p, "mix", 90.0f);
    restore (p, envelope ("<HVNClipper modelVersion=\"1\"><PARAM id=\"mix\" value=\"25\"/></HVNClipper>"));
    EXPECT_NEAR (plainValue (p, "mix"), 25.0f, 1e-4f);
    EXPECT_NEAR (plainValue (p, "drive"), 10.0f, 1e-4f);
}

TEST (SavedState, RootNameIgnoresLetterCase)
{
    hvn::HVNClipperProcessor p;
    restore (p, envelope ("<hvnclipper modelVersion=\"4\"><PARAM id=\"drive\" value=\"20\"/></hvnclipper>"));
    EXPECT_EQ (p.requestedModel.load(), 4);
    EXPECT_NEAR (plainValue (p, "drive"), 20.0f, 1e-4f);
}

TEST (SavedState, BadBlocksChangeNothing)
{
    const auto valid = envelope ("<HVNClipper modelVersion=\"3\"><PARAM id=\"drive\" value=\"20\"/></HVNClipper>");

    auto withLength = [&] (juce::uint32 length)
    {
        auto b = valid;
        auto* bytes = static_cast<juce::uint8*> (b.getData());
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<juce::uint8> (length >> (8 * i));
        return b;
    };
    auto otherMagic = valid;
    static_cast<char*> (otherMagic.getData())[0] = 'X';

    struct Case
    {
        juce::MemoryBlock block;
        int size;
        const char* why;
    };
    std::vector<Case> cases;
    cases.push_back ({valid, 0, "empty block"});
    cases.push_back ({valid, 8, "8 bytes"});
    cases.push_back ({valid, -5, "negative size"});
    cases.push_back ({otherMagic, (int)otherMagic.getSize(), "other magic"});
    cases.push_back ({withLength (0), (int)valid.getSize(), "length 0"});
    cases.push_back ({withLength (0x80000000u), (int)valid.getSize(), "negative length"});
    cases.push_back ({envelope ("<Other modelVersion=\"3\"/>"), -1, "other root name"});
    cases.push_back ({valid, 40, "truncated XML"});

    juce::MemoryBlock notXml;
    notXml.append ("VC2!", 4);
    const char garbage[] = "\x10\x00\x00\x00this is < not xml";
    notXml.append (garbage, sizeof (garbage) - 1);
    cases.push_back ({notXml, (int)notXml.getSize(), "not XML"});

    for (auto& c : cases)
    {
        hvn::HVNClipperProcessor p;
        p.resetPending = false;
        const Observed before (p);
        const int size = c.size == -1 ? (int)c.block.getSize() : c.size;
        p.setStateInformation (c.block.getData(), size);
        EXPECT_TRUE (Observed (p) == before) << c.why;
    }

    hvn::HVNClipperProcessor p;
    p.resetPending = false;
    const Observed before (p);
    p.setStateInformation (nullptr, 100);
    EXPECT_TRUE (Observed (p) == before) << "null data";
}

TEST (SavedState, LengthFieldLargerThanTheDataReadsOnlyWhatIsThere)
{
    auto block = envelope ("<HVNClipper modelVersion=\"2\"><PARAM id=\"drive\" value=\"20\"/></HVNClipper>");
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    bytes[4] = 0xff;
    bytes[5] = 0xff;
    bytes[6] = 0x00;
    bytes[7] = 0x10;

    hvn::HVNClipperProcessor p;
    restore (p, block);
    EXPECT_EQ (p.requestedModel.load(), 2);
    EXPECT_NEAR (plainValue (p, "drive"), 20.0f, 1e-4f);
}

TEST (SavedState, HostileBytesNeverCrash)
{
    hvn::HVNClipperProcessor p;
    const auto valid = saveState (p);

    // Every truncation of a valid block, and the valid block with random bytes flipped.
    for (size_t n = 0; n <= valid.getSize(); ++n)
        p.setStateInformation (valid.getData(), static_cast<int> (n));

    std::mt19937 rng (1234);
    for (int round = 0; round < 300; ++round)
    {
        auto b = valid;
        auto* bytes = static_cast<juce::uint8*> (b.getData());
        for (int flips = 0; flips < 1 + round % 8; ++flips)
            bytes[rng() % b.getSize()] = static_cast<juce::uint8> (rng());
        p.setStateInformation (b.getData(), static_cast<int> (b.getSize()));
    }

    // A multi-byte UTF-8 lead byte at the very end of the block.
    juce::MemoryBlock cut;
    cut.append ("VC2!", 4);
    const char tail[] = "\x05\x00\x00\x00<a \xf0";
    cut.append (tail, sizeof (tail) - 1);
    p.setStateInformation (cut.getData(), static_cast<int> (cut.getSize()));

    // Nesting deep enough to exhaust a recursive parser's stack.
    std::string deep = "<HVNClipper>";
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    juce::MemoryBlock deepBlock;
    deepBlock.append ("VC2!", 4);
    const auto length = static_cast<juce::uint32> (deep.size());
    deepBlock.append (&length, 4);
    deepBlock.append (deep.data(), length);
    p.setStateInformation (deepBlock.getData(), static_cast<int> (deepBlock.getSize()));

    SUCCEED();
}

TEST (SavedState, NestingIsCountedTheWayTheParserNests)
{
    auto block = [] (const std::string& xml)
    {
        juce::MemoryBlock b;
        b.append ("VC2!", 4);
        const auto length = static_cast<juce::uint32> (xml.size());
        b.append (&length, 4);
        b.append (xml.data(), xml.size());
        return b;
    };
    auto repeat = [] (const std::string& s, int n)
    {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += s;
        return r;
    };
    const std::string valid = "<HVNClipper modelVersion=\"3\"><PARAM id=\"drive\" value=\"20\"/></HVNClipper>";

    struct Case
    {
        std::string xml;
        bool accepted;
        const char* why;
    };
    const Case cases[] = {
        {valid, true, "our own shape"},
        {"<!--" + repeat ("<a>", 1000) + "-->" + valid, true, "tags inside a comment open nothing"},
        {"<?xml version=\"1.0\"?><!DOCTYPE x>" + valid, true, "declarations open nothing"},
        {"<!--" + repeat ("</a>", 1000) + "-->" + repeat ("<a>", 1000) + valid, false,
         "end tags in a comment cannot pay for deep nesting"},
        {repeat ("</a>", 1000) + repeat ("<a>", 1000) + valid, false, "stray end tags are refused"},
        {"<HVNClipper modelVersion=\"3\"><![CDATA[" + repeat ("<a>", 1000) + "]]></HVNClipper>", true,
         "CDATA opens nothing"},
    };
    for (const auto& c : cases)
    {
        hvn::HVNClipperProcessor p;
        const auto b = block (c.xml);
        p.setStateInformation (b.getData(), static_cast<int> (b.getSize()));
        EXPECT_EQ (p.requestedModel.load() == 3, c.accepted) << c.why;
    }
}

TEST (SavedState, ModelNumberParserMatchesAtol)
{
    const char* texts[] = {"3", " \t-12x", "+5", "abc", "", "0042", "  ", "-", "7 8"};
    for (const auto* t : texts)
        EXPECT_EQ (hvn::parseModelNumber (t), static_cast<int> (std::atol (t))) << t;
}

} // namespace
