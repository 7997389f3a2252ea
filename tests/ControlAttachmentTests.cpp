/*
 * Checks that the controls in the plug-in window and the processor's parameters drive each other.
 * One shared table pairs a parameter with the kind of its control and a function that finds that
 * control in a given window, and all three tests walk it. The first test checks the table against
 * the parameter count, the second moves a control and reads the parameters back, and the third
 * sets a parameter and reads the control. The last two build a new processor and window for each
 * row, so no state carries over between rows.
 */
#include "../editor/MainComponent.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "GuiTestSupport.h"
#include <set>

using namespace quaventa;

namespace
{
// Selects the cast and the reading in moveControl and shownValue. A row whose kind does not match
// its widget makes the reference dynamic_cast throw std::bad_cast.
enum class ControlKind
{
    knob,
    toggle,
    selector
};

using ControlAccess = std::function<juce::Component&(MainComponent&)>;

/** Which control of the window stands for a parameter. */
struct ControlCase
{
    ParameterIndex parameter;
    ControlKind kind;
    // Called with a window at test time, because the static table outlives each window. The
    // returned reference lives no longer than that window.
    ControlAccess control;
};

/** A knob of a panel; the knob may be one every stage panel has. */
template <typename Panel>
ControlAccess knobOf (Panel MainComponent::*panel, zant::gui::KnobControl std::common_type_t<Panel>::*knob)
{
    // Panel is deduced from the first argument alone, since std::common_type_t keeps the second
    // out of deduction. A pointer to a knob declared in a base class therefore still converts to
    // the panel's type.
    return [panel, knob] (MainComponent& main) -> juce::Component&
    { return (main.*panel).*knob; };
}

/** A knob a stage panel shows for its own parameter. */
ControlAccess stageKnobOf (StageComponent MainComponent::*panel, ParameterIndex index)
{
    return [panel, index] (MainComponent& main) -> juce::Component&
    { return (main.*panel).knobFor (index); };
}

// Finds the LFO's sync toggle; the toggles for bufferSync and delaySync are the separate
// noteSyncButton.
template <typename Panel>
ControlAccess syncOf (Panel MainComponent::*panel)
{
    return [panel] (MainComponent& main) -> juce::Component&
    { return *(main.*panel).syncButton; };
}

template <typename Panel>
ControlAccess waveOf (Panel MainComponent::*panel)
{
    return [panel] (MainComponent& main) -> juce::Component&
    { return *(main.*panel).waveSelector; };
}

// A new parameter with a control needs a row here; one without a control changes the count that
// the first test expects.
const std::vector<ControlCase>& controlCases()
{
    using K = ControlKind;
    using M = MainComponent;

    static const std::vector<ControlCase> cases {
        { bufferSize, K::knob, stageKnobOf (&M::bufferComponent, bufferSize) },
        { bufferRepeats, K::knob, stageKnobOf (&M::bufferComponent, bufferRepeats) },
        { bufferSpeedRatio, K::knob, stageKnobOf (&M::bufferComponent, bufferSpeedRatio) },
        { bufferSizeMod, K::knob, stageKnobOf (&M::bufferComponent, bufferSizeMod) },
        { bufferRepeatsMod, K::knob, stageKnobOf (&M::bufferComponent, bufferRepeatsMod) },
        { bufferSpeedRatioMod, K::knob, stageKnobOf (&M::bufferComponent, bufferSpeedRatioMod) },
        { lfo1Wave, K::selector, waveOf (&M::bufferComponent) },
        { lfo1Rate, K::knob, knobOf (&M::bufferComponent, &StageComponent::rateKnob) },
        { lfo1Sync, K::toggle, syncOf (&M::bufferComponent) },
        { lfo1SyncedRate, K::knob, knobOf (&M::bufferComponent, &StageComponent::syncedRateKnob) },
        { filterType, K::selector, [] (M& main) -> juce::Component&
          { return main.filterComponent.selectorFor (filterType); } },
        { filterCutoff, K::knob, stageKnobOf (&M::filterComponent, filterCutoff) },
        { filterResonance, K::knob, stageKnobOf (&M::filterComponent, filterResonance) },
        { filterCutoffMod, K::knob, stageKnobOf (&M::filterComponent, filterCutoffMod) },
        { lfo2Wave, K::selector, waveOf (&M::filterComponent) },
        { lfo2Rate, K::knob, knobOf (&M::filterComponent, &StageComponent::rateKnob) },
        { lfo2Sync, K::toggle, syncOf (&M::filterComponent) },
        { lfo2SyncedRate, K::knob, knobOf (&M::filterComponent, &StageComponent::syncedRateKnob) },
        { delayTime, K::knob, stageKnobOf (&M::delayComponent, delayTime) },
        { delayFeedback, K::knob, stageKnobOf (&M::delayComponent, delayFeedback) },
        { delayMix, K::knob, stageKnobOf (&M::delayComponent, delayMix) },
        { delayTimeMod, K::knob, stageKnobOf (&M::delayComponent, delayTimeMod) },
        { lfo3Wave, K::selector, waveOf (&M::delayComponent) },
        { lfo3Rate, K::knob, knobOf (&M::delayComponent, &StageComponent::rateKnob) },
        { lfo3Sync, K::toggle, syncOf (&M::delayComponent) },
        { lfo3SyncedRate, K::knob, knobOf (&M::delayComponent, &StageComponent::syncedRateKnob) },
        { amp, K::knob, knobOf (&M::outputComponent, &OutputComponent::ampKnob) },
        { dryWet, K::knob, knobOf (&M::outputComponent, &OutputComponent::dryWetKnob) },
        { bufferSync, K::toggle, [] (M& main) -> juce::Component&
          { return *main.bufferComponent.noteSyncButton; } },
        { bufferSyncedSize, K::knob, knobOf (&M::bufferComponent, &StageComponent::noteLengthKnob) },
        { delaySync, K::toggle, [] (M& main) -> juce::Component&
          { return *main.delayComponent.noteSyncButton; } },
        { delaySyncedTime, K::knob, knobOf (&M::delayComponent, &StageComponent::noteLengthKnob) },
    };

    return cases;
}

struct WindowContent
{
    WindowContent()
    {
        main.setBounds (0, 0, 720, 320);
        main.setVisible (true);
    }

    // Indexes parameterTable by the enum value, so its rows must stand in ParameterIndex order.
    juce::RangedAudioParameter& parameter (ParameterIndex index) { return *processor.getValueTreeState().getParameter (parameterTable[static_cast<size_t> (index)].id); }
    // getValue is normalised to 0..1; converting it to the parameter's own range makes it
    // comparable with what a control shows.
    float plain (ParameterIndex index) { return parameter (index).convertFrom0to1 (parameter (index).getValue()); }

    // Includes the parameters without a control, so a control that disturbs one of those is caught
    // too.
    std::vector<float> allValues()
    {
        std::vector<float> values;

        for (int i = 0; i < numParameters; ++i)
            values.push_back (plain (static_cast<ParameterIndex> (i)));

        return values;
    }

    // Must be declared before main: members are built in this order and destroyed in reverse, so
    // the window goes before the processor it was built on.
    QuaventaAudioProcessor processor;
    MainComponent main { processor };
};

/** Moves a control as the user would and returns the plain value the control now stands for. */
float moveControl (const ControlCase& testCase, juce::Component& control)
{
    switch (testCase.kind)
    {
        case ControlKind::knob:
        {
            auto& knob = dynamic_cast<zant::gui::KnobControl&> (control);
            // Works in proportions of the knob's travel, so its range and skew do not matter. A
            // knob at 0.3 goes to 0.8 and one at 0.9 to 0.2, a jump of at least 0.3. The
            // synchronous notification reaches listeners before setValue returns, so the parameter
            // can be read straight afterwards.
            knob.setValue (knob.proportionOfLengthToValue (knob.valueToProportionOfLength (knob.getValue()) > 0.5 ? 0.2 : 0.8),
                           juce::sendNotificationSync);
            // Read back because the knob may snap the requested value to its interval.
            return static_cast<float> (knob.getValue());
        }
        case ControlKind::toggle:
            GuiTestSupport::click (control);
            return dynamic_cast<juce::Button&> (control).getToggleState() ? 1.0f : 0.0f;
        case ControlKind::selector:
            // The size of the step does not matter, as the new index is read back and compared
            // with the parameter.
            GuiTestSupport::click (control);
            return static_cast<float> (dynamic_cast<zant::gui::MultiIconToggleControl&> (control).getIndex());
    }

    return 0.0f;
}

// Uses the same scale as moveControl's result, without touching the control.
float shownValue (const ControlCase& testCase, juce::Component& control)
{
    switch (testCase.kind)
    {
        case ControlKind::knob:
            return static_cast<float> (dynamic_cast<zant::gui::KnobControl&> (control).getValue());
        case ControlKind::toggle:
            return dynamic_cast<juce::Button&> (control).getToggleState() ? 1.0f : 0.0f;
        case ControlKind::selector:
            return static_cast<float> (dynamic_cast<zant::gui::MultiIconToggleControl&> (control).getIndex());
    }

    return 0.0f;
}

std::string nameOf (ParameterIndex index) { return parameterTable[static_cast<size_t> (index)].id; }
} // namespace

TEST (ControlAttachments, EveryParameterButTheConfigurationMenusHasExactlyOneControl)
{
    std::set<int> covered;

    // insert reports false for a parameter already in the set, so a duplicate row fails under its
    // own name.
    for (const auto& testCase : controlCases())
        EXPECT_TRUE (covered.insert (testCase.parameter).second) << nameOf (testCase.parameter);

    // The count alone would pass if a menu parameter had a row in place of a forgotten one, so the
    // four are also checked by name.
    EXPECT_EQ (covered.size(), static_cast<size_t> (numParameters - 4));
    EXPECT_EQ (covered.count (chainOrder), 0u) << "the signal path is chosen from the configuration menu";
    EXPECT_EQ (covered.count (songSync), 0u) << "Follow Song is a configuration menu item";
    EXPECT_EQ (covered.count (oversampling), 0u) << "the oversampling is chosen from the configuration menu";
    EXPECT_EQ (covered.count (renderOversampling), 0u) << "the render oversampling is chosen from the configuration menu";
}

TEST (ControlAttachments, MovingAControlChangesExactlyItsParameter)
{
    for (const auto& testCase : controlCases())
    {
        SCOPED_TRACE (nameOf (testCase.parameter));
        WindowContent content;
        auto& control = testCase.control (content.main);
        // Done before the snapshot, so any effect of showing the control is not mistaken for an
        // effect of moving it.
        control.setVisible (true);
        const auto before = content.allValues();

        const auto shown = moveControl (testCase, control);

        const auto after = content.allValues();
        const auto index = static_cast<size_t> (testCase.parameter);
        EXPECT_NE (after[index], before[index]);
        // The absolute part keeps the tolerance above zero when the value is 0; at 1000 the
        // tolerance is 0.0101.
        EXPECT_NEAR (after[index], shown, std::abs (shown) * 1.0e-5f + 1.0e-4f);

        // Exact comparison works because an untouched parameter converts the same float in the
        // same way twice.
        for (size_t i = 0; i < after.size(); ++i)
            if (i != index)
                EXPECT_EQ (after[i], before[i]) << nameOf (static_cast<ParameterIndex> (i)) << " changed too";
    }
}

TEST (ControlAttachments, ParameterChangeShowsOnItsControl)
{
    for (const auto& testCase : controlCases())
    {
        SCOPED_TRACE (nameOf (testCase.parameter));
        WindowContent content;
        auto& parameter = content.parameter (testCase.parameter);
        // Lands in the other half of the range, at least 0.25 away: 0.6 goes to 0.25 and 0.5 to
        // 0.75.
        const auto target = parameter.getValue() > 0.5f ? 0.25f : 0.75f;

        // The control is read without running the message loop, so it has to be updated within
        // this call.
        parameter.setValueNotifyingHost (target);

        // Taken from the parameter rather than from target, since a stepped parameter can snap to
        // a nearby value.
        const auto expected = content.plain (testCase.parameter);
        EXPECT_NEAR (shownValue (testCase, testCase.control (content.main)), expected, std::abs (expected) * 1.0e-5f + 1.0e-4f);
    }
}
