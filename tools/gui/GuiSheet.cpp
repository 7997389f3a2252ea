/*
 * Builds one static sheet of the editor's controls in fixed states, laid out at hard-coded pixel
 * positions. The constructor registers the sections first, then fills the button, wave, filter and
 * knob rows, adding one caption per item to a single shared list. Its closing setSize leads to
 * resized, which walks that list once in the same order, so rows and captions must be added and
 * placed in the same sequence. The wave and filter icons are not child components: paint draws
 * them in the areas that resized stored.
 */
#include "GuiSheet.h"

#include "../../processor/QuaventaAudioProcessor.h"
#include "../../zant/gui/Palette.h"
#include "BinaryData.h"

using namespace quaventa;

namespace
{
const auto windowBlack = juce::Colour (0xff000000);
const auto lfoBackdrop = juce::Colour (0xff2a2a2a);
const auto modKnobGrey = juce::Colour (0xff9e9e9e);
const auto syncGreen = juce::Colour (0xff33fe64);

// Taken off the top of a section's bounds for its title bar; the rest holds the content. The first
// section, 84 high, keeps 64.
constexpr int headerHeight = 20;

// JUCE returns null for data it cannot read as an image, so pass only embedded files it can parse.
std::unique_ptr<juce::Drawable> drawableFrom (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, static_cast<size_t> (size));
}

// Splits the area into equal cells by the same integer division as placeRow in resized, which
// keeps each icon above its caption. The list must not be empty, because its size is the divisor.
// The backdrop covers 4 to 34 pixels below the cell's top, clear of the caption that starts at 36.
void drawIconRow (juce::Graphics& g, const std::vector<std::unique_ptr<juce::Drawable>>& icons, juce::Rectangle<int> area)
{
    const auto cellWidth = area.getWidth() / static_cast<int> (icons.size());

    for (const auto& icon : icons)
    {
        const auto cell = area.removeFromLeft (cellWidth).toFloat();
        const auto backdrop = cell.withSizeKeepingCentre (72.0f, 30.0f).withY (cell.getY() + 4.0f);
        g.setColour (lfoBackdrop);
        g.fillRoundedRectangle (backdrop, 6.0f);
        icon->drawWithin (g, backdrop.reduced (10.0f, 6.0f), juce::RectanglePlacement::centred, 1.0f);
    }
}
} // namespace

GuiSheet::GuiSheet (QuaventaAudioProcessor& processor)
    : outputPanel (processor)
{
    // Children without a look of their own inherit this one from the sheet, and with it the
    // embedded typeface, so their text does not depend on the fonts installed.
    lookAndFeel.setDefaultSansSerifTypeface (juce::Typeface::createSystemTypefaceFor (
        BinaryData::RobotoMedium_ttf, static_cast<size_t> (BinaryData::RobotoMedium_ttfSize)));
    setLookAndFeel (&lookAndFeel);

    // The order fixes the indices that contentOf uses in resized: 0 for the buttons up to 4 for
    // the logos.
    addSection ("BUTTONS", { 2, 2, 640, 84 });
    addSection ("WAVES", { 2, 88, 640, 76 });
    addSection ("FILTER", { 2, 166, 640, 76 });
    addSection ("KNOBS", { 2, 246, 716, 92 });
    addSection ("LOGOS", { 2, 340, 716, 72 });

    addButton (BinaryData::Icon_Random_svg, BinaryData::Icon_Random_svgSize, "RANDOM", false, false);
    addButton (BinaryData::Icon_Prev_svg, BinaryData::Icon_Prev_svgSize, "PREV", false, false);
    addButton (BinaryData::Icon_Next_svg, BinaryData::Icon_Next_svgSize, "NEXT", false, false);
    addButton (BinaryData::Icon_Config_svg, BinaryData::Icon_Config_svgSize, "CONFIG", false, false);
    // The two sync buttons must stay at positions 4 and 5, since resized gives buttons from index
    // 4 on the larger size.
    addButton (BinaryData::Icon_Sync_svg, BinaryData::Icon_Sync_svgSize, "SYNC OFF", true, false);
    addButton (BinaryData::Icon_Sync_svg, BinaryData::Icon_Sync_svgSize, "SYNC ON", true, true);

    for (const auto& [data, size, caption] : { std::tuple { BinaryData::lfo_sine_svg, BinaryData::lfo_sine_svgSize, "SINE" },
                                               { BinaryData::lfo_square_svg, BinaryData::lfo_square_svgSize, "SQUARE" },
                                               { BinaryData::lfo_saw_up_svg, BinaryData::lfo_saw_up_svgSize, "SAW UP" },
                                               { BinaryData::lfo_saw_down_svg, BinaryData::lfo_saw_down_svgSize, "SAW DOWN" },
                                               { BinaryData::lfo_tri_svg, BinaryData::lfo_tri_svgSize, "TRIANGLE" },
                                               { BinaryData::lfo_rnd_svg, BinaryData::lfo_rnd_svgSize, "S & H" },
                                               { BinaryData::lfo_smooth_rnd_svg, BinaryData::lfo_smooth_rnd_svgSize, "SMOOTH" } })
    {
        waveIcons.push_back (drawableFrom (data, size));
        addCaption (caption);
    }

    for (const auto& [data, size, caption] : { std::tuple { BinaryData::filter_none_svg, BinaryData::filter_none_svgSize, "---" },
                                               { BinaryData::filter_lpf_svg, BinaryData::filter_lpf_svgSize, "LPF" },
                                               { BinaryData::filter_hpf_svg, BinaryData::filter_hpf_svgSize, "HPF" },
                                               { BinaryData::filter_bpf_svg, BinaryData::filter_bpf_svgSize, "BPF" },
                                               { BinaryData::filter_notch_svg, BinaryData::filter_notch_svgSize, "NOTCH" } })
    {
        filterIcons.push_back (drawableFrom (data, size));
        addCaption (caption);
    }

    addKnob ("PLAIN", false, 0.0, 1.0, 0.35);
    addKnob ("BIPOLAR -1", true, -2.0, 2.0, -1.0);
    addKnob ("BIPOLAR 0", true, -2.0, 2.0, 0.0);
    addKnob ("BIPOLAR +1", true, -2.0, 2.0, 1.0);
    // These come after the four plain and bipolar knobs because resized draws knobs from index 4
    // on smaller.
    addModKnob ("MOD 40 %", 40.0);
    addModKnob ("MOD 85 %", 85.0);

    productLogo = drawableFrom (BinaryData::Quaventa_2021_svg, BinaryData::Quaventa_2021_svgSize);
    makerLogo = drawableFrom (BinaryData::OB_Vector_svg, BinaryData::OB_Vector_svgSize);
    addAndMakeVisible (*productLogo);
    addAndMakeVisible (*makerLogo);

    addAndMakeVisible (outputPanel);
    // Must stay last: the size change calls resized at once, which dereferences both logos and
    // indexes the sections.
    setSize (width, height);
}

GuiSheet::~GuiSheet()
{
    // JUCE requires that no component still refers to a look-and-feel when it is destroyed, so the
    // references are dropped before the members go. For knobs that never had their own, this
    // changes nothing.
    for (auto& knob : knobs)
        knob->setLookAndFeel (nullptr);

    setLookAndFeel (nullptr);
}

void GuiSheet::addSection (const juce::String& title, juce::Rectangle<int> bounds)
{
    auto header = std::make_unique<zant::gui::ob::OrbistaneHeaderBar> (title);
    header->labelWidth = 70;
    addAndMakeVisible (*header);
    sections.push_back ({ std::move (header), bounds });
}

void GuiSheet::addCaption (const juce::String& text)
{
    captions.push_back (std::make_unique<zant::gui::KnobNameLabel> (text));
    addAndMakeVisible (*captions.back());
}

void GuiSheet::addButton (const char* svgData, int svgSize, const juce::String& caption, bool syncStyle, bool toggledOn)
{
    // The SVG is parsed twice so that recolouring the on icon leaves the off icon white. Without
    // syncStyle both states show the same picture.
    auto onIcon = drawableFrom (svgData, svgSize);

    if (syncStyle)
        onIcon->replaceColour (juce::Colours::white, syncGreen);

    buttons.push_back (std::make_unique<zant::gui::IconButtonControl> (drawableFrom (svgData, svgSize), std::move (onIcon)));
    buttons.back()->setToggleState (toggledOn, juce::dontSendNotification);
    addAndMakeVisible (*buttons.back());
    addCaption (caption);
}

void GuiSheet::addKnob (const juce::String& caption, bool bipolar, double minimum, double maximum, double value)
{
    knobs.push_back (std::make_unique<zant::gui::KnobControl> (bipolar));
    // The range goes first because a slider clips a new value to the range it has at that moment;
    // -1 would be lost in a range starting at 0.
    knobs.back()->setRange (minimum, maximum);
    knobs.back()->setValue (value, juce::dontSendNotification);
    addAndMakeVisible (*knobs.back());
    addCaption (caption);
}

void GuiSheet::addModKnob (const juce::String& caption, double value)
{
    addKnob (caption, false, 0.0, 100.0, value);
    // Relies on addKnob having just appended the knob, so nothing may be added to the list in
    // between.
    knobs.back()->setLookAndFeel (modKnobLookAndFeel.get());
    knobs.back()->setColour (juce::Slider::rotarySliderFillColourId, modKnobGrey);
}

void GuiSheet::resized()
{
    for (auto& section : sections)
        section.header->setBounds (section.bounds.withHeight (headerHeight));

    const auto contentOf = [this] (int index)
    { return sections[static_cast<size_t> (index)].bounds.withTrimmedTop (headerHeight); };
    auto caption = captions.begin();

    // Places one row and moves the shared caption iterator on by count. The callback positions the
    // control, if there is one, and returns the caption's bounds. Widths round down: six buttons
    // in 640 pixels get 106 each, leaving 4 unused at the right.
    const auto placeRow = [&caption] (juce::Rectangle<int> area, int count, auto&& placeControl)
    {
        const auto cellWidth = area.getWidth() / count;

        for (int i = 0; i < count; ++i)
        {
            auto cell = area.removeFromLeft (cellWidth);
            (*caption++)->setBounds (placeControl (i, cell));
        }
    };

    placeRow (contentOf (0).reduced (0, 8), static_cast<int> (buttons.size()), [this] (int i, juce::Rectangle<int> cell)
              {
                  const auto size = i >= 4 ? 28 : 24;
                  // Both sizes share a centre line: a 24 pixel button starts 2 below the cell's
                  // top, a 28 pixel one at 0, so each is centred at 14.
                  buttons[static_cast<size_t> (i)]->setBounds (cell.getCentreX() - size / 2, cell.getY() + (28 - size) / 2, size, size);
                  return cell.withTrimmedTop (32).withHeight (16); });

    waveArea = contentOf (1).reduced (0, 4);
    placeRow (waveArea, static_cast<int> (waveIcons.size()), [] (int, juce::Rectangle<int> cell)
              { return cell.withTrimmedTop (36).withHeight (16); });

    filterArea = contentOf (2).reduced (0, 4);
    placeRow (filterArea, static_cast<int> (filterIcons.size()), [] (int, juce::Rectangle<int> cell)
              { return cell.withTrimmedTop (36).withHeight (16); });

    placeRow (contentOf (3).reduced (0, 6), static_cast<int> (knobs.size()), [this] (int i, juce::Rectangle<int> cell)
              {
                  const auto size = i >= 4 ? 24 : 38;
                  // Knob captions sit above, in the top 20 pixels. A 38 pixel knob starts at 24
                  // and a 24 pixel one at 31, so both are centred at 43.
                  knobs[static_cast<size_t> (i)]->setBounds (cell.getCentreX() - size / 2, cell.getY() + 24 + (38 - size) / 2, size, size);
                  return cell.withHeight (20); });

    logoArea = contentOf (4);
    // Each logo is scaled into a box centred in its half of the 716 pixel wide section, so each
    // half is 358 wide.
    productLogo->setTransformToFit (logoArea.withTrimmedRight (logoArea.getWidth() / 2).toFloat().withSizeKeepingCentre (200.0f, 22.0f),
                                    juce::RectanglePlacement::centred);
    makerLogo->setTransformToFit (logoArea.withTrimmedLeft (logoArea.getWidth() / 2).toFloat().withSizeKeepingCentre (200.0f, 28.0f),
                                  juce::RectanglePlacement::centred);

    outputPanel.setBounds (646, 2, 72, 242);
}

void GuiSheet::paint (juce::Graphics& g)
{
    // The black stays visible in the gaps between sections, such as the 4 pixels above the knobs.
    g.fillAll (windowBlack);
    g.setColour (zant::gui::palette::panel);

    for (const auto& section : sections)
        g.fillRect (section.bounds);

    drawIconRow (g, waveIcons, waveArea);
    drawIconRow (g, filterIcons, filterArea);
}
