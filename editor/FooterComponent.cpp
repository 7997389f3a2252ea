/*
 * Draws the window's bottom strip and turns its clicks into preset, parameter and file commands.
 * The step buttons and the randomize button act at once; the other two build a menu, show it
 * without waiting, and hand the chosen ID back to the matching apply method. The create and apply
 * methods share one ID numbering, so a change to either side needs the same change in the other.
 * Parameter choices are read and written through the processor's value tree, while preset work
 * goes to the preset bank it owns. Saving, reporting a failed save and revealing files run through
 * replaceable function members, which the constructor fills with the real dialogs.
 */
#include "FooterComponent.h"

#include "../processor/ParameterLabels.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "../zant/gui/Palette.h"
#include "BinaryData.h"
#include "PanelGrid.h"

namespace quaventa
{
namespace
{

    // Each call parses the embedded data into a new drawable owned by the caller. Data that is no
    // valid image gives null, and the constructor dereferences both logos, so the resources must
    // parse.
    std::unique_ptr<juce::Drawable> createIcon (const char* data, int size)
    {
        return juce::Drawable::createFromImageData (data, static_cast<size_t> (size));
    }

    // The column count is an upper limit: the preset menu may spread over four columns, the
    // configuration menu stays in one.
    juce::PopupMenu::Options menuOptionsBelow (juce::Component& button, int columns)
    {
        return juce::PopupMenu::Options()
            .withTargetComponent (&button)
            .withItemThatMustBeVisible (1)
            .withMinimumWidth (40)
            .withMaximumNumColumns (columns)
            .withStandardItemHeight (16);
    }
} // namespace

FooterComponent::FooterComponent (QuaventaAudioProcessor& processorToUse)
    : prevButton (createIcon (BinaryData::Icon_Prev_svg, BinaryData::Icon_Prev_svgSize),
                  createIcon (BinaryData::Icon_Prev_svg, BinaryData::Icon_Prev_svgSize))
    , nextButton (createIcon (BinaryData::Icon_Next_svg, BinaryData::Icon_Next_svgSize),
                  createIcon (BinaryData::Icon_Next_svg, BinaryData::Icon_Next_svgSize))
    , configButton (createIcon (BinaryData::Icon_Config_svg, BinaryData::Icon_Config_svgSize),
                    createIcon (BinaryData::Icon_Config_svg, BinaryData::Icon_Config_svgSize))
    , randomButton (createIcon (BinaryData::Icon_Random_svg, BinaryData::Icon_Random_svgSize),
                    createIcon (BinaryData::Icon_Random_svg, BinaryData::Icon_Random_svgSize))
    , processor (processorToUse)
    , presets (processorToUse.getPresetBank())
{
    // These defaults capture this without a guard, which holds because the footer owns the
    // functions and cannot be copied. They can be reassigned once the constructor has run, but
    // must stay callable.
    chooseSaveFile = [this] (SaveFileCallback onChosen)
    { askForSaveFile (std::move (onChosen)); };
    reportSaveFailure = [this] (const juce::File& file)
    { showSaveFailure (file); };
    revealFile = [] (const juce::File& file)
    { file.revealToUser(); };

    presetButton = std::make_unique<juce::TextButton> (juce::String());
    addAndMakeVisible (*presetButton);
    presetButton->onClick = [this]
    { showPresetMenu(); };

    addAndMakeVisible (prevButton);
    prevButton.onClick = [this]
    { presets.selectPreviousPreset(); };
    addAndMakeVisible (nextButton);
    nextButton.onClick = [this]
    { presets.selectNextPreset(); };
    addAndMakeVisible (configButton);
    configButton.onClick = [this]
    { showConfigMenu(); };

    randomButton.onClick = [this]
    { processor.randomiseParameters (processor.getEditorRandom()); };
    randomButton.setTooltip ("Randomize");
    addAndMakeVisible (randomButton);

    productLogo = createIcon (BinaryData::Quaventa_2021_svg, BinaryData::Quaventa_2021_svgSize);
    addAndMakeVisible (*productLogo);
    makerLogo = createIcon (BinaryData::OB_Vector_svg, BinaryData::OB_Vector_svgSize);
    addAndMakeVisible (*makerLogo);
    // Comes last because it dereferences the logos created just above.
    setAccessibleTitles();
}

void FooterComponent::setAccessibleTitles()
{
    // Icons say nothing to a screen reader: each button gets a name and the logos are left out.
    // The preset button reads as its text, the current preset's name.
    prevButton.setTitle ("Previous Preset");
    nextButton.setTitle ("Next Preset");
    randomButton.setTitle ("Randomize");
    configButton.setTitle ("Configuration");
    productLogo->setAccessible (false);
    makerLogo->setAccessible (false);
}

void FooterComponent::paint (juce::Graphics& g) { g.fillAll (zant::gui::palette::panel); }

void FooterComponent::resized()
{
    using Track = juce::Grid::TrackInfo;
    using juce::operator""_fr;

    auto grid = makeCentredGrid();
    grid.templateRows = { Track (1_fr), Track (2_fr), Track (1_fr) };
    // The columns add up to 20 fractions. In a footer 720 pixels wide one fraction is 36, so the
    // preset name gets 4 x 36 = 144 pixels. The two logo areas only reserve space, as no grid item
    // is placed in them.
    grid.templateColumns = { Track (5_fr), Track (2_fr), Track (1_fr), Track (4_fr), Track (1_fr), Track (2_fr), Track (5_fr) };
    grid.templateAreas = { "b1 b1 b1 b1 b1 b1 b1", "quaventaLogo random prev presets next config obLogo", "b2 b2 b2 b2 b2 b2 b2" };
    grid.items = {
        juce::GridItem (configButton).withArea ("config").withSize (24.0f, 24.0f),
        juce::GridItem (prevButton).withArea ("prev").withSize (24.0f, 24.0f),
        juce::GridItem (*presetButton).withArea ("presets").withHeight (24.0f),
        juce::GridItem (nextButton).withArea ("next").withSize (24.0f, 24.0f),
        juce::GridItem (randomButton).withArea ("random").withSize (24.0f, 24.0f),
    };
    // Must run before the logos are fitted, since their space is measured from the button
    // positions set here.
    grid.performLayout (getLocalBounds());

    const auto bounds = getLocalBounds().toFloat();
    // The logo is centred between the window edge and the button, not in its grid column. At a
    // width of 720 the randomize button starts at 204, so the 200-pixel box spans 2 to 202; on the
    // other side the configuration button ends at 516 and the box spans 518 to 718.
    productLogo->setTransformToFit (bounds.withRight (static_cast<float> (randomButton.getX())).withSizeKeepingCentre (200.0f, 22.0f),
                                    juce::RectanglePlacement::centred);
    makerLogo->setTransformToFit (bounds.withLeft (static_cast<float> (configButton.getRight())).withSizeKeepingCentre (200.0f, 28.0f),
                                  juce::RectanglePlacement::centred);
}

// User IDs continue where the factory IDs stop: with 20 factory presets, the first user preset has
// ID 21. Ticks go by name, so a user preset named like a factory one is ticked along with it.
juce::PopupMenu FooterComponent::createPresetMenu (const juce::StringArray& userPresetNames) const
{
    const auto current = processor.getPresetName();
    const auto& factoryNames = presets.getFactoryNames();

    juce::PopupMenu factoryMenu;

    for (int i = 0; i < factoryNames.size(); ++i)
        factoryMenu.addItem (i + 1, factoryNames[i], true, factoryNames[i] == current);

    juce::PopupMenu userMenu;

    for (int i = 0; i < userPresetNames.size(); ++i)
        userMenu.addItem (factoryNames.size() + 1 + i, userPresetNames[i], true, userPresetNames[i] == current);

    juce::PopupMenu menu;
    menu.addItem (savePresetItemId, "SAVE PRESET...");
    menu.addSeparator();
    menu.addSubMenu ("FACTORY", factoryMenu);
    menu.addSubMenu ("USER", userMenu);
    return menu;
}

// Undoes the numbering of createPresetMenu, so it needs the same list of user names. With 20
// factory presets, item 20 loads factory index 19 and item 22 loads user index 1. JUCE reports a
// dismissed menu as 0, which matches no branch and changes nothing.
void FooterComponent::applyPresetMenuChoice (int itemId, const juce::StringArray& userPresetNames)
{
    const auto factoryCount = presets.getNumFactoryPresets();

    if (itemId == savePresetItemId)
        showSavePresetDialog();
    else if (itemId >= 1 && itemId <= factoryCount)
        presets.loadFactoryPreset (itemId - 1);
    else if (itemId > factoryCount)
        presets.loadUserPreset (userPresetNames, itemId - factoryCount - 1);
}

// The returned Value shares its source with the parameter tree, so setting it, even as a
// temporary, changes the parameter. It carries the plain value, such as a choice's index, not the
// host's 0 to 1 range.
juce::Value FooterComponent::parameterValue (quaventa::ParameterIndex index) const
{
    return processor.getValueTreeState().getParameterAsValue (quaventa::declarationOf (index).id);
}

juce::PopupMenu FooterComponent::choiceMenu (quaventa::ParameterIndex index, int firstItemId) const
{
    const auto chosen = static_cast<int> (parameterValue (index).getValue());
    const auto labels = quaventa::labelsOf (quaventa::declarationOf (index).choices);
    juce::PopupMenu menu;

    for (int i = 0; i < labels.size(); ++i)
        menu.addItem (firstItemId + i, labels[i], true, i == chosen);

    return menu;
}

// The three choice menus start at 1, 101 and 201, so the first two may hold at most 100 choices
// before their IDs run into the next range. The version item is disabled and cannot be chosen.
juce::PopupMenu FooterComponent::createConfigMenu() const
{
    juce::PopupMenu menu;
    menu.addSubMenu ("SIGNAL PATH", choiceMenu (quaventa::chainOrder, 1));
    menu.addItem (initialiseItemId, "INITIALIZE");
    menu.addItem (showPreferencesItemId, "SHOW PREFERENCES FILE");
    menu.addItem (openPresetsDirectoryItemId, "OPEN PRESETS DIRECTORY");
    menu.addItem (followSongItemId, "Follow Song", true, parameterValue (quaventa::songSync).getValue());
    menu.addSubMenu ("OVERSAMPLING", choiceMenu (quaventa::oversampling, firstOversamplingItemId));
    menu.addSubMenu ("RENDER OVERSAMPLING", choiceMenu (quaventa::renderOversampling, firstRenderOversamplingItemId));
    menu.addItem (versionItemId, juce::String ("Orbistane Quaventa version ") + QUAVENTA_VERSION_STRING, false);
    return menu;
}

bool FooterComponent::applyChoiceItem (quaventa::ParameterIndex index, int firstItemId, int itemId)
{
    // Item 103 tested against the oversampling menu gives 103 - 101 = 2, its third choice. Tested
    // against the signal paths it gives 102, which is past their labels and is refused.
    const auto choice = itemId - firstItemId;

    if (choice < 0 || choice >= quaventa::labelsOf (quaventa::declarationOf (index).choices).size())
        return false;

    parameterValue (index).setValue (choice);
    return true;
}

void FooterComponent::applyConfigMenuChoice (int itemId)
{
    switch (itemId)
    {
        case initialiseItemId:
            presets.initialisePreset();
            break;
        case showPreferencesItemId:
            revealFile (processor.getPreferences().getFile());
            break;
        case openPresetsDirectoryItemId:
            presets.createUserFolder();
            revealFile (presets.getUserFolder());
            break;
        case followSongItemId:
        {
            // The value is read again here rather than taken from the tick, so a change made while
            // the menu was open is the one that gets inverted.
            auto followSong = parameterValue (quaventa::songSync);
            followSong.setValue (! static_cast<bool> (followSong.getValue()));
            break;
        }
        default:
            // The chain stops at the first menu that accepts the item. A dismissed menu's 0 gives
            // a negative choice in all three, so nothing is set.
            applyChoiceItem (quaventa::chainOrder, 1, itemId)
                || applyChoiceItem (quaventa::oversampling, firstOversamplingItemId, itemId)
                || applyChoiceItem (quaventa::renderOversampling, firstRenderOversamplingItemId, itemId);
            break;
    }
}

void FooterComponent::showPresetMenu()
{
    // The callback keeps this same list, so an ID still leads to the name that was shown if the
    // user folder changes while the menu is open.
    const auto userPresetNames = presets.getUserPresetNames();
    auto menu = createPresetMenu (userPresetNames);
    // The menu opens in a window of its own and would otherwise draw with the default look instead
    // of the editor's.
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (menuOptionsBelow (*presetButton, 4),
                        [footer = juce::Component::SafePointer<FooterComponent> (this), userPresetNames] (int itemId)
                        {
                            if (footer != nullptr)
                                footer->applyPresetMenuChoice (itemId, userPresetNames);
                        });
}

void FooterComponent::showConfigMenu()
{
    auto menu = createConfigMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (menuOptionsBelow (configButton, 1),
                        [footer = juce::Component::SafePointer<FooterComponent> (this)] (int itemId)
                        {
                            if (footer != nullptr)
                                footer->applyConfigMenuChoice (itemId);
                        });
}

void FooterComponent::showSavePresetDialog()
{
    // The guard is wrapped around the answer before it is passed on, so whatever function serves
    // as chooseSaveFile need not know about the footer's lifetime.
    auto saveUnlessClosed = [footer = juce::Component::SafePointer<FooterComponent> (this)] (const juce::File& chosen)
    {
        if (footer != nullptr)
            footer->saveToChosenFile (chosen);
    };
    chooseSaveFile (std::move (saveUnlessClosed));
}

void FooterComponent::saveToChosenFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // Adds the extension to a bare name and replaces a different one: "Lead.txt" loses its ".txt".
    // A failure is reported with this final name, not the one typed.
    const auto file = chosen.withFileExtension (quaventa::PresetBank::fileExtension);

    if (! presets.saveToFile (file))
        reportSaveFailure (file);
}

void FooterComponent::askForSaveFile (SaveFileCallback onChosen)
{
    // A member, since the dialog lives on after this returns; destroying it closes the dialog.
    presets.createUserFolder();
    // Assigning a new chooser destroys the previous one, so at most one save dialog is open. After
    // an answer the chooser stays until the next save or the footer's end.
    saveChooser = std::make_unique<juce::FileChooser> ("Save Preset to File", presets.getUserFolder(),
                                                       juce::String ("*.") + quaventa::PresetBank::fileExtension, true);
    constexpr auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting;
    // Captures the callback alone, not the footer; the callback brings its own check that the
    // footer still exists.
    saveChooser->launchAsync (chooserFlags, [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                              { onChosen (chooser.getResult()); });
}

// Returns at once, without waiting for the user to close the message.
void FooterComponent::showSaveFailure (const juce::File& file)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Preset Not Saved",
                                            "The preset could not be saved to " + file.getFullPathName() + ".", {}, this);
}
} // namespace quaventa
