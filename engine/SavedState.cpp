#include "engine/SavedState.h"

#include "engine/DecimalText.h"
#include "engine/HVNClipperProcessor.h"
#include "engine/ParameterLayout.h"
#include "engine/dsp/ModelTable.h"

#include <expat.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace hvn
{
namespace
{

constexpr juce::uint32 xmlMagic = 0x21324356;

const juce::Identifier idKey ("id"), valueKey ("value"), positionKey ("normalised");

// Far above anything we write; a deeper tree would only cost recursion when it is copied,
// written or freed.
constexpr size_t maximumNesting = 64;

// Setting a tree property searches the ones already set, so the count per element is bounded
// to keep a restore linear in the size of the state.
constexpr int maximumAttributes = 64;

// Builds the tree from expat's callbacks. A document type could declare entities, so any
// DOCTYPE stops the parse and refuses the document.
class TreeBuilder
{
public:
    TreeBuilder() : parser (XML_ParserCreate ("UTF-8"), XML_ParserFree)
    {
        XML_SetUserData (parser.get(), this);
        XML_SetElementHandler (parser.get(), startElement, endElement);
        XML_SetStartDoctypeDeclHandler (parser.get(), startDoctype);
        XML_SetEntityDeclHandler (parser.get(), entityDeclaration);
        XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    }

    juce::ValueTree parse (const char* text, int length)
    {
        if (parser == nullptr)
            return {};

        XML_Parse (parser.get(), text, length, XML_TRUE);
        return rootClosed && !refused ? root : juce::ValueTree();
    }

private:
    static TreeBuilder& from (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    // Text after the root element is ignored, so the parse ends where the root does.
    void stop (bool refuse)
    {
        refused = refused || refuse;
        XML_StopParser (parser.get(), XML_FALSE);
    }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& b = from (userData);
        if (b.refused || b.rootClosed)
            return;
        if (b.open.size() >= maximumNesting)
            return b.stop (true);

        juce::ValueTree element (juce::Identifier (juce::String::fromUTF8 (name)));
        int count = 0;
        for (auto** a = attributes; *a != nullptr; a += 2)
        {
            if (++count > maximumAttributes)
                return b.stop (true);
            element.setProperty (juce::Identifier (juce::String::fromUTF8 (a[0])), juce::String::fromUTF8 (a[1]),
                                 nullptr);
        }

        if (b.open.empty())
            b.root = element;
        else
            b.open.back().appendChild (element, nullptr);
        b.open.push_back (element);
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& b = from (userData);
        if (b.refused || b.rootClosed || b.open.empty())
            return;

        b.open.pop_back();
        if (b.open.empty())
        {
            b.rootClosed = true;
            b.stop (false);
        }
    }

    static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        from (userData).stop (true);
    }

    static void XMLCALL entityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                           const XML_Char*, const XML_Char*, const XML_Char*)
    {
        from (userData).stop (true);
    }

    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype (&XML_ParserFree)> parser;
    std::vector<juce::ValueTree> open;
    juce::ValueTree root;
    bool refused = false, rootClosed = false;
};

bool isXmlWhitespace (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A value that some position reaches restores exactly, since the range's normalised form maps
// back onto it. Any other value (a hand-written state) is moved once to the value its
// normalised form reaches, which restores exactly from then on.
float settledPlainValue (const juce::RangedAudioParameter& parameter, float value)
{
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
}

float defaultPlainValue (const juce::RangedAudioParameter& parameter)
{
    return settledPlainValue (parameter, parameter.convertFrom0to1 (parameter.getDefaultValue()));
}

// Every parameter's value becomes a finite number read here, so nothing else ever reads the
// untrusted text; a value that is not a finite number counts as missing.
void settleParameterValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        const auto* parameter = parameters.getParameter (child[idKey].toString());
        if (parameter == nullptr || !child.hasProperty (valueKey))
            continue;

        const auto read = readDecimal (child[valueKey].toString());
        const auto value =
            std::isfinite (read) ? settledPlainValue (*parameter, clampToFloat (read)) : defaultPlainValue (*parameter);
        child.setProperty (valueKey, value, nullptr);

        // A position is taken only where it lands on the value beside it: a stale one, left by
        // a build that did not write it, or a hostile one is dropped.
        if (child.hasProperty (positionKey))
        {
            const auto position = readDecimal (child[positionKey].toString());
            if (position >= 0.0 && position <= 1.0 &&
                parameter->convertFrom0to1 (static_cast<float> (position)) == value)
                child.setProperty (positionKey, static_cast<float> (position), nullptr);
            else
                child.removeProperty (positionKey, nullptr);
        }
    }

    // The tree keeps the current value of a parameter whose child is missing; a state that
    // lacks a parameter restores its default instead.
    for (const auto* id : parameterIds)
    {
        if (!tree.getChildWithProperty (idKey, id).isValid())
        {
            juce::ValueTree child ("PARAM");
            child.setProperty (idKey, id, nullptr);
            child.setProperty (valueKey, defaultPlainValue (*parameters.getParameter (id)), nullptr);
            tree.appendChild (child, nullptr);
        }
    }
}

// The tree takes a new number only when it differs from the one it holds by more than a double's
// epsilon, so a small value can linger in it after the parameter has moved; the values saved are
// the parameters' own, written over whatever the tree holds. None is ever other than a finite
// number; should one be all the same, the default is saved rather than a text no reader takes.
void writeCurrentValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        const auto id = child[idKey].toString();
        const auto* parameter = parameters.getParameter (id);
        if (parameter == nullptr || !child.hasProperty (valueKey))
            continue;

        auto value = parameters.getRawParameterValue (id)->load();
        if (!std::isfinite (value))
            value = defaultPlainValue (*parameter);
        child.setProperty (valueKey, juce::var(), nullptr);
        child.setProperty (valueKey, value, nullptr);

        // Where neighbouring positions land on one value, the value alone does not say which of
        // them the host set; the position is written beside it then, and only then.
        const auto position = parameter->getValue();
        if (parameter->convertTo0to1 (value) != position && parameter->convertFrom0to1 (position) == value)
        {
            child.setProperty (positionKey, juce::var(), nullptr);
            child.setProperty (positionKey, position, nullptr);
        }
        else
            child.removeProperty (positionKey, nullptr);
    }
}

// The tree sets a parameter only when its value changes, and then to its value's own position;
// each parameter is brought to the position saved with it, or to its value's own position.
void restorePositions (const juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto& child : tree)
    {
        auto* parameter = parameters.getParameter (child[idKey].toString());
        if (parameter == nullptr || !child.hasProperty (valueKey))
            continue;

        const auto position = child.hasProperty (positionKey) ? static_cast<float> (child[positionKey])
                                                              : parameter->convertTo0to1 (child[valueKey]);
        if (parameter->getValue() != position)
            parameter->setValueNotifyingHost (position);
    }
}

} // namespace

juce::ValueTree readStateTree (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != xmlMagic)
        return {};

    const auto declared = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (declared <= 0)
        return {};

    // The text ends at the first zero byte, as JUCE's envelope reader has always read it, and
    // white space before the declaration is allowed as before.
    const char* text = bytes + 8;
    auto length = static_cast<size_t> (std::min (sizeInBytes - 8, declared));
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = static_cast<size_t> (zero - text);
    while (length > 0 && isXmlWhitespace (*text))
    {
        ++text;
        --length;
    }

    return TreeBuilder().parse (text, static_cast<int> (length));
}

int parseModelNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (p.getAndAdvance() == '-');

    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (p.getAndAdvance() - '0');
        if (value > static_cast<long long> (INT_MAX) + 1)
            value = static_cast<long long> (INT_MAX) + 1;
    }

    if (negative)
        value = -value;

    return static_cast<int> (juce::jlimit (static_cast<long long> (INT_MIN), static_cast<long long> (INT_MAX), value));
}

void HVNClipperProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    writeCurrentValues (state, parameters);
    auto xml = state.createXml();
    if (xml == nullptr)
        return;

    xml->setAttribute ("modelVersion", savedModel.load());
    copyXmlToBinary (*xml, destData);
}

void HVNClipperProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Compared with the constant name: the tree's own type may be replaced by another thread.
    auto tree = readStateTree (data, sizeInBytes);
    if (!tree.isValid() || !tree.getType().toString().equalsIgnoreCase (stateType))
        return;

    static const juce::Identifier modelVersionKey ("modelVersion");
    if (tree.hasProperty (modelVersionKey))
    {
        const int version = parseModelNumber (tree[modelVersionKey].toString());
        savedModel.store (version);
        requestedModel.store (dsp::findModel (version).version);
    }
    else
    {
        savedModel.store (1);
        requestedModel.store (1);
    }

    settleParameterValues (tree, parameters);
    parameters.replaceState (tree);
    restorePositions (tree, parameters);
    resetPending.store (true);
}

} // namespace hvn
