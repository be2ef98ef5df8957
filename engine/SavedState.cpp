#include "engine/SavedState.h"

#include "engine/HVNClipperProcessor.h"
#include "engine/ParameterLayout.h"
#include "engine/dsp/ModelTable.h"

#include <climits>
#include <string_view>

namespace hvn
{
namespace
{

constexpr juce::uint32 xmlMagic = 0x21324356;

// Element nesting that any plausible state stays far below; deeper text would only risk the
// recursive parser's stack.
constexpr int maximumNesting = 64;

// Scans the way an XML reader nests: comments, CDATA, declarations and processing
// instructions open nothing, "/>" closes what it opens, and a stray end tag is refused.
bool nestingWithinLimit (const char* data, size_t length)
{
    const std::string_view text (data, length);
    auto skipPast = [&] (size_t from, std::string_view terminator)
    {
        const auto end = text.find (terminator, from);
        return end == std::string_view::npos ? length : end + terminator.size();
    };

    int depth = 0;
    for (size_t i = 0; i < length;)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        const auto rest = text.substr (i);
        if (rest.substr (0, 4) == "<!--")
            i = skipPast (i + 4, "-->");
        else if (rest.substr (0, 9) == "<![CDATA[")
            i = skipPast (i + 9, "]]>");
        else if (rest.substr (0, 2) == "<?" || rest.substr (0, 2) == "<!")
            i = skipPast (i + 2, ">");
        else if (rest.substr (0, 2) == "</")
        {
            if (--depth < 0)
                return false;
            i = skipPast (i + 2, ">");
        }
        else
        {
            // The end of the start tag, skipping quoted attribute values; "/>" opens nothing.
            size_t j = i + 1;
            char quote = 0;
            for (; j < length; ++j)
            {
                if (quote != 0)
                    quote = (text[j] == quote) ? 0 : quote;
                else if (text[j] == '"' || text[j] == '\'')
                    quote = text[j];
                else if (text[j] == '>')
                    break;
            }
            const bool selfClosing = j < length && text[j - 1] == '/';
            if (!selfClosing && ++depth > maximumNesting)
                return false;
            i = j + 1;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != xmlMagic)
        return {};

    const auto declared = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (declared <= 0)
        return {};

    const auto length = static_cast<size_t> (std::min (sizeInBytes - 8, declared));

    // A private copy with zero padding, so a multi-byte sequence cut off at the end of the
    // block cannot make the UTF-8 decoder step past the caller's bytes.
    juce::MemoryBlock text (length + 4, true);
    text.copyFrom (bytes + 8, 0, length);

    if (!nestingWithinLimit (static_cast<const char*> (text.getData()), length))
        return {};

    return juce::parseXML (
        juce::String::fromUTF8 (static_cast<const char*> (text.getData()), static_cast<int> (length)));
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
    auto xml = state.createXml();
    if (xml == nullptr)
        return;

    xml->setAttribute ("modelVersion", savedModel.load());
    copyXmlToBinary (*xml, destData);
}

void HVNClipperProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = readStateXml (data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName (parameters.state.getType()))
        return;

    if (xml->hasAttribute ("modelVersion"))
    {
        const int version = parseModelNumber (xml->getStringAttribute ("modelVersion"));
        savedModel.store (version);
        requestedModel.store (dsp::findModel (version).version);
    }
    else
    {
        savedModel.store (1);
        requestedModel.store (1);
    }

    auto tree = juce::ValueTree::fromXml (*xml);

    // The tree keeps the current value of a parameter whose child is missing; a state that
    // lacks a parameter restores its default instead.
    for (const auto* id : parameterIds)
    {
        if (!tree.getChildWithProperty ("id", id).isValid())
        {
            const auto* parameter = parameters.getParameter (id);
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", id, nullptr);
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
            tree.appendChild (child, nullptr);
        }
    }

    parameters.replaceState (tree);
    resetPending.store (true);
}

} // namespace hvn
