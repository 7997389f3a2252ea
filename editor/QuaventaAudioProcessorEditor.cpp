#include "QuaventaAudioProcessorEditor.h"

#include "../processor/QuaventaAudioProcessor.h"
#include "../zant/gui/KnobControl.h"
#include "BinaryData.h"

namespace quaventa
{
namespace
{
    /** Every component of a class within a parent, at any depth. */
    template <typename ComponentClass>
    std::vector<ComponentClass*> findChildrenOfClass (juce::Component& parent)
    {
        std::vector<ComponentClass*> found;

        for (auto* child : parent.getChildren())
        {
            if (auto* match = dynamic_cast<ComponentClass*> (child))
                found.push_back (match);

            const auto deeper = findChildrenOfClass<ComponentClass> (*child);
            found.insert (found.end(), deeper.begin(), deeper.end());
        }

        return found;
    }

    /** Tab and Shift-Tab move between the controls as usual, but nothing takes the keyboard focus
        by default: JUCE would otherwise hand it to the first control whenever the window or a
        panel is clicked, and Return would then press a control nobody can see is focused. */
    struct TabOnlyTraverser : juce::KeyboardFocusTraverser
    {
        juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
    };

    constexpr double aspectRatio = 720.0 / 320.0;
    constexpr int minimumWidth = 90;

    /** Larger than any screen: a stored size beyond this is damaged, not chosen. */
    constexpr int largestStoredSide = 16384;
} // namespace

QuaventaAudioProcessorEditor::QuaventaAudioProcessorEditor (QuaventaAudioProcessor& processorToUse)
    : juce::AudioProcessorEditor (processorToUse)
    , audioProcessor (processorToUse)
    , mainComponent (processorToUse)
{
    const auto roboto = juce::Typeface::createSystemTypefaceFor (BinaryData::RobotoMedium_ttf,
                                                                 static_cast<size_t> (BinaryData::RobotoMedium_ttfSize));
    lookAndFeel.setDefaultSansSerifTypeface (roboto);
    // The modulation knobs draw through their own shared look, which inherits nothing from the
    // window's: their value bubbles need the face too.
    zant::gui::getSharedModKnobLookAndFeel()->setDefaultSansSerifTypeface (roboto);
    setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (mainComponent);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    getConstrainer()->setMinimumWidth (minimumWidth);

    const auto size = readStoredSize();
    setSize (size.getWidth(), size.getHeight());
    startTimer (pollMilliseconds);
}

QuaventaAudioProcessorEditor::~QuaventaAudioProcessorEditor()
{
    closeTransientWindows();
    setLookAndFeel (nullptr);
    audioProcessor.getPreferences().saveIfNeeded();
}

juce::Rectangle<int> QuaventaAudioProcessorEditor::readStoredSize()
{
    const juce::Rectangle<int> designSize (designWidth, designHeight);
    const auto& preferences = audioProcessor.getPreferences();
    const auto width = preferences.getIntValue (widthKey, designWidth);
    const auto height = preferences.getIntValue (heightKey, designHeight);
    const auto usable = [] (int side)
    { return side > 0 && side <= largestStoredSide; };

    return usable (width) && usable (height) ? juce::Rectangle<int> (width, height) : designSize;
}

void QuaventaAudioProcessorEditor::storeSize()
{
    auto& preferences = audioProcessor.getPreferences();
    preferences.setValue (widthKey, getWidth());
    preferences.setValue (heightKey, getHeight());
}

void QuaventaAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff000000)); }

void QuaventaAudioProcessorEditor::resized()
{
    mainComponent.setBounds (0, 0, designWidth, designHeight);
    mainComponent.setTransform (juce::AffineTransform::scale (static_cast<float> (getWidth()) / static_cast<float> (designWidth)));
    storeSize();
}

void QuaventaAudioProcessorEditor::timerCallback() { mainComponent.updateFromProcessor(); }

void QuaventaAudioProcessorEditor::visibilityChanged()
{
    // The window follows the processor only while it can be seen: hidden, it costs its host nothing.
    if (isVisible())
    {
        mainComponent.updateFromProcessor();
        startTimer (pollMilliseconds);
        return;
    }

    stopTimer();
    closeTransientWindows();
}

std::unique_ptr<juce::ComponentTraverser> QuaventaAudioProcessorEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<TabOnlyTraverser>();
}

void QuaventaAudioProcessorEditor::parentHierarchyChanged() { closeTransientWindows(); }

void QuaventaAudioProcessorEditor::closeTransientWindows()
{
    // Menus are windows of their own: left open, they would float on after the editor is gone.
    juce::PopupMenu::dismissAllActiveMenus();
    valueEntry.reset();

    for (auto* knob : findChildrenOfClass<zant::gui::KnobControl> (mainComponent))
        knob->hideValueBubble();
}

void QuaventaAudioProcessorEditor::openValueEntry (juce::Component& control, quaventa::ParameterIndex index)
{
    auto* parameter = audioProcessor.getValueTreeState().getParameter (quaventa::declarationOf (index).id);
    valueEntry = std::make_unique<ValueEntry> (*parameter, quaventa::declarationOf (index));
    mainComponent.addAndMakeVisible (*valueEntry);
    valueEntry->placeOver (mainComponent.getLocalArea (&control, control.getLocalBounds()));
    valueEntry->onClose = [this, entry = valueEntry.get()]
    {
        // Deleted after the text field's callback that closed it has returned.
        juce::MessageManager::callAsync ([editor = SafePointer<QuaventaAudioProcessorEditor> (this), entry]
                                         {
                                             if (editor != nullptr && editor->valueEntry.get() == entry)
                                                 editor->valueEntry.reset(); });
    };
    valueEntry->getField().grabKeyboardFocus();
}
} // namespace quaventa
