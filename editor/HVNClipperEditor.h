#pragma once

#include "editor/EditorLookAndFeel.h"
#include "editor/HeatState.h"
#include "editor/PlateCache.h"
#include "editor/ui/AboutInfo.h"
#include "editor/ui/BandCurvePanel.h"
#include "editor/ui/DriveDial.h"
#include "editor/ui/HeaderBar.h"
#include "editor/ui/InfoOverlay.h"
#include "editor/ui/KnobControl.h"
#include "editor/ui/LavaStone.h"
#include "editor/ui/TransferCurvePanel.h"
#include "editor/ui/Type.h"
#include "editor/ui/ValueField.h"
#include "engine/HVNClipperProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace hvn
{

// The plug-in's window: a fixed 1075 x 639 design scaled to the window's width, resizable at
// the design's aspect ratio between half and twice its size.
class HVNClipperEditor : public juce::AudioProcessorEditor
{
public:
    // The editor's single content component, in design units: owns, wires and places every
    // widget over the background plate.
    class Canvas : public juce::Component
    {
    public:
        using PlateCache = hvn::PlateCache;
        using HeatState = hvn::HeatState;

        explicit Canvas (HVNClipperProcessor& processor);
        ~Canvas() override;

        void paint (juce::Graphics& g) override;
        void paintOverChildren (juce::Graphics& g) override;
        void resized() override;

        // Switches the clip model as a menu choice does.
        void applyModel (int version);
        void refreshModelSelector();
        void showInfo();
        // The stone's level: the processor's heat, held between blocks and faded after audio stops.
        float smoothedHeat();
        // The plate for a physical pixel scale; null when it cannot be decoded.
        juce::Image& plateFor (float scale);

        static ui::AboutInfo makeAboutInfo();

        ui::HeaderBar& getHeader() noexcept { return header; }
        ui::TransferCurvePanel& getTransfer() noexcept { return transfer; }
        ui::BandCurvePanel& getBand() noexcept { return band; }
        ui::LavaStone& getStone() noexcept { return stone; }
        ui::DriveDial& getDial() noexcept { return dial; }
        ui::KnobControl& getKnob (size_t i) { return knobs.at (i); }
        ui::ValueField& getField (size_t i) { return fields.at (i); }
        ui::InfoOverlay& getOverlay() noexcept { return overlay; }
        const HeatState& getHeatState() const noexcept { return heat; }
        const std::shared_ptr<PlateCache>& getPlates() const noexcept { return plates; }
        const ScaledPlate& getScaledPlate() const noexcept { return scaledPlate; }

        static constexpr int designWidth = 1075;
        static constexpr int designHeight = 639;

    private:
        void showModelMenu();
        // The plate, or the page colour without one, leaving out skip (plate pixels).
        void paintPlate (juce::Graphics& g, float scale, juce::Rectangle<int> skip);
        void overlayVisibilityChanged (bool shown);

        HVNClipperProcessor& processor;
        std::shared_ptr<PlateCache> plates;
        ScaledPlate scaledPlate;
        juce::Image platePainted;
        ui::HeaderBar header;
        ui::TransferCurvePanel transfer;
        ui::BandCurvePanel band;
        HeatState heat;
        ui::LavaStone stone;
        ui::DriveDial dial;
        std::array<ui::KnobControl, 6> knobs;
        std::array<ui::ValueField, 6> fields;
        ui::InfoOverlay overlay;

        friend struct CanvasTestAccess;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Canvas)
    };

    explicit HVNClipperEditor (HVNClipperProcessor& processor);
    ~HVNClipperEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    Canvas& getCanvas() noexcept { return canvas; }
    EditorLookAndFeel& getEditorLookAndFeel() noexcept { return editorLookAndFeel; }
    juce::TooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }

    static constexpr int designWidth = Canvas::designWidth;
    static constexpr int designHeight = Canvas::designHeight;
    static constexpr int minimumWidth = 537;
    static constexpr int minimumHeight = 319;
    static constexpr int maximumWidth = 2150;
    static constexpr int maximumHeight = 1278;
    static constexpr int initialWidth = 860;
    static constexpr int initialHeight = 511;
    static constexpr double aspectRatio = 1075.0 / 639.0;

private:
    ui::Type::FontHandle fonts;
    EditorLookAndFeel editorLookAndFeel;
    Canvas canvas;
    juce::TooltipWindow tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVNClipperEditor)
};

} // namespace hvn
