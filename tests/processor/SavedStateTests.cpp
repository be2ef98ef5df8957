/*
 * Tests how the processor's state is saved and restored, from the bytes of the block up to the
 * sample-exact sound of a reopened setting. A block is a 4-byte magic, a 4-byte little-endian text
 * length and the XML text, with a closing zero byte when JUCE writes it. Well-formed documents are
 * mostly wrapped by envelope, malformed ones by rawEnvelope, and both go in through
 * setStateInformation. Refusals are judged by comparing an Observed reading taken before and
 * after. The later tests compare floats bit by bit, using the plain formula to find positions
 * whose value does not survive a round trip through it.
 */
#include "engine/HVNClipperProcessor.h"
#include "engine/ParameterLayout.h"
#include "engine/SavedState.h"
#include "tests/processor/FormulaRange.h"
#include "tests/processor/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

namespace
{

juce::MemoryBlock saveState (hvn::HVNClipperProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Passes the block's full size. Tests that need a size different from the data call
// setStateInformation themselves.
void restore (hvn::HVNClipperProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// The text is parsed and written out again by JUCE, so only well-formed XML can pass through here,
// and the bytes in the block need not match xmlText. Use rawEnvelope where the exact bytes matter.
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
    // The value makes a trip through the normalised form, so what the parameter then holds may
    // differ from value by float rounding, and is limited to the range.
    prm->setValueNotifyingHost (prm->convertTo0to1 (value));
}

// Everything a restore could touch, to check that refused blocks change nothing.
struct Observed
{
    int requested, saved;
    bool reset;
    std::vector<float> values;

    // Loads each atomic in turn, so the reading is consistent only while no other thread changes
    // the processor.
    explicit Observed (hvn::HVNClipperProcessor& p)
        : requested (p.requestedModel.load()), saved (p.savedModel.load()), reset (p.resetPending.load())
    {
        for (auto* raw : p.rawValues)
            values.push_back (raw->load());
    }

    bool operator== (const Observed& o) const
    {
        // Floats are compared with ==, so a NaN let in by a restore makes the readings differ, as
        // it should.
        return requested == o.requested && saved == o.saved && reset == o.reset && values == o.values;
    }
};

TEST (SavedState, NewInstanceWritesTheEnvelopeWithDefaultsAndModelOne)
{
    hvn::HVNClipperProcessor p;
    const auto block = saveState (p);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    // Guards the subtraction below from wrapping and the last index from going out of bounds.
    ASSERT_GT (block.getSize(), 9u);
    // The characters "VC2!" read as a little-endian number: 0x56 is V, 0x43 is C, 0x32 is 2 and
    // 0x21 is the exclamation mark.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The length field counts the XML text alone, without the 8 header bytes and the closing zero.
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
        // The added 1e-9 gives the parameters whose default is 0 a tolerance above zero.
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

    // Everything saved is overwritten first, so a restore that did nothing would fail each check
    // below.
    setPlain (p, "drive", 1.0f);
    setPlain (p, "tone", 2000.0f);
    setPlain (p, "mix", 10.0f);
    p.setModelVersion (2);
    // Cleared after the last model change, so that finding it set at the end can only be the work
    // of the restore.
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
    // Two numbers come out of one attribute: the model to run, which falls back to 1 for 7, -1 or
    // 0, and the number to save back, which stays as read. "abc" and an empty text read as 0, but
    // a missing attribute counts as 1. Too large a number stops at 2147483647, the largest 32-bit
    // int.
    const Case cases[] = {
        {"3", 3, 3},     {"7", 1, 7},  {"-1", 1, -1},
        {"abc", 1, 0},   {"", 1, 0},   {" 2", 2, 2},
        {"2.9", 2, 2},   {"+4", 4, 4}, {"99999999999", 1, 2147483647},
        {nullptr, 1, 1},
    };

    for (const auto& c : cases)
    {
        hvn::HVNClipperProcessor p;
        // Starts from 2, so that falling back to 1 can be told from leaving the model alone.
        p.setModelVersion (2);
        juce::String xml = "<HVNClipper";
        if (c.attribute != nullptr)
            xml << " modelVersion=\"" << c.attribute << "\"";
        xml << "/>";
        restore (p, envelope (xml));

        const auto label = c.attribute == nullptr ? "(none)" : c.attribute;
        EXPECT_EQ (p.requestedModel.load(), c.requested) << label;
        EXPECT_EQ (p.savedModel.load(), c.saved) << label;

        // Data and size come from two separate saves, so this relies on saving twice in a row
        // giving blocks of equal length. The first temporary lives until the end of the
        // expression.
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
    // Drive is absent from the block and must go to its default of 10, not stay at the 40 set
    // above.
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

    // Copies the valid block and overwrites bytes 4 to 7, lowest byte first: 0x80000000 is stored
    // as 00 00 00 80, which is negative when read as a signed int.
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
        // The size handed to the processor, which may disagree with the block. -1 stands for the
        // block's own size, while -5 is passed on as it is.
        int size;
        const char* why;
    };
    std::vector<Case> cases;
    cases.push_back ({valid, 0, "empty block"});
    // Eight bytes hold the header and no text at all.
    cases.push_back ({valid, 8, "8 bytes"});
    cases.push_back ({valid, -5, "negative size"});
    cases.push_back ({otherMagic, (int)otherMagic.getSize(), "other magic"});
    cases.push_back ({withLength (0), (int)valid.getSize(), "length 0"});
    cases.push_back ({withLength (0x80000000u), (int)valid.getSize(), "negative length"});
    cases.push_back ({envelope ("<Other modelVersion=\"3\"/>"), -1, "other root name"});
    // Leaves 32 bytes of text after the header, so the XML breaks off before its root is closed.
    cases.push_back ({valid, 40, "truncated XML"});

    juce::MemoryBlock notXml;
    notXml.append ("VC2!", 4);
    const char garbage[] = "\x10\x00\x00\x00this is < not xml";
    // The text contains zero bytes, so its length is taken from the array. The -1 leaves out the
    // terminator that the compiler adds to the literal.
    notXml.append (garbage, sizeof (garbage) - 1);
    cases.push_back ({notXml, (int)notXml.getSize(), "not XML"});

    for (auto& c : cases)
    {
        hvn::HVNClipperProcessor p;
        // Cleared so that a refused block which still asked for a reset would show in the
        // comparison.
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
    // Stored lowest byte first, these four bytes make 0x1000ffff, a length of about 268 million.
    // It is positive, so it is not refused as negative; reading has to stop at the size passed in.
    bytes[4] = 0xff;
    bytes[5] = 0xff;
    bytes[6] = 0x00;
    bytes[7] = 0x10;

    hvn::HVNClipperProcessor p;
    restore (p, block);
    EXPECT_EQ (p.requestedModel.load(), 2);
    EXPECT_NEAR (plainValue (p, "drive"), 20.0f, 1e-4f);
}

TEST (SavedState, TextEndsAtTheLengthFieldOrTheFirstZeroByte)
{
    const auto valid = envelope ("<HVNClipper modelVersion=\"3\"><PARAM id=\"drive\" value=\"20\"/></HVNClipper>");
    const char trailer[] = "\0\0\0\0\0\0\0\0<junk/>\x08\0\0\0\0\0\0\0JUCEPrivateData";

    // Here the length field still ends before the trailer, so the length alone has to keep it out
    // of the XML.
    auto withTrailer = valid;
    withTrailer.append (trailer, sizeof (trailer) - 1);
    auto lengthCoversTrailer = withTrailer;
    // Counts all that follows the header, trailer included. Now the zero byte after the XML is
    // what has to end the text.
    const auto all = static_cast<juce::uint32> (lengthCoversTrailer.getSize() - 8);
    lengthCoversTrailer.copyFrom (&all, 4, 4);

    for (const auto* block : {&withTrailer, &lengthCoversTrailer})
    {
        hvn::HVNClipperProcessor p;
        restore (p, *block);
        EXPECT_EQ (p.requestedModel.load(), 3);
        EXPECT_NEAR (plainValue (p, "drive"), 20.0f, 1e-4f);
    }
}

TEST (SavedState, HostileBytesNeverCrash)
{
    // One instance takes all the blocks in turn, so whatever an accepted one leaves behind is the
    // starting point for the next.
    hvn::HVNClipperProcessor p;
    const auto valid = saveState (p);

    // Every truncation of a valid block, and the valid block with random bytes flipped.
    for (size_t n = 0; n <= valid.getSize(); ++n)
        p.setStateInformation (valid.getData(), static_cast<int> (n));

    // The fixed seed gives the same damaged blocks on every run, so a failure can be repeated.
    std::mt19937 rng (1234);
    for (int round = 0; round < 300; ++round)
    {
        auto b = valid;
        auto* bytes = static_cast<juce::uint8*> (b.getData());
        // One to eight bytes are overwritten, depending on the round. Header bytes are hit as well
        // as text.
        for (int flips = 0; flips < 1 + round % 8; ++flips)
            bytes[rng() % b.getSize()] = static_cast<juce::uint8> (rng());
        p.setStateInformation (b.getData(), static_cast<int> (b.getSize()));
    }

    // A multi-byte UTF-8 lead byte at the very end of the block.
    juce::MemoryBlock cut;
    cut.append ("VC2!", 4);
    // The length says 5, but only 4 bytes follow: "<a " and 0xf0, which announces a 4-byte
    // character. Reading its continuation bytes would run past the block.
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

    // Nothing is asserted about the resulting values. The test passes by getting here.
    SUCCEED();
}

// Wraps the bytes exactly as given, without parsing them and without a closing zero, so the text
// ends where the block ends. That is what lets malformed documents and cut-off characters reach
// the reader.
juce::MemoryBlock rawEnvelope (const std::string& xml)
{
    juce::MemoryBlock b;
    b.append ("VC2!", 4);
    const auto length = static_cast<juce::uint32> (xml.size());
    b.append (&length, 4);
    b.append (xml.data(), xml.size());
    return b;
}

std::string repeat (const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// Documents JUCE's own parser read before: the reader must build the very tree it built.
TEST (SavedState, ReaderBuildsTheSameTreeAsBeforeForEveryWellFormedState)
{
    const std::string params = "<PARAM id=\"drive\" value=\"20\"/><PARAM id=\"mix\" value=\"12.5\"/>";
    // A row must be one that JUCE's parser accepts, as its tree is the yardstick. Together they
    // cover declarations, both quote styles, comments, CDATA, character references, UTF-8
    // characters of two to four bytes, and text after the root.
    const std::string documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HVNClipper modelVersion=\"3\">" + params + "</HVNClipper>",
        "<hvnclipper modelVersion=' 2'>" + params + "</hvnclipper>",
        "<HVNClipper modelVersion=\"2.9\"/>",
        "<HVNClipper modelVersion=\"abc\"><PARAM id=\"tone\" value=\"440\"/></HVNClipper>",
        "  \n<?xml version=\"1.0\"?><HVNClipper/>",
        "<HVNClipper><!-- a comment <a> --><?pi data?><![CDATA[<b>]]>text<PARAM id=\"drive\" "
        "value=\"1\"/></HVNClipper>",
        "<HVNClipper note=\"&amp;&lt;&gt;&quot;&apos;&#x41;&#66;\"><Extra a=\"b\"><Deeper/></Extra>"
        "</HVNClipper>",
        "<HVNClipper name=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8\"><PARAM id=\"mix\" value=\" 7x\"/></HVNClipper>",
        "<HVNClipper><PARAM id=\"mix\" value=\"1\"/></HVNClipper><!-- after the root -->junk after the root",
    };

    for (const auto& doc : documents)
    {
        auto before = juce::parseXML (juce::String::fromUTF8 (doc.data(), (int)doc.size()));
        ASSERT_NE (before, nullptr) << doc;
        const auto block = rawEnvelope (doc);
        const auto tree = hvn::readStateTree (block.getData(), (int)block.getSize());
        ASSERT_TRUE (tree.isValid()) << doc;
        // Equivalence covers types, properties and children in their order, so a child lost or
        // moved by the reader fails here.
        EXPECT_TRUE (tree.isEquivalentTo (juce::ValueTree::fromXml (*before))) << doc;
    }

    // Binary properties are no longer decoded from untrusted text: they stay plain text.
    const auto block = rawEnvelope ("<HVNClipper base64:x=\"3.abc\"/>");
    // Cannot be a row above, because JUCE's own conversion treats the "base64:" prefix as marking
    // binary data. Here the property keeps its full name and its text.
    EXPECT_EQ (hvn::readStateTree (block.getData(), (int)block.getSize())["base64:x"].toString(), "3.abc");
}

// One example of each way a hostile state used to hang, crash, read past its bytes or leave a
// state that would not load back; each is refused and changes nothing.
TEST (SavedState, HostileDocumentsAreRefused)
{
    // This loads when it stands alone, so behind a document type only that can be the cause of
    // refusal. Its model 3 and drive 20 differ from a new instance's 1 and 10, so wrongly
    // accepting it would show.
    const std::string valid = "<HVNClipper modelVersion=\"3\"><PARAM id=\"drive\" value=\"20\"/></HVNClipper>";
    struct Case
    {
        std::string xml;
        const char* why;
    };
    const Case cases[] = {
        {"<!DOCTYPE HVNClipper>" + valid, "any document type"},
        {"<!DOCTYPE a [<!ENTITY x \"&y;\"><!ENTITY y \"&x;\">]><HVNClipper modelVersion=\"3\">&x;</HVNClipper>",
         "entities that refer to each other"},
        {"<HVNClipper modelVersion=\"3\">&undeclared;</HVNClipper>", "an undeclared entity"},
        {"<HVNClipper modelVersion=\"3\">\xf0", "a UTF-8 lead byte at the end of the text"},
        {"<HVNClipper modelVersion=\"3\" a=\"\xe2", "a UTF-8 lead byte at the end of a quoted value"},
        {"<HVNClipper modelVersion=\"3\">&#x", "an unterminated character reference at the end"},
        {"<HVNClipper modelVersion=\"3\"><PARAM i\xff=\"1\"/></HVNClipper>", "invalid UTF-8 in a name"},
        {"<HVNClipper modelVersion=\"3\" a=\"\xc3\x28\"/>", "invalid UTF-8 in a value"},
        {"<HVNClipper modelVersion=\"3\"><PARAM id=\"drive\" value=\"1\" value=\"2\"/></HVNClipper>",
         "two attributes of one name"},
        {"<HVNClipper modelVersion=\"3\">" + repeat ("<a>", 64) + repeat ("</a>", 64) + "</HVNClipper>",
         "nesting deeper than any state"},
        {"<HVNClipper modelVersion=\"3\">" + repeat ("<a>", 200000), "deep nesting that never closes"},
        {"<HVNClipper modelVersion=\"3\"" +
             []
             {
                 std::string a;
                 // The names run from a0 to a64 and are all different, so the rule against
                 // duplicate attributes cannot be what refuses this one. With modelVersion the
                 // element has 66 attributes.
                 for (int i = 0; i < 65; ++i)
                     a += " a" + std::to_string (i) + "=\"\"";
                 return a;
             }() +
             "/>",
         "more attributes on one element than any state"},
        {"<HVNClipper modelVersion=\"3\"><PARAM id=\"drive\" value=\"20\"/>", "a root that never closes"},
    };

    for (const auto& c : cases)
    {
        hvn::HVNClipperProcessor p;
        p.resetPending = false;
        const Observed before (p);
        // The documents are malformed by design, so envelope, which parses its text first, cannot
        // build these blocks.
        const auto b = rawEnvelope (c.xml);
        p.setStateInformation (b.getData(), static_cast<int> (b.getSize()));
        EXPECT_TRUE (Observed (p) == before) << c.why;
    }

    // Nesting up to the limit, and a processing instruction followed by text, still load.
    for (const auto& xml :
         {"<HVNClipper modelVersion=\"3\">" + repeat ("<a>", 63) + repeat ("</a>", 63) + "</HVNClipper>",
          std::string ("<HVNClipper modelVersion=\"3\"><a><?x?>b</a></HVNClipper>")})
    {
        hvn::HVNClipperProcessor p;
        const auto b = rawEnvelope (xml);
        p.setStateInformation (b.getData(), static_cast<int> (b.getSize()));
        // A new instance runs model 1, so 3 proves that the document was loaded. The root and 63
        // nested elements make 64 levels; one more is refused in the table above.
        EXPECT_EQ (p.requestedModel.load(), 3) << xml.substr (0, 60);
    }
}

// A value that is not a finite number counts as missing; every other reading is as before, and
// what is saved afterwards loads back to the same values.
TEST (SavedState, ValuesAreReadAsFiniteNumbersOrTheDefault)
{
    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };
    // Finite is judged as a double: 1e300 is finite and is clamped to drive's end of 50, while
    // 1e9999999999999 is infinite and gives the default of 10. Text without a number, or none at
    // all, reads as 0 and does not count as missing.
    const Case cases[] = {
        {"drive", "20", 20.0f},
        {"drive", " 20.5dB", 20.5f},
        {"drive", "abc", 0.0f},
        {"drive", "", 0.0f},
        {"drive", "1e300", 50.0f},
        {"drive", "-1e300", 0.0f},
        {"drive", "nan", 10.0f},
        {"drive", "-NaN", 10.0f},
        {"drive", "inf", 10.0f},
        {"drive", "-Infinity", 10.0f},
        {"drive", "1e9999999999999", 10.0f},
        {"drive", "2e-9999999999999", 0.0f},
        {"mix", "nAn", 50.0f},
        {"outputGain", "+nan", 0.0f},
        {"tone", "-inf", 112.0f},
        {"tone", "-5", 20.0f},
        {"tone", "nan", 112.0f},
        {"tone", "264.9999389648438", 265.0f},
    };

    for (const auto& c : cases)
    {
        hvn::HVNClipperProcessor p;
        // Moves the parameter off its default first. The defaults of the four used here are 10,
        // 50, 0 and 112, so a value left untouched is not mistaken for one put back to its
        // default.
        setPlain (p, c.id, 1.0f);
        restore (p, envelope (juce::String ("<HVNClipper modelVersion=\"1\"><PARAM id=\"") + c.id + "\" value=\"" +
                              c.text + "\"/></HVNClipper>"));
        const auto label = juce::String (c.id) + " \"" + c.text + "\"";
        // The tolerance scales with the expected value, so a row that expects 0 has to match
        // exactly.
        EXPECT_NEAR (plainValue (p, c.id), c.expected, c.expected * 1e-5f) << label;

        const auto saved = saveState (p);
        const auto text =
            juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, (int)saved.getSize() - 9);
        EXPECT_FALSE (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf")) << label;

        // Restoring into a second instance shows that the block alone carries the values. They are
        // compared exactly, for all parameters and not just the one in the row.
        hvn::HVNClipperProcessor q;
        restore (q, saved);
        for (auto* id : hvn::parameterIds)
            EXPECT_EQ (plainValue (q, id), plainValue (p, id)) << label << " " << id;
    }
}

// Stricter than ==, since it tells -0 from +0, and a NaN matches itself when its bits are the
// same.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

// Positions a host may send: any float from 0 to 1 (tiny ones included), evenly drawn ones,
// both ends, and positions whose value the earlier restore moved.
std::vector<float> hostPositions (std::mt19937& rng, int count)
{
    // Drawing bit patterns favours tiny numbers: half of this range lies below about 1e-19. The
    // evenly drawn positions are needed to cover the rest of the travel.
    std::uniform_int_distribution<std::uint32_t> anyFloat (0, 0x3f800000u);
    std::uniform_real_distribution<float> even (0.0f, 1.0f);
    // These seven come first in the result, and a caller below relies on that count when it
    // shuffles what follows. A count below seven still returns all seven.
    std::vector<float> positions{
        0.0f,        1.0f,       rig::positionFromBits (1), rig::positionFromBits (0x3f7fffffu), 0.13111688f,
        0.41325614f, 0.18598798f};
    // The size so far decides the kind of draw, so bit patterns and even draws alternate.
    while ((int)positions.size() < count)
        positions.push_back (positions.size() % 2 == 0 ? rig::positionFromBits (anyFloat (rng)) : even (rng));
    return positions;
}

// Whether the earlier restore, which took the normalised form by the formula, moved the value
// a host set with this position.
bool earlierRestoreMoved (const juce::RangedAudioParameter& parameter, float position)
{
    const auto formula = rig::formulaRangeOf (parameter);
    const auto value = formula.fromPosition (position);
    return formula.fromPosition (formula.toPosition (value)) != value;
}

// Set through the host's path, saved, restored into another instance: the same plain value,
// the very position the host set, and the state saved then is the state restored, byte for byte.
TEST (SavedState, EveryValueAHostSetsComesBackToTheBit)
{
    hvn::HVNClipperProcessor a, b;
    std::mt19937 rng (2024);
    const int states = 400;
    std::vector<std::vector<float>> columns;
    for (size_t i = 0; i < std::size (hvn::parameterIds); ++i)
        columns.push_back (hostPositions (rng, states));
    // The first seven stay in place, so the first states put all parameters on the same special
    // position, such as all at 0 and then all at 1. The rest are mixed because the two kinds of
    // draw alternate by index: unshuffled, one state would hold a single kind throughout.
    for (auto& column : columns)
        std::shuffle (column.begin() + 7, column.end(), rng);

    // Counts the positions on which the plain formula would have failed, to show that the draws
    // really contain such cases.
    int movedBefore = 0;
    for (int s = 0; s < states; ++s)
    {
        for (size_t i = 0; i < columns.size(); ++i)
        {
            auto& parameter = *a.parameters.getParameter (hvn::parameterIds[i]);
            parameter.setValueNotifyingHost (columns[i][(size_t)s]);
            movedBefore += earlierRestoreMoved (parameter, columns[i][(size_t)s]) ? 1 : 0;
        }

        const auto saved = saveState (a);
        restore (b, saved);
        for (size_t i = 0; i < columns.size(); ++i)
        {
            const auto* id = hvn::parameterIds[i];
            const auto& pa = *a.parameters.getParameter (id);
            const auto& pb = *b.parameters.getParameter (id);
            const auto label = juce::String (id) + " at " + juce::String (columns[i][(size_t)s], 9, true);
            // Taken from the position directly, as an independent expectation for the values held
            // by both instances.
            const auto plain = pa.convertFrom0to1 (columns[i][(size_t)s]);
            EXPECT_TRUE (sameBits (a.rawValues[i]->load(), plain)) << label;
            EXPECT_TRUE (sameBits (b.rawValues[i]->load(), plain)) << label;
            EXPECT_TRUE (sameBits (pa.getValue(), columns[i][(size_t)s])) << label;
            EXPECT_TRUE (sameBits (pb.getValue(), pa.getValue())) << label;
        }
        // Checks that saving the restored state adds and loses nothing: not a digit, an attribute
        // or an element.
        EXPECT_EQ (saveState (b), saved) << "state " << s;
    }
    // Out of 4000 settings. If the ranges or draws changed so that hardly any position was hard to
    // restore, the test would otherwise pass without proving much.
    EXPECT_GT (movedBefore, 100);
}

// A position is saved only beside a value that neighbouring positions share, and read only where
// it lands on that value; any other is dropped and the value's own position taken.
TEST (SavedState, PositionsAreSavedWhereTheValueAloneCannotTellAndCheckedWhenRead)
{
    hvn::HVNClipperProcessor p;
    auto& drive = *p.parameters.getParameter ("drive");
    // 0.5 gives 25, and 25 converts back to exactly 0.5. The value tells its own position, so no
    // extra attribute is expected.
    drive.setValueNotifyingHost (0.5f);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saveState (p).getData(), (int)saveState (p).getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->getChildByAttribute ("id", "drive")->hasAttribute ("normalised"));

    // Two neighbouring positions on one value: the one the formula does not give is written.
    float shared = 0.7f;
    // Steps up one float at a time until two neighbours give the same value. It ends soon: near
    // 0.7 positions are about 6e-8 apart, or 3e-6 in a range of 50, while floats near 35 are
    // 3.8e-6 apart, so some neighbours have to share.
    while (drive.convertFrom0to1 (std::nextafter (shared, 1.0f)) != drive.convertFrom0to1 (shared))
        shared = std::nextafter (shared, 1.0f);
    // Picks whichever of the two convertTo0to1 does not return, since that is the one lost if the
    // value alone were saved.
    const auto other =
        drive.convertTo0to1 (drive.convertFrom0to1 (shared)) == shared ? std::nextafter (shared, 1.0f) : shared;
    drive.setValueNotifyingHost (other);
    xml = juce::AudioProcessor::getXmlFromBinary (saveState (p).getData(), (int)saveState (p).getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (static_cast<float> (xml->getChildByAttribute ("id", "drive")->getDoubleAttribute ("normalised")), other);

    const auto value = juce::var (drive.convertFrom0to1 (other)).toString();
    // The position to which the value converts by itself, expected whenever the saved one is
    // dropped.
    const auto own = drive.convertTo0to1 (drive.convertFrom0to1 (other));
    struct Case
    {
        juce::String position;
        float expected;
    };
    // Only the first row lands on the saved value. The others are not a number, lie outside 0 to
    // 1, or are legal positions of other values: 0.5 is 25, and the last is about 0.05 too high.
    const Case cases[] = {
        {juce::var (other).toString(), other},
        {"nan", own},
        {"2", own},
        {"-0.1", own},
        {"0.5", own},
        {juce::var (std::nextafter (other, 1.0f) + 1e-3f).toString(), own},
    };
    for (const auto& c : cases)
    {
        hvn::HVNClipperProcessor q;
        restore (q, envelope ("<HVNClipper><PARAM id=\"drive\" value=\"" + value + "\" normalised=\"" + c.position +
                              "\"/></HVNClipper>"));
        EXPECT_EQ (q.parameters.getParameter ("drive")->getValue(), c.expected) << c.position;
        // Index 1 is drive, second in host order. The value is the same in each row; only the
        // position beside it may differ.
        EXPECT_EQ (juce::var (q.rawValues[1]->load()).toString(), value) << c.position;
    }
}

// What earlier builds saved (the tree's value after the formula's round trip) is a value some
// position reaches, so it comes back exactly and is saved again unchanged.
TEST (SavedState, ValuesEarlierBuildsSavedComeBackToTheBit)
{
    std::mt19937 rng (77);
    hvn::HVNClipperProcessor p;
    for (size_t i = 0; i < std::size (hvn::parameterIds); ++i)
    {
        const auto* id = hvn::parameterIds[i];
        const auto formula = rig::formulaRangeOf (*p.parameters.getParameter (id));
        for (const auto position : hostPositions (rng, 300))
        {
            // Position to value, back to a position by the formula, and to a value again: the
            // result may differ from the first value, but it is still one that a position reaches.
            const auto earlier = formula.fromPosition (formula.toPosition (formula.fromPosition (position)));
            const auto text = juce::var (earlier).toString();
            const auto block = envelope (juce::String ("<HVNClipper modelVersion=\"1\"><PARAM id=\"") + id +
                                         "\" value=\"" + text + "\"/></HVNClipper>");
            restore (p, block);
            EXPECT_TRUE (sameBits (p.rawValues[i]->load(), earlier)) << id << " " << text;

            auto xml = juce::AudioProcessor::getXmlFromBinary (saveState (p).getData(),
                                                               static_cast<int> (saveState (p).getSize()));
            ASSERT_NE (xml, nullptr);
            // Compared as text, so the digits written must be the same as well as the number.
            EXPECT_EQ (xml->getChildByAttribute ("id", id)->getStringAttribute ("value"), text) << id;
        }
    }
}

// A value no position reaches is settled once, and the settled value then round trips.
TEST (SavedState, UnreachableValuesSettleOnceAndThenStay)
{
    hvn::HVNClipperProcessor p, q;
    // Each text is tried on each parameter, so some lie outside the range, such as 19999.99 for
    // mix, and are settled by clamping rather than rounding.
    for (const auto* text : {"19999.9990234375", "0.123456789", "12549.0001", "-29.99999999"})
        for (const auto* id : {"tone", "inputGain", "clipFilter", "mix"})
        {
            restore (p, envelope (juce::String ("<HVNClipper><PARAM id=\"") + id + "\" value=\"" + text +
                                  "\"/></HVNClipper>"));
            const auto once = saveState (p);
            restore (q, once);
            // The first restore may shift the value, so the original text is not compared. What
            // counts is that a second restore and save leave the first saved block unchanged.
            EXPECT_EQ (saveState (q), once) << id << " " << text;
        }
}

// A setting rendered before saving and after reopening in a new instance gives the same
// samples, to the bit, with values the earlier restore moved.
TEST (SavedState, AReopenedStateRendersToTheBit)
{
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> even (0.0f, 1.0f);
    const auto input = rig::testSignal<float> (2, 4 * 512, 48000.0);

    for (int round = 0; round < 4; ++round)
    {
        hvn::HVNClipperProcessor a;
        for (const auto* id : hvn::parameterIds)
        {
            auto& parameter = *a.parameters.getParameter (id);
            auto position = even (rng);
            // Draws again until the formula would have moved the value, but only for the
            // logarithmic ranges. On the linear ones the formula's round trip keeps the value, so
            // waiting for a moved one would not end.
            while (rig::formulaRangeOf (parameter).logarithmic && !earlierRestoreMoved (parameter, position))
                position = even (rng);
            parameter.setValueNotifyingHost (position);
        }
        const auto saved = saveState (a);
        hvn::HVNClipperProcessor b;
        restore (b, saved);

        // Prepares the instance and runs the whole input through it in blocks of 512. The input
        // length has to be a multiple of 512, since the last slice is taken at full size.
        auto render = [&] (hvn::HVNClipperProcessor& p)
        {
            rig::prepare (p, 48000.0, 512);
            auto out = input;
            juce::MidiBuffer midi;
            for (int start = 0; start < out.getNumSamples(); start += 512)
            {
                auto block = rig::slice (out, start, 512);
                p.processBlock (block, midi);
                // The processed slice is written back to its place in out, which began as a copy
                // of the input and ends as the full output.
                for (int c = 0; c < 2; ++c)
                    out.copyFrom (c, start, block, c, 0, 512);
            }
            return out;
        };
        EXPECT_TRUE (rig::identical (render (a), render (b))) << "round " << round;
    }
}

TEST (SavedState, ModelNumberParserMatchesAtol)
{
    // All of these fit a long. A number out of range for atol has no defined result to compare
    // with, so the very large one is tested against a fixed result in the model version test
    // above.
    const char* texts[] = {"3", " \t-12x", "+5", "abc", "", "0042", "  ", "-", "7 8"};
    for (const auto* t : texts)
        EXPECT_EQ (hvn::parseModelNumber (t), static_cast<int> (std::atol (t))) << t;
}

} // namespace
