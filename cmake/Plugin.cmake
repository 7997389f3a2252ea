# The plug-in: its sources, JUCE settings, formats and the Windows link.

# ---- Sources shared by the plug-in, the tests and the tools -----------------------------------

set (QUAVENTA_SOURCES
    editor/FooterComponent.cpp
    editor/MainComponent.cpp
    editor/OutputComponent.cpp
    editor/ParameterContextMenu.cpp
    editor/QuaventaAudioProcessorEditor.cpp
    editor/StageComponent.cpp
    editor/ValueEntry.cpp
    presets/PresetBank.cpp
    processor/LatencyReporter.cpp
    processor/ParameterLabels.cpp
    processor/ParameterValueText.cpp
    processor/QuaventaAudioProcessor.cpp
    processor/StateXml.cpp
    zant/gui/IconButtonControl.cpp
    zant/gui/KnobControl.cpp
    zant/gui/KnobNameLabel.cpp
    zant/gui/MultiIconToggleControl.cpp
    zant/gui/OBLookAndFeel.cpp
    zant/gui/OBModKnobLookAndFeel.cpp
    zant/gui/TransparentButton.cpp
    zant/gui/ob/OrbistaneHeaderBar.cpp)

set (QUAVENTA_JUCE_MODULES
    juce::juce_audio_basics
    juce::juce_audio_processors
    juce::juce_core
    juce::juce_data_structures
    juce::juce_events
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra)

set (QUAVENTA_JUCE_SETTINGS
    JUCE_WEB_BROWSER=0
    # The editor lives in the host's event loop: a modal loop would stall the host, so none compiles.
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_USE_CURL=0
    QUAVENTA_VERSION_STRING="${PROJECT_VERSION}"
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)

# ---- The plug-in ------------------------------------------------------------------------------

# Instrumented builds make only the VST3: JUCE's LV2 manifest step loads the module into a
# helper that has no sanitizer runtime. Windows users get the VST3 alone.
if (QUAVENTA_INSTRUMENTED OR WIN32)
    set (QUAVENTA_FORMATS VST3)
else ()
    set (QUAVENTA_FORMATS VST3 LV2 Standalone)
endif ()

# Debian's JUCE ignores the LV2URI argument, so the URI is also defined for the compiler.
set (QUAVENTA_LV2_URI "https://orbistane.com/plugins/quaventa")

juce_add_plugin (Quaventa
    PRODUCT_NAME "Quaventa"
    COMPANY_NAME "Orbistane"
    DESCRIPTION "Quaventa"
    VERSION ${PROJECT_VERSION}
    PLUGIN_MANUFACTURER_CODE ObSt
    PLUGIN_CODE ObQv
    FORMATS ${QUAVENTA_FORMATS}
    VST3_CATEGORIES Fx
    LV2URI "${QUAVENTA_LV2_URI}"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_sources (Quaventa PRIVATE ${QUAVENTA_SOURCES})
quaventa_quiet_juce_sources (Quaventa)
target_compile_definitions (Quaventa PUBLIC
    ${QUAVENTA_JUCE_SETTINGS}
    JUCE_VST3_CAN_REPLACE_VST2=0
    JucePlugin_LV2URI="${QUAVENTA_LV2_URI}"
    # The LV2 class hosts file it under (patch 019): both the stutter and the delay replay the
    # input later, which is what LV2's delay class describes.
    JUCE_LV2_PLUGIN_CLASS="DelayPlugin"
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0)
target_link_libraries (Quaventa
    PRIVATE
        quaventa_dsp
        QuaventaFactoryPresets
        QuaventaResources
        ${QUAVENTA_JUCE_MODULES}
        juce::juce_audio_utils
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

if (TARGET Quaventa_Standalone AND NOT WIN32)
    # JACK beside ALSA for the standalone program: JUCE loads libjack when the program starts, so
    # it still runs where JACK is not installed.
    target_compile_definitions (Quaventa PUBLIC JUCE_JACK=1)
endif ()

if (QUAVENTA_INSTRUMENTED)
    # The instrumented module takes the sanitizer runtime from the process that loads it.
    target_link_options (Quaventa_VST3 PRIVATE -Wl,-z,undefs)
endif ()

if (MINGW)
    # Debian's JUCE takes zlib from the system; the MinGW build links the static libz.a, and the
    # C and C++ runtimes statically too, so the module needs only Windows' own DLLs.
    find_library (QUAVENTA_MINGW_ZLIB NAMES libz.a REQUIRED)
    set (QUAVENTA_MINGW_STATIC_LINK -static -static-libgcc -static-libstdc++)
    target_link_libraries (Quaventa PRIVATE "${QUAVENTA_MINGW_ZLIB}")
    target_link_options (Quaventa_VST3 PRIVATE ${QUAVENTA_MINGW_STATIC_LINK} $<$<CONFIG:Release>:-s>)
    # JUCE 7.0.5 gives only its apps a version resource; Windows shows the plug-in's from the same
    # project settings (product, maker, version).
    _juce_add_resources_rc (Quaventa Quaventa_VST3)
endif ()
