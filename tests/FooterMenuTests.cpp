/*
 * Checks a footer component against a real audio processor: what its two popup menus contain, what
 * choosing an item does, and how its buttons act and are laid out. Each test builds a FooterScene,
 * which owns the processor and the footer and replaces the hooks that would reach outside the test
 * with ones that record files. Menus are created but not shown: entriesOf flattens them for
 * inspection, and a choice is made by passing an item ID to the matching apply method. Results are
 * then read back from the processor, its parameters, the user preset folder or the recorded files.
 */
#include "../editor/FooterComponent.h"
#include "../presets/PresetBank.h"
#include "../processor/ParameterLabels.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "GuiTestSupport.h"
#include "ParameterAccess.h"
#include "TestHome.h"
#include <set>

using namespace quaventa;

namespace
{
/** What a menu shows for one entry; the sub-menu belongs to the menu the entry was read from. */
struct MenuEntry
{
    juce::String text;
    int id;
    bool enabled, ticked, separator;
    // Null when the entry has no sub-menu, so tests assert on it before dereferencing.
    const juce::PopupMenu* subMenu;
};

// Lists one level only, so a sub-menu needs a second call on its pointer. Separators become
// entries too and count in sizes and indexes. Text and flags are copied but subMenu is borrowed:
// keep the menu alive for as long as that pointer is used.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.text, item.itemID, item.isEnabled, item.isTicked, item.isSeparator, item.subMenu.get() });
    }

    return entries;
}

struct FooterScene
{
    FooterScene()
    {
        // The folder is on disk and outlives a scene, while the tests expect exact numbers of user
        // presets. A preset left by an earlier scene would upset those counts and shift the user
        // item IDs.
        TestHome::makeEmpty (processor.getPresetBank().getUserFolder());
        // The layout test works out its expected positions from this width and height, so change
        // them together.
        footer.setSize (716, 73);
        // The hooks capture this scene and only note the file, which lets a test check both which
        // file was passed on and how often.
        footer.revealFile = [this] (const juce::File& file)
        { revealed.add (file); };
        footer.reportSaveFailure = [this] (const juce::File& file)
        { failedSaves.add (file); };
    }

    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
    // calling test. A successful save also makes the preset current, which the tick and name
    // checks rely on.
    void saveUserPreset (const juce::String& name)
    {
        ASSERT_TRUE (processor.getPresetBank().saveToFile (presets.getUserPresetFile (name)));
    }

    void loadFactory (const juce::String& name) { presets.loadFactoryPreset (processor.getPresetBank().indexOfFactoryPreset (name)); }

    // Hosts see parameters as 0 to 1; this converts to the parameter's own units, such as 77 for
    // delay_mix. The id must exist, because the lookup result is dereferenced directly.
    float plain (const char* id)
    {
        auto& parameter = *processor.getValueTreeState().getParameter (id);
        return parameter.convertFrom0to1 (parameter.getValue());
    }

    // The inverse of plain(). Going through the 0 to 1 range can cost a little float precision, so
    // continuous values are compared with a tolerance, while switches and choices are compared
    // exactly.
    void setPlain (const char* id, float value)
    {
        auto& parameter = *processor.getValueTreeState().getParameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    // Must stay first: presets and footer are initialised from it in declaration order, and
    // members are destroyed in reverse, so the footer goes before the processor it refers to.
    QuaventaAudioProcessor processor;
    quaventa::PresetBank& presets = processor.getPresetBank();
    FooterComponent footer { processor };
    juce::Array<juce::File> revealed, failedSaves;
};

// Also the offset of the user item IDs: factory presets take 1 to 100, and user presets start at
// 101.
constexpr int factoryCount = 100;
} // namespace

// ---- Preset menu ------------------------------------------------------------------------------------

TEST (PresetMenu, OffersSaveThenTheFactoryAndUserPresetsWithTheCurrentOneTicked)
{
    FooterScene scene;
    scene.saveUserPreset ("P1");
    scene.saveUserPreset ("P2");
    scene.saveUserPreset ("P3");
    scene.loadFactory ("BerlinDub");

    const auto menu = scene.footer.createPresetMenu (scene.presets.getUserPresetNames());
    const auto top = entriesOf (menu);
    ASSERT_EQ (top.size(), 4u);
    EXPECT_EQ (top[0].text, "SAVE PRESET...");
    EXPECT_TRUE (top[0].enabled);
    EXPECT_FALSE (top[0].ticked);
    EXPECT_TRUE (top[1].separator);
    EXPECT_EQ (top[2].text, "FACTORY");
    EXPECT_EQ (top[3].text, "USER");
    ASSERT_NE (top[2].subMenu, nullptr);
    ASSERT_NE (top[3].subMenu, nullptr);

    const auto factory = entriesOf (*top[2].subMenu);
    ASSERT_EQ (factory.size(), static_cast<size_t> (factoryCount));

    for (int i = 0; i < factoryCount; ++i)
    {
        // IDs start at 1 because JUCE reports 0 for a dismissed menu.
        EXPECT_EQ (factory[static_cast<size_t> (i)].id, i + 1);
        EXPECT_EQ (factory[static_cast<size_t> (i)].text, scene.processor.getPresetBank().getFactoryNames()[i]);
        EXPECT_TRUE (factory[static_cast<size_t> (i)].enabled);
        EXPECT_EQ (factory[static_cast<size_t> (i)].ticked, factory[static_cast<size_t> (i)].text == "BerlinDub");
    }

    const auto user = entriesOf (*top[3].subMenu);
    ASSERT_EQ (user.size(), 3u);

    for (size_t j = 0; j < 3; ++j)
    {
        EXPECT_EQ (user[j].text, "P" + juce::String (j + 1));
        EXPECT_EQ (user[j].id, factoryCount + 1 + static_cast<int> (j));
        // Saving P3 made it current, but the factory preset loaded afterwards took over, so no
        // user entry may keep a tick.
        EXPECT_FALSE (user[j].ticked);
    }
}

TEST (PresetMenu, TicksAUserPresetByNameAndKeepsAnEmptyUserMenu)
{
    FooterScene scene;
    // With no names the USER entry must still be there with an empty sub-menu, so the top level
    // keeps its four entries.
    const auto emptyMenu = scene.footer.createPresetMenu ({});
    const auto empty = entriesOf (emptyMenu);
    ASSERT_EQ (empty.size(), 4u);
    ASSERT_NE (empty[3].subMenu, nullptr);
    EXPECT_TRUE (entriesOf (*empty[3].subMenu).empty());

    scene.saveUserPreset ("Alpha");
    scene.saveUserPreset ("Beta");
    const auto menu = scene.footer.createPresetMenu (scene.presets.getUserPresetNames());
    // The inner vector is a temporary, but the sub-menu it points to belongs to menu, which is
    // still alive.
    const auto user = entriesOf (*entriesOf (menu)[3].subMenu);
    EXPECT_FALSE (user[0].ticked);
    EXPECT_TRUE (user[1].ticked) << "Beta was saved last and is the current preset";
}

TEST (PresetMenu, ChoosingAPresetAppliesIt)
{
    FooterScene scene;
    // P1 stores 3 while P2 and P3 store 77, so the value shows that a preset's contents were
    // loaded and not just its name. P3 is saved last, so P2 is not already current.
    scene.setPlain ("delay_mix", 3.0f);
    scene.saveUserPreset ("P1");
    scene.setPlain ("delay_mix", 77.0f);
    scene.saveUserPreset ("P2");
    scene.saveUserPreset ("P3");
    // A user item ID is a position in this list, so the list given to applyPresetMenuChoice must
    // be the one the IDs were numbered from.
    const auto names = scene.presets.getUserPresetNames();

    scene.footer.applyPresetMenuChoice (5, names);
    EXPECT_EQ (scene.processor.getPresetName(), scene.processor.getPresetBank().getFactoryNames()[4]);

    // 102 is the second user item: 102 - 101 = index 1, which is P2.
    scene.footer.applyPresetMenuChoice (factoryCount + 2, names);
    EXPECT_EQ (scene.processor.getPresetName(), "P2");
    EXPECT_NEAR (scene.plain ("delay_mix"), 77.0f, 0.01f);

    scene.footer.applyPresetMenuChoice (factoryCount + 1, names);
    EXPECT_EQ (scene.processor.getPresetName(), "P1");
    EXPECT_NEAR (scene.plain ("delay_mix"), 3.0f, 0.01f);
}

TEST (PresetMenu, DismissingOrChoosingAVanishedFileChangesNothing)
{
    FooterScene scene;
    scene.saveUserPreset ("Gone");
    // Taken before the file is deleted, so the list still offers a preset that can no longer be
    // loaded.
    const auto names = scene.presets.getUserPresetNames();
    scene.loadFactory ("TapeWarble");
    scene.presets.getUserPresetFile ("Gone").deleteFile();

    // 0 is a dismissed menu, 101 names the deleted file, and 107 would be index 6 in a list of one
    // name.
    for (const auto choice : { 0, factoryCount + 1, factoryCount + 7 })
    {
        scene.footer.applyPresetMenuChoice (choice, names);
        EXPECT_EQ (scene.processor.getPresetName(), "TapeWarble") << choice;
    }
}

TEST (PresetMenu, SavePresetAsksForAFileAndSavesWithThePresetExtension)
{
    struct Case
    {
        const char* chosen;
        const char* saved;
        const char* name;
    };

    // Only the last extension is replaced, so "Take 2.final.txt" keeps its inner dot and becomes
    // "Take 2.final.qvcp". A name without an extension gains one, and the preset extension is not
    // doubled.
    for (const auto& c : { Case { "Riser.txt", "Riser.qvcp", "Riser" }, Case { "Riser", "Riser.qvcp", "Riser" },
                           Case { "Riser.qvcp", "Riser.qvcp", "Riser" }, Case { "Take 2.final.txt", "Take 2.final.qvcp", "Take 2.final" } })
    {
        FooterScene scene;
        int asked = 0;
        // Answers at once instead of waiting for a dialog, so the save has finished by the time
        // applyPresetMenuChoice returns.
        scene.footer.chooseSaveFile = [&] (FooterComponent::SaveFileCallback onChosen)
        {
            ++asked;
            onChosen (scene.processor.getPresetBank().getUserFolder().getChildFile (c.chosen));
        };

        scene.footer.applyPresetMenuChoice (FooterComponent::savePresetItemId, {});

        SCOPED_TRACE (c.chosen);
        EXPECT_EQ (asked, 1);
        // Exactly one file also proves that nothing was written under the name as typed.
        EXPECT_EQ (scene.processor.getPresetBank().getUserFolder().findChildFiles (juce::File::findFiles, false).size(), 1);
        EXPECT_TRUE (scene.processor.getPresetBank().getUserFolder().getChildFile (c.saved).existsAsFile());
        EXPECT_EQ (scene.processor.getPresetName(), c.name);
        EXPECT_TRUE (scene.failedSaves.isEmpty());
    }
}

TEST (PresetMenu, CancelledSaveWritesNothing)
{
    FooterScene scene;
    // An empty File is how JUCE's file chooser reports that the user cancelled.
    scene.footer.chooseSaveFile = [] (FooterComponent::SaveFileCallback onChosen)
    { onChosen (juce::File()); };

    scene.footer.applyPresetMenuChoice (FooterComponent::savePresetItemId, {});

    EXPECT_TRUE (scene.presets.getUserPresetNames().isEmpty());
    EXPECT_EQ (scene.processor.getPresetName(), "Init");
    EXPECT_TRUE (scene.failedSaves.isEmpty());
}

TEST (PresetMenu, FailedSaveTellsTheUserWhereAndKeepsTheName)
{
    struct Case
    {
        const char* what;
        bool blockWithAFile;
    };

    // In the first case nothing exists at the blocked path, and saving is expected to fail rather
    // than create the folders. In the second a plain file sits there, so no folder could be
    // created below it.
    for (const auto& c : { Case { "a folder that does not exist", false }, Case { "a file where a folder should be", true } })
    {
        FooterScene scene;
        scene.loadFactory ("KickSmudge");
        const auto blocked = scene.processor.getPresetBank().getUserFolder().getChildFile ("missing folder");

        if (c.blockWithAFile)
            ASSERT_TRUE (blocked.replaceWithText ("in the way"));

        const auto unreachable = blocked.getChildFile ("x").getChildFile ("Lost.qvcp");
        scene.footer.chooseSaveFile = [&] (FooterComponent::SaveFileCallback onChosen)
        { onChosen (unreachable); };

        scene.footer.applyPresetMenuChoice (FooterComponent::savePresetItemId, {});

        SCOPED_TRACE (c.what);
        ASSERT_EQ (scene.failedSaves.size(), 1);
        EXPECT_EQ (scene.failedSaves[0], unreachable);
        EXPECT_EQ (scene.processor.getPresetName(), "KickSmudge");
        EXPECT_FALSE (unreachable.exists());
    }
}

// ---- Configuration menu -----------------------------------------------------------------------------

TEST (ConfigMenu, OffersTheSignalPathsTheCommandsAndTheVersion)
{
    FooterScene scene;
    scene.setPlain ("chain_order", 3.0f);
    // copyState first writes the current parameter values into the state tree. It is called for
    // that effect, so tree and parameter agree on 3 before the menu is built; the returned copy is
    // not needed.
    scene.processor.getValueTreeState().copyState();

    const auto menu = scene.footer.createConfigMenu();
    const auto top = entriesOf (menu);
    ASSERT_EQ (top.size(), 8u);

    EXPECT_EQ (top[0].text, "SIGNAL PATH");
    ASSERT_NE (top[0].subMenu, nullptr);
    const auto paths = entriesOf (*top[0].subMenu);
    ASSERT_EQ (paths.size(), 6u);

    for (size_t i = 0; i < 6; ++i)
    {
        // The ID is the chain_order value plus one, keeping 0 free for a dismissed menu.
        EXPECT_EQ (paths[i].id, static_cast<int> (i) + 1);
        EXPECT_EQ (paths[i].text, quaventa::labelsOf (quaventa::ChoiceList::chainOrders)[static_cast<int> (i)]);
        EXPECT_TRUE (paths[i].enabled);
        EXPECT_EQ (paths[i].ticked, i == 3);
    }

    const char* const commands[] = { "INITIALIZE", "SHOW PREFERENCES FILE", "OPEN PRESETS DIRECTORY" };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (top[i + 1].text, commands[i]);
        EXPECT_TRUE (top[i + 1].enabled);
        EXPECT_FALSE (top[i + 1].ticked);
        EXPECT_NE (top[i + 1].id, 0) << "an item without an ID cannot be chosen";
    }

    EXPECT_EQ (top[4].text, "Follow Song");
    EXPECT_TRUE (top[4].enabled);
    EXPECT_FALSE (top[4].ticked) << "off by default";

    // A set drops duplicates, so five members mean five distinct IDs. Entries 5 and 6 are left out
    // because they only open sub-menus.
    EXPECT_EQ (std::set<int> ({ top[1].id, top[2].id, top[3].id, top[4].id, top[7].id }).size(), 5u);

    EXPECT_EQ (top[5].text, "OVERSAMPLING");
    EXPECT_EQ (top[6].text, "RENDER OVERSAMPLING");

    EXPECT_EQ (top[7].text, "Orbistane Quaventa version 1.4.0");
    EXPECT_EQ (top[7].id, -1);
    EXPECT_FALSE (top[7].enabled);

    for (const auto& entry : top)
        EXPECT_FALSE (entry.separator);
}

TEST (ConfigMenu, FollowSongIsATickedSwitch)
{
    FooterScene scene;
    // Builds a fresh menu on each call, since ticks are fixed when a menu is created. The returned
    // entry outlives that menu, so read its ID and flags but not its subMenu.
    const auto followSong = [&scene]
    { return entriesOf (scene.footer.createConfigMenu())[4]; };
    const auto id = followSong().id;

    scene.footer.applyConfigMenuChoice (id);
    EXPECT_EQ (scene.plain ("song_sync"), 1.0f);
    EXPECT_TRUE (followSong().ticked);

    scene.footer.applyConfigMenuChoice (id);
    EXPECT_EQ (scene.plain ("song_sync"), 0.0f);
    EXPECT_FALSE (followSong().ticked);
}

TEST (ConfigMenu, OversamplingChoicesAreTickedSubMenusThatSetTheirParameters)
{
    struct Case
    {
        size_t entry;
        const char* parameter;
        std::vector<juce::String> labels;
    };

    // The labels are in order of parameter value: "4x" is at index 2, so choosing it must set the
    // parameter to 2.
    const Case cases[] = { { 5, "oversampling", { "Off", "2x", "4x" } }, { 6, "render_oversampling", { "Same", "2x", "4x" } } };

    for (const auto& testCase : cases)
    {
        FooterScene scene;
        // The temporary menu lives until the whole return expression is evaluated, so the sub-menu
        // is still valid while its entries are copied.
        const auto subMenu = [&]
        { return entriesOf (*entriesOf (scene.footer.createConfigMenu())[testCase.entry].subMenu); };

        for (size_t choice = 0; choice < testCase.labels.size(); ++choice)
        {
            scene.footer.applyConfigMenuChoice (subMenu()[choice].id);
            EXPECT_EQ (scene.plain (testCase.parameter), static_cast<float> (choice)) << testCase.parameter;
            const auto entries = subMenu();
            ASSERT_EQ (entries.size(), testCase.labels.size());

            for (size_t i = 0; i < entries.size(); ++i)
            {
                EXPECT_EQ (entries[i].text, testCase.labels[i]);
                EXPECT_EQ (entries[i].ticked, i == choice) << testCase.parameter << " " << entries[i].text;
            }
        }

        // The loop ended on the third choice, so the value must still be 2 after a dismissed menu.
        scene.footer.applyConfigMenuChoice (0);
        EXPECT_EQ (scene.plain (testCase.parameter), 2.0f) << "dismissed";
    }
}

TEST (ConfigMenu, ChoosingASignalPathSetsTheChainOrder)
{
    FooterScene scene;
    // Item 6 is the last of the six signal paths and sets the value 6 - 1 = 5.
    scene.footer.applyConfigMenuChoice (6);
    EXPECT_EQ (scene.plain ("chain_order"), 5.0f);

    scene.footer.applyConfigMenuChoice (0);
    EXPECT_EQ (scene.plain ("chain_order"), 5.0f) << "dismissed";
}

TEST (ConfigMenu, InitializeRestoresTheDefaultsAndTheName)
{
    FooterScene scene;
    scene.loadFactory ("BerlinDub");
    // Makes sure the preset moved chain_order off its default; otherwise the reset check below
    // would pass even if nothing were reset.
    ASSERT_NE (scene.plain ("chain_order"), 0.0f);

    scene.footer.applyConfigMenuChoice (FooterComponent::initialiseItemId);

    EXPECT_EQ (scene.processor.getPresetName(), "Init");
    EXPECT_EQ (scene.plain ("chain_order"), 0.0f);
    EXPECT_NEAR (scene.plain ("buffer_size"), 60.0f, 0.01f);
    EXPECT_NEAR (scene.plain ("filter_cutoff"), 11000.0f, 0.5f);
}

TEST (ConfigMenu, FileCommandsShowThePreferencesFileAndThePresetsFolder)
{
    FooterScene scene;

    scene.footer.applyConfigMenuChoice (FooterComponent::showPreferencesItemId);
    scene.footer.applyConfigMenuChoice (FooterComponent::openPresetsDirectoryItemId);

    // Stops the test before the indexing below if a command did not report its file. The entries
    // are in the order the commands were applied.
    ASSERT_EQ (scene.revealed.size(), 2);
    EXPECT_EQ (scene.revealed[0], scene.processor.getPreferences().getFile());
    EXPECT_EQ (scene.revealed[1], scene.processor.getPresetBank().getUserFolder());
}

// ---- Buttons ----------------------------------------------------------------------------------------

TEST (FooterButtons, StepThroughPresetsAndRandomise)
{
    FooterScene scene;
    scene.footer.setVisible (true);
    scene.loadFactory ("AdditionalHarmonics");

    GuiTestSupport::click (scene.footer.prevButton);
    EXPECT_EQ (scene.processor.getPresetName(), "WaterDroplets");
    GuiTestSupport::click (scene.footer.nextButton);
    EXPECT_EQ (scene.processor.getPresetName(), "AdditionalHarmonics");

    std::vector<float> before;

    // Filled in table order, so index i means the same parameter here and in the counting loop
    // below.
    for (const auto& declared : quaventa::parameterTable)
        before.push_back (scene.plain (declared.id));

    // Seeded, so the draws are the same in every run: two editors on equally seeded instances
    // must randomise to the same values.
    scene.processor.setRandomSeed (31);
    GuiTestSupport::click (scene.footer.randomButton);
    int changed = 0;

    for (int i = 0; i < quaventa::numParameters; ++i)
        if (scene.plain (quaventa::parameterTable[static_cast<size_t> (i)].id) != before[static_cast<size_t> (i)])
            ++changed;

    // The limit leaves room for parameters that randomising does not move or that draw the value
    // they already had.
    EXPECT_GE (changed, 20) << "randomise left most parameters as they were";

    FooterScene twin;
    // The twin starts from the same preset, so parameters that randomising leaves alone match as
    // well.
    twin.loadFactory ("AdditionalHarmonics");
    twin.processor.setRandomSeed (31);
    GuiTestSupport::click (twin.footer.randomButton);
    EXPECT_EQ (ParameterAccess::allPlainValues (twin.processor), ParameterAccess::allPlainValues (scene.processor));
    EXPECT_EQ (scene.footer.randomButton.getTooltip(), "Randomize");
}

TEST (FooterButtons, SitInTheMiddleRowBetweenTheLogos)
{
    FooterScene scene;
    auto& footer = scene.footer;

    // The casts give the list a single element type, which a braced list in a range-based for
    // needs.
    for (auto* button : { static_cast<juce::Component*> (&footer.randomButton), static_cast<juce::Component*> (&footer.prevButton),
                          static_cast<juce::Component*> (&footer.nextButton), static_cast<juce::Component*> (&footer.configButton) })
    {
        EXPECT_NEAR (button->getWidth(), 24, 1);
        // 73 / 2 is integer division and gives 36; the tolerance of 1 absorbs rounding in the
        // layout.
        EXPECT_NEAR (button->getBounds().getCentreY(), 73 / 2, 1);
    }

    EXPECT_NEAR (footer.presetButton->getHeight(), 24, 1);
    // getRight() is the first x past a component, so a strict comparison demands a gap of at least
    // one pixel between neighbours as well as the left-to-right order.
    EXPECT_LT (footer.randomButton.getRight(), footer.prevButton.getX());
    EXPECT_LT (footer.prevButton.getRight(), footer.presetButton->getX());
    EXPECT_LT (footer.presetButton->getRight(), footer.nextButton.getX());
    EXPECT_LT (footer.nextButton.getRight(), footer.configButton.getX());
    // 716 * 4 / 20 is 143.2, so whole widths of 143 and 144 pass.
    EXPECT_NEAR (footer.presetButton->getWidth(), 716.0 * 4 / 20, 1.0) << "the name fills its 4 of 20 column parts";
}
