#pragma once

#include "KnobDialTestSupport.h"

#include "editor/HVNClipperEditor.h"
#include "engine/HVNClipperProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace hvn::test
{

// Builds a processor, opens its editor the way a host does, runs the check and closes the
// editor before the processor goes.
inline void withEditor (const std::function<void (HVNClipperProcessor&, HVNClipperEditor&)>& check,
                        const std::function<void (HVNClipperProcessor&)>& beforeOpening = {})
{
    HVNClipperProcessor processor;

    if (beforeOpening)
        beforeOpening (processor);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* ours = dynamic_cast<HVNClipperEditor*> (editor.get());
    ASSERT_NE (ours, nullptr) << "createEditor does not build the product's editor";

    check (processor, *ours);
}

// The same with the editor at the design size in a desktop window that takes synthetic mouse
// input, so window points are design points.
inline void withEditorInWindow (const std::function<void (HVNClipperProcessor&, HVNClipperEditor&, TestWindow&)>& check,
                                const std::function<void (HVNClipperProcessor&)>& beforeOpening = {})
{
    withEditor (
        [&check] (HVNClipperProcessor& processor, HVNClipperEditor& editor)
        {
            TestWindow window (HVNClipperEditor::designWidth, HVNClipperEditor::designHeight);
            ASSERT_TRUE (window.hasPeer());
            window.addAndMakeVisible (editor);
            editor.setBounds (window.getLocalBounds());
            pumpMessages (50);

            check (processor, editor, window);

            window.removeChildComponent (&editor);
        },
        beforeOpening);
}

// A processor with its editor open in a desktop window of its own, as large as the editor
// grows, the processor running hot.
struct OpenEditor
{
    OpenEditor()
    {
        processor.heatLevel = 0.7f;
        owned.reset (processor.createEditorIfNeeded());
        editor = dynamic_cast<HVNClipperEditor*> (owned.get());
        window.addAndMakeVisible (*editor);
    }

    ~OpenEditor()
    {
        window.removeChildComponent (editor);
        owned.reset();
    }

    ui::LavaStone& stone() { return editor->getCanvas().getStone(); }

    HVNClipperProcessor processor;
    TestWindow window{HVNClipperEditor::maximumWidth, HVNClipperEditor::maximumHeight};
    std::unique_ptr<juce::AudioProcessorEditor> owned;
    HVNClipperEditor* editor = nullptr;
};

} // namespace hvn::test
