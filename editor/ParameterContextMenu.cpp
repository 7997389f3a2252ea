/*
 * Builds and opens the context menu of a parameter's control. A control stores the callback from
 * opener(); when called, it runs show(), which has build() put together the host's items and the
 * plug-in's own for that moment, then opens the menu asynchronously.
 */
#include "ParameterContextMenu.h"

#include "../processor/QuaventaAudioProcessor.h"
#include "QuaventaAudioProcessorEditor.h"

namespace quaventa
{
// The callback holds references, so it must not outlive the control or the processor. Storing it
// in the control itself meets the first condition.
std::function<void()> ParameterContextMenu::opener (juce::Component& control, QuaventaAudioProcessor& processor, ParameterIndex index)
{
    return [&control, &processor, index]
    { show (control, processor, index); };
}

juce::PopupMenu ParameterContextMenu::hostItems (juce::AudioProcessorEditor* editor, const juce::AudioProcessorParameter& parameter)
{
    // Without an editor, a host context or a host menu, the result is an empty menu, and build()
    // then adds no separator.
    if (editor != nullptr)
        if (auto* host = editor->getHostContext())
            if (auto hostMenu = host->getContextMenuForParameter (&parameter))
                return hostMenu->getEquivalentPopupMenu();

    return {};
}

void ParameterContextMenu::show (juce::Component& control, QuaventaAudioProcessor& processor, ParameterIndex index)
{
    auto menu = build (control, processor, index);
    menu.setLookAndFeel (&control.getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&control).withMinimumWidth (40).withStandardItemHeight (16));
}

juce::PopupMenu ParameterContextMenu::build (juce::Component& control, QuaventaAudioProcessor& processor, ParameterIndex index)
{
    auto* parameter = processor.getValueTreeState().getParameter (declarationOf (index).id);
    auto* editor = control.findParentComponentOfClass<QuaventaAudioProcessorEditor>();
    auto menu = hostItems (editor, *parameter);

    if (menu.getNumItems() > 0)
        menu.addSeparator();

    // Each item checks that its control still exists: a menu can outlive a closed editor.
    const juce::Component::SafePointer<juce::Component> target (&control);

    menu.addItem (resetItem, [target, parameter]
                  {
                      if (target == nullptr)
                          return;

                      // The gesture calls bracket the change so that the host sees one complete
                      // edit. Both the default and the value set are normalised, from 0 to 1.
                      parameter->beginChangeGesture();
                      parameter->setValueNotifyingHost (parameter->getDefaultValue());
                      parameter->endChangeGesture(); });

    // The item is greyed out when the control is in no editor. The editor is looked up again on
    // selection rather than captured, so no stale pointer is kept.
    menu.addItem (enterValueItem, editor != nullptr, false, [target, index]
                  {
                      if (target != nullptr)
                          if (auto* owner = target->findParentComponentOfClass<QuaventaAudioProcessorEditor>())
                              owner->openValueEntry (*target, index); });

    return menu;
}
} // namespace quaventa
