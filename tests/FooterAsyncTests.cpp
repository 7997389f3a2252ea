#include "../editor/QuaventaAudioProcessorEditor.h"
#include "../presets/PresetBank.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "GuiTestSupport.h"
#include "MessageLoop.h"
#include "SineBlock.h"
#include "TestHome.h"
#include <gtest/gtest.h>

using namespace quaventa;

// The footer's menus and save dialog as a host runs them: shown without a modal loop, answered
// later through the message loop, and possibly outliving the editor that opened them.
namespace
{
using MessageLoop::waitFor;

/** The window of the open menu or dialog: both are modal components, which is how the user's
    keys reach them. */
juce::Component* openWindow() { return juce::Component::getCurrentlyModalComponent(); }

/** The newest window on the desktop: an open sub-menu. */
juce::Component* newestDesktopWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    return desktop.getNumComponents() > 0 ? desktop.getComponent (desktop.getNumComponents() - 1) : nullptr;
}

void press (juce::Component* window, int keyCode)
{
    ASSERT_NE (window, nullptr);
    window->keyPressed (juce::KeyPress (keyCode));
}

/** An editor on the desktop, as a host shows it. */
struct EditorScene
{
    EditorScene()
    {
        TestHome::makeEmpty (processor.getPresetBank().getUserFolder());
        processor.setRandomSeed (7);
        processor.setPlayConfigDetails (2, 2, 48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        open();
    }

    ~EditorScene()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        MessageLoop::run (50);
    }

    void open()
    {
        editor = std::make_unique<QuaventaAudioProcessorEditor> (processor);
        editor->setTopLeftPosition (100, 100);
        editor->addToDesktop (0);
        editor->setVisible (true);
        realChooser = footer().chooseSaveFile;
        footer().chooseSaveFile = [this] (FooterComponent::SaveFileCallback onChosen)
        { pendingSave = std::move (onChosen); };
    }

    FooterComponent& footer() { return editor->getMainComponent().footerComponent; }

    float plain (const char* id)
    {
        auto& parameter = *processor.getValueTreeState().getParameter (id);
        return parameter.convertFrom0to1 (parameter.getValue());
    }

    juce::File userPreset (const juce::String& name) { return presets.getUserPresetFile (name); }

    QuaventaAudioProcessor processor;
    quaventa::PresetBank& presets = processor.getPresetBank();
    std::unique_ptr<QuaventaAudioProcessorEditor> editor;
    FooterComponent::SaveFileCallback pendingSave;
    std::function<void (FooterComponent::SaveFileCallback)> realChooser;
};

} // namespace

TEST (FooterAsync, MenusOpenWithoutBlockingAndApplyTheItemChosenInThem)
{
    EditorScene scene;
    scene.presets.loadFactoryPreset (scene.processor.getPresetBank().indexOfFactoryPreset ("BerlinDub"));
    ASSERT_NE (scene.plain ("chain_order"), 0.0f);

    // Configuration menu: SIGNAL PATH, then INITIALIZE.
    scene.footer().showConfigMenu();
    ASSERT_NE (openWindow(), nullptr) << "the menu is up once the call has returned";
    press (openWindow(), juce::KeyPress::downKey);
    press (openWindow(), juce::KeyPress::downKey);
    press (openWindow(), juce::KeyPress::returnKey);
    ASSERT_TRUE (waitFor ([&]
                          { return scene.processor.getPresetName() == "Init"; }));
    EXPECT_EQ (scene.plain ("chain_order"), 0.0f);

    // Preset menu: the first factory preset, from the FACTORY sub-menu.
    scene.footer().showPresetMenu();
    ASSERT_NE (openWindow(), nullptr);
    auto* menu = openWindow();
    press (menu, juce::KeyPress::downKey);
    press (menu, juce::KeyPress::downKey);
    press (menu, juce::KeyPress::rightKey);
    ASSERT_NE (newestDesktopWindow(), menu) << "the FACTORY sub-menu did not open";
    press (newestDesktopWindow(), juce::KeyPress::returnKey);
    ASSERT_TRUE (waitFor ([&]
                          { return scene.processor.getPresetName() == scene.processor.getPresetBank().getFactoryNames()[0]; }))
        << scene.processor.getPresetName();

    // Preset menu: SAVE PRESET... asks for a file, and the answer, when it comes, saves there.
    scene.footer().showPresetMenu();
    press (openWindow(), juce::KeyPress::downKey);
    press (openWindow(), juce::KeyPress::returnKey);
    ASSERT_TRUE (waitFor ([&]
                          { return scene.pendingSave != nullptr; }));
    scene.pendingSave (scene.userPreset ("Later"));
    EXPECT_TRUE (scene.userPreset ("Later").existsAsFile());
    EXPECT_EQ (scene.processor.getPresetName(), "Later");
}

// Hosts destroy editors whenever the user closes a window, a project or switches tracks: a menu
// or dialog still open then must come to nothing, whatever the user does with it afterwards.
TEST (FooterAsync, ClosingTheEditorWhileAMenuOrTheSaveDialogIsOpenTakesNoAction)
{
    struct Case
    {
        const char* what;
        std::function<void (EditorScene&)> openAndChoose;
        std::function<void (EditorScene&)> finish;
    };

    // A menu's answer comes from the message loop after the item is chosen, so an item chosen
    // just before the host closes the editor is answered once the editor is gone.
    const Case cases[] = {
        { "preset menu, SAVE PRESET... chosen as the editor closes",
          [] (EditorScene& scene)
          {
              scene.footer().chooseSaveFile = [&scene] (FooterComponent::SaveFileCallback onChosen)
              { onChosen (scene.userPreset ("Orphan")); };
              scene.footer().showPresetMenu();
              press (openWindow(), juce::KeyPress::downKey);
              press (openWindow(), juce::KeyPress::returnKey);
          },
          [] (EditorScene&) {} },
        { "preset menu, the first factory preset chosen as the editor closes",
          [] (EditorScene& scene)
          {
              scene.footer().showPresetMenu();
              press (openWindow(), juce::KeyPress::downKey);
              press (openWindow(), juce::KeyPress::downKey);
              press (openWindow(), juce::KeyPress::rightKey);
              press (newestDesktopWindow(), juce::KeyPress::returnKey);
          },
          [] (EditorScene&) {} },
        { "configuration menu, INITIALIZE chosen as the editor closes",
          [] (EditorScene& scene)
          {
              scene.footer().showConfigMenu();
              press (openWindow(), juce::KeyPress::downKey);
              press (openWindow(), juce::KeyPress::downKey);
              press (openWindow(), juce::KeyPress::returnKey);
          },
          [] (EditorScene&) {} },
        { "save dialog answered after the editor is gone",
          [] (EditorScene& scene)
          {
              scene.footer().showSavePresetDialog();
              ASSERT_NE (scene.pendingSave, nullptr);
          },
          [] (EditorScene& scene)
          { scene.pendingSave (scene.userPreset ("Orphan")); } },
        { "the real save dialog",
          [] (EditorScene& scene)
          {
              scene.footer().chooseSaveFile = scene.realChooser;
              scene.footer().showSavePresetDialog();

              if (! juce::FileChooser::isPlatformDialogAvailable())
                  ASSERT_NE (openWindow(), nullptr) << "JUCE's own dialog is up";
          },
          [] (EditorScene&) {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditorScene scene;
        scene.presets.loadFactoryPreset (scene.processor.getPresetBank().indexOfFactoryPreset ("BerlinDub"));
        const auto chainOrder = scene.plain ("chain_order");

        QuaventaAudioProcessor twin;
        twin.setRandomSeed (7);
        twin.setPlayConfigDetails (2, 2, 48000.0, 256);
        twin.prepareToPlay (48000.0, 256);
        twin.getPresetBank().loadFactoryPreset (twin.getPresetBank().indexOfFactoryPreset ("BerlinDub"));

        c.openAndChoose (scene);
        scene.editor.reset();
        c.finish (scene);
        MessageLoop::run (300);

        EXPECT_EQ (openWindow(), nullptr) << "the menu or dialog outlived its editor";
        EXPECT_EQ (scene.processor.getPresetName(), "BerlinDub");
        EXPECT_EQ (scene.plain ("chain_order"), chainOrder);
        EXPECT_FALSE (scene.userPreset ("Orphan").exists());

        const auto output = sineBlockThrough (scene.processor, 256);
        const auto expected = sineBlockThrough (twin, 256);

        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < 256; ++n)
                ASSERT_EQ (output.getSample (channel, n), expected.getSample (channel, n)) << "channel " << channel << ", sample " << n;
    }
}

// A host that closes the editor and opens another on the same processor, as when the user closes
// the plug-in's window and opens it again: the closed editor's menu, with an item picked out, goes
// with its editor and acts neither then nor once the processor has an editor again.
TEST (FooterAsync, AMenuOfAClosedEditorClosesWithItAndDoesNothingOnceAnotherEditorIsOpen)
{
    QuaventaAudioProcessor processor;
    TestHome::makeEmpty (processor.getPresetBank().getUserFolder());
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    processor.getPresetBank().loadFactoryPreset (processor.getPresetBank().indexOfFactoryPreset ("BerlinDub"));
    const auto chainOrder = processor.getValueTreeState().getRawParameterValue ("chain_order")->load();

    // As a host's wrapper does: the processor makes its active editor, and hears before it goes.
    const auto showEditor = [&processor]
    {
        auto* editor = dynamic_cast<QuaventaAudioProcessorEditor*> (processor.createEditorIfNeeded());
        editor->setTopLeftPosition (100, 100);
        editor->addToDesktop (0);
        editor->setVisible (true);
        return std::unique_ptr<QuaventaAudioProcessorEditor> (editor);
    };
    const auto closeEditor = [&processor] (std::unique_ptr<QuaventaAudioProcessorEditor>& editor)
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    };

    // The menu is closed with its editor while INITIALIZE is highlighted, or just after it was
    // chosen: the menu's answer comes later, from the message loop, once the editor is gone.
    for (const auto chosen : { false, true })
    {
        SCOPED_TRACE (chosen ? "chosen as the editor closes" : "highlighted as the editor closes");
        auto closed = showEditor();
        closed->getMainComponent().footerComponent.showConfigMenu();
        press (openWindow(), juce::KeyPress::downKey);
        press (openWindow(), juce::KeyPress::downKey); // INITIALIZE

        if (chosen)
            press (openWindow(), juce::KeyPress::returnKey);

        closeEditor (closed);
        EXPECT_EQ (openWindow(), nullptr) << "the menu outlived its editor";

        auto reopened = showEditor();
        ASSERT_EQ (processor.getActiveEditor(), reopened.get());
        MessageLoop::run (300);

        EXPECT_EQ (processor.getPresetName(), "BerlinDub");
        EXPECT_EQ (processor.getValueTreeState().getRawParameterValue ("chain_order")->load(), chainOrder);
        juce::PopupMenu::dismissAllActiveMenus();
        closeEditor (reopened);
        MessageLoop::run (50);
    }
}
