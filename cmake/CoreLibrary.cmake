# The plug-in's code as a static library with VST3 and LV2 hosting and the audio codecs, for
# the tests and the tools. Included only when they are built.

# Debian's JUCE uses the system codecs and image libraries without linking them for us.
pkg_check_modules (CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
pkg_check_modules (IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)

add_library (quaventa_core STATIC ${QUAVENTA_SOURCES})
target_compile_definitions (quaventa_core PUBLIC
    ${QUAVENTA_JUCE_SETTINGS}
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
target_link_libraries (quaventa_core
    PRIVATE
        ${QUAVENTA_JUCE_MODULES}
        juce::juce_audio_formats
        juce::juce_audio_utils
        juce::juce_audio_devices
    PUBLIC
        quaventa_dsp
        QuaventaFactoryPresets
        QuaventaResources
        PkgConfig::CODECS
        PkgConfig::IMAGE_LIBS
        juce::juce_recommended_config_flags)
if (QUAVENTA_SANITIZE)
    # Two habits of JUCE's bundled third-party code that are harmless on our compilers: the FLAC
    # reader shifts negative samples left, and the LV2 libraries call C callbacks through
    # pointers of a slightly different type.
    set_source_files_properties ("${JUCE_MODULES_DIR}/juce_audio_formats/juce_audio_formats.cpp"
                                 TARGET_DIRECTORY quaventa_core PROPERTIES COMPILE_OPTIONS -fno-sanitize=shift-base)
    set_source_files_properties ("${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp"
                                 TARGET_DIRECTORY quaventa_core PROPERTIES COMPILE_OPTIONS -fno-sanitize=function)
endif ()

# Consumers see the JUCE headers and settings without compiling the modules again.
target_include_directories (quaventa_core INTERFACE $<TARGET_PROPERTY:quaventa_core,INCLUDE_DIRECTORIES>)
target_compile_definitions (quaventa_core INTERFACE $<TARGET_PROPERTY:quaventa_core,COMPILE_DEFINITIONS>)
