/*
 * Looks up and decodes each embedded animation frame, so that one that is absent, damaged or of
 * another size fails the build's tests under its own name.
 */
#include "BinaryData.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{

TEST (EmbeddedFrames, BothLayersHoldSeventyFiveFramesThatDecodeAt435By430)
{
    for (const juce::String layer : {"hot", "blaze"})
    {
        for (int frame = 0; frame < 75; ++frame)
        {
            // Frame 7 of the first layer becomes hot_1x_l_0007_jpg; without the padding the lookup
            // returns null.
            const auto name = layer + "_1x_l_" + juce::String (frame).paddedLeft ('0', 4) + "_jpg";
            int size = 0;
            const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
            ASSERT_NE (data, nullptr) << name;
            const auto image = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
            ASSERT_TRUE (image.isValid()) << name;
            EXPECT_EQ (image.getWidth(), 435) << name;
            EXPECT_EQ (image.getHeight(), 430) << name;
        }
    }
}

} // namespace
