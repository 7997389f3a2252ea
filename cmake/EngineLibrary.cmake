# The engine, dsp/, as the library quaventa_dsp, compiled once for the plug-in, the tests and the
# tools. It sees only the headers of JUCE's core and audio basics, and compiles none of JUCE: every
# program that links it compiles those modules once, with the rest of its JUCE.
add_library (quaventa_dsp STATIC
    dsp/DelayLine.cpp
    dsp/HalfBandOversampler.cpp
    dsp/Lfo.cpp
    dsp/LfoShapeTable.cpp
    dsp/MultimodeFilter.cpp
    dsp/OnePoleSmoother.cpp
    dsp/OversampledSection.cpp
    dsp/SongFollower.cpp
    dsp/SoundEngine.cpp
    dsp/StutterBuffer.cpp
    dsp/TailLength.cpp)
target_include_directories (quaventa_dsp PUBLIC "${JUCE_MODULES_DIR}")
target_compile_definitions (quaventa_dsp PRIVATE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_MODULE_AVAILABLE_juce_core=1
    JUCE_MODULE_AVAILABLE_juce_audio_basics=1)
target_link_libraries (quaventa_dsp
    PUBLIC
        quaventa_xsimd
        juce::juce_recommended_config_flags
    PRIVATE
        juce::juce_recommended_warning_flags)
