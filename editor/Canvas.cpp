#include "editor/HVNClipperEditor.h"

#include "editor/KnobLayout.h"
#include "editor/ModelMenu.h"
#include "editor/ui/Palette.h"

#include <cmath>
#include <utility>

namespace hvn
{
namespace
{

using Canvas = HVNClipperEditor::Canvas;

// makeAboutInfo spells the version out again in two forms, so a change here has to be made there
// too.
const juce::String versionText{"v1.0.0"};
constexpr float footerRight = 1039.0f;
constexpr float footerBaseline = 628.0f;

const juce::Rectangle<int> headerBounds{0, 0, 1075, 74};
const juce::Rectangle<int> overlayBounds{0, 0, 1075, 639};
const juce::Rectangle<int> dialBounds{277, 40, 520, 520};
const juce::Rectangle<int> transferBounds{36, 96, 268, 308};
const juce::Rectangle<int> bandBounds{330, 556, 415, 70};

constexpr int bubbleTimeoutMs = 2000;

ui::KnobStyle makeKnobStyle (float radius)
{
    ui::KnobStyle style;
    style.bodyRadius = radius;
    return style;
}

ui::TrackedStyle valueStyle()
{
    return {ui::Type::mono (14.0f), ui::Palette::textPrimary, 0.2f};
}

ui::TrackedStyle footerStyle()
{
    return {ui::Type::mono (12.0f), ui::Palette::textSecondary, 0.1f};
}

float mainDisplayScale()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return static_cast<float> (display->scale);

    return 1.0f;
}

// Builds an array of widgets that can be neither copied nor moved, one per layout row.
template <typename Make, size_t... I>
auto makeEach (Make&& make, std::index_sequence<I...>) -> std::array<decltype (make (size_t{})), sizeof...(I)>
{
    return {{make (I)...}};
}

using KnobRow = std::make_index_sequence<layout::knobLayout.size()>;

// Knob i is built from row i of knobLayout, and field i from the same row. The class declares both
// arrays with six elements, so adding or removing a row stops the build until those sizes follow.
std::array<ui::KnobControl, layout::knobLayout.size()> makeKnobs (juce::AudioProcessorValueTreeState& tree)
{
    return makeEach (
        [&tree] (size_t i)
        {
            const auto& k = layout::knobLayout[i];
            return ui::KnobControl (tree, k.paramID, makeKnobStyle (k.radius));
        },
        KnobRow{});
}

std::array<ui::ValueField, layout::knobLayout.size()> makeFields (juce::AudioProcessorValueTreeState& tree)
{
    return makeEach (
        [&tree] (size_t i)
        {
            const auto& k = layout::knobLayout[i];
            return ui::ValueField (tree, k.paramID, valueStyle(), ui::ValueField::centred,
                                   layout::valueFieldAnchor (k));
        },
        KnobRow{});
}

const dsp::ModelConfig& requestedConfig (const HVNClipperProcessor& p)
{
    return dsp::findModel (p.requestedModel.load()).config;
}

} // namespace

Canvas::Canvas (HVNClipperProcessor& p)
    : processor (p), plates (PlateCache::shared()), transfer (p.parameters, requestedConfig (p)),
      band (p.parameters, requestedConfig (p), p.getSampleRate()), stone ([this] { return smoothedHeat(); }),
      dial (p.parameters, stone), knobs (makeKnobs (p.parameters)), fields (makeFields (p.parameters))
{
    setOpaque (true);

    addAndMakeVisible (dial);
    addAndMakeVisible (transfer);
    addAndMakeVisible (band);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = knobs[i];
        addAndMakeVisible (knob);
        // A child of the canvas, so the bubble scales with the design; shown while dragging only.
        knob.setPopupDisplayEnabled (true, false, this, bubbleTimeoutMs);
        knob.onDoubleClick = [this, i] { fields[i].beginEdit(); };
        // The desktop hears a press only after the knob has begun its gesture, so an open box
        // commits here first and the host never sees two gestures at once.
        knob.onPress = [this]
        {
            for (auto& field : fields)
                field.endEdit (true);
            dial.getValueField().endEdit (true);
        };
    }

    for (auto& field : fields)
    {
        field.setEntryOnly();
        addAndMakeVisible (field);
    }

    addAndMakeVisible (header);
    addChildComponent (overlay);

    overlay.onVisibilityChange = [this] (bool shown) { overlayVisibilityChanged (shown); };

    header.setModelText (modelText (dsp::findModel (processor.requestedModel.load())));
    header.onModelMenu = [this] { showModelMenu(); };
    header.onLabToggle = [this] { refreshModelSelector(); };
    header.onInfo = [this] { showInfo(); };

    refreshModelSelector();

    // Decode the plate the main display will most likely need before the first paint.
    plateFor (mainDisplayScale());

    stone.updateFrames (stone.level());

    // The panels poll their parameters on the stone's ticks while it animates: one timer then
    // wakes the editor for all three.
    stone.onTick = [this]
    {
        transfer.timerCallback();
        band.timerCallback();
    };
    overlayVisibilityChanged (false);

    // Under the stone lies only the plate.
    stone.setBackdrop (
        [this] (juce::Graphics& g)
        {
            const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
            g.addTransform (juce::AffineTransform::translation (-getLocalPoint (&stone, juce::Point<float>())));
            paintPlate (g, scale, {});
        });
}

Canvas::~Canvas() = default;

void Canvas::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Where the stone will cover whole pixels with its own copy of the plate, the plate need
    // not be drawn: only when the plate's pixels are the window's.
    juce::Rectangle<int> skip;
    const auto origin = ui::LavaStone::windowPixelOf (*this, {});
    const auto whole = origin.roundToInt();
    if (stone.isShowing() && std::abs (origin.x - static_cast<float> (whole.x)) < 1.0f / 512.0f &&
        std::abs (origin.y - static_cast<float> (whole.y)) < 1.0f / 512.0f &&
        g.clipRegionIntersects (getLocalArea (&stone, stone.getLocalBounds())))
    {
        const auto cover = stone.prepareCover (scale);
        if (!cover.isEmpty())
            skip = cover - whole;
    }

    paintPlate (g, scale, skip);

    const auto style = footerStyle();
    const auto w = ui::Type::trackedWidth (versionText, style);
    ui::Type::drawTracked (g, versionText, footerRight - w, footerBaseline, style);
}

void Canvas::paintOverChildren (juce::Graphics&)
{
    stone.endPaint();
}

void Canvas::paintPlate (juce::Graphics& g, float scale, juce::Rectangle<int> skip)
{
    const auto& plate = plateFor (scale);
    if (plate != platePainted)
    {
        // A plate decoded late, or another scale's: the stone's copy of it is out of date.
        platePainted = plate;
        stone.backdropChanged();
    }

    if (plate.isValid())
    {
        g.setOpacity (1.0f);
        scaledPlate.draw (g, plate, getLocalBounds(), scale, skip);
    }
    else
    {
        g.fillAll (ui::Palette::page);
    }
}

void Canvas::resized()
{
    header.setBounds (headerBounds);
    overlay.setBounds (overlayBounds);
    dial.setBounds (dialBounds);
    transfer.setBounds (transferBounds);
    band.setBounds (bandBounds);

    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i].setBounds (layout::knobBounds (layout::knobLayout[i]));

    for (size_t i = 0; i < fields.size(); ++i)
        fields[i].setBounds (layout::valueFieldBounds (layout::knobLayout[i]));

    band.setSampleRate (processor.getSampleRate());
}

juce::Image& Canvas::plateFor (float scale)
{
    return plates->plateFor (scale);
}

void Canvas::showModelMenu()
{
    auto menu = makeModelMenu (processor.requestedModel);
    menu.setLookAndFeel (&getLookAndFeel());

    // The menu can outlive the editor (the host may close the view while it is open).
    juce::Component::SafePointer<Canvas> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&header),
                        [safeThis] (int result)
                        {
                            // JUCE passes 0 when the menu is dismissed, so a model's version has
                            // to be above 0 to be chosen here.
                            if (result > 0 && safeThis != nullptr)
                                safeThis->applyModel (result);
                        });
}

void Canvas::applyModel (int version)
{
    processor.setModelVersion (version);

    const auto& row = dsp::findModel (version);
    header.setModelText (modelText (row));
    transfer.setModel (row.config);
    band.setModel (row.config);

    refreshModelSelector();
    repaint();
}

// The answer depends on both the header's lab switch and the requested model, so this runs after
// either of them changes.
void Canvas::refreshModelSelector()
{
    header.setModelSelectorShown (modelSelectorShown (header.labOn, processor.requestedModel.load()));
}

void Canvas::showInfo()
{
    overlay.setAboutInfo (makeAboutInfo());
    overlay.showHelp();
}

ui::AboutInfo Canvas::makeAboutInfo()
{
    ui::AboutInfo info;
    info.version = "1.0.0";
    info.displayVersion = "v1.0.0";
    info.noticesPath = juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
                           .getChildFile ("Halvorin")
                           .getChildFile ("Zelto")
                           .getChildFile ("THIRD-PARTY-NOTICES.md")
                           .getFullPathName();
    return info;
}

void Canvas::overlayVisibilityChanged (bool shown)
{
    stone.setFrozen (shown);
    // A frozen stone does not tick, and the panels show through the overlay.
    transfer.setOwnPolling (shown);
    band.setOwnPolling (shown);
}

float Canvas::smoothedHeat()
{
    const auto now = juce::Time::getMillisecondCounterHiRes() * 0.001;
    // Read before the level: this load is sequentially consistent, so the relaxed one below cannot
    // be moved ahead of it, and a new counter is not paired with a level read earlier.
    const auto counter = processor.blockCounter.load();
    const auto level = processor.heatLevel.load (std::memory_order_relaxed);
    return heat.advance (now, counter, level);
}

} // namespace hvn
