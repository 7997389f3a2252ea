# The data compiled into the module: the factory presets, the artwork and the font.

# juce_add_binary_data, regenerated when an embedded file is edited too: JUCE 7 regenerates binary
# data only when the list of files changes.
function (quaventa_add_binary_data target)
    cmake_parse_arguments (PARSE_ARGV 1 data "" "" "SOURCES")
    juce_add_binary_data (${target} ${data_UNPARSED_ARGUMENTS} SOURCES ${data_SOURCES})

    set (files)
    foreach (source IN LISTS data_SOURCES)
        get_filename_component (file "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list (APPEND files "${file}")
    endforeach ()

    add_custom_command (OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp"
                        APPEND DEPENDS ${files})
endfunction ()

# One file per factory preset, named by its place in the bank, so the sorted list is the menu order.
file (GLOB QUAVENTA_FACTORY_PRESETS CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/presets/factory/*.xml")
list (SORT QUAVENTA_FACTORY_PRESETS)
quaventa_add_binary_data (QuaventaFactoryPresets
    HEADER_NAME FactoryPresetData.h
    NAMESPACE FactoryPresetData
    SOURCES ${QUAVENTA_FACTORY_PRESETS})

# The editor's artwork and font. Roboto Medium comes from Debian's fonts-roboto-unhinted and is
# copied into the build tree, so the font file itself never enters the repository.
set (QUAVENTA_ROBOTO_MEDIUM "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"
    CACHE FILEPATH "Roboto Medium TrueType font embedded into the editor")
if (NOT EXISTS "${QUAVENTA_ROBOTO_MEDIUM}")
    message (FATAL_ERROR "Roboto Medium not found at ${QUAVENTA_ROBOTO_MEDIUM}: run scripts/setup.sh")
endif ()
configure_file ("${QUAVENTA_ROBOTO_MEDIUM}" "${CMAKE_CURRENT_BINARY_DIR}/resources/Roboto-Medium.ttf" COPYONLY)

quaventa_add_binary_data (QuaventaResources
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES
        ${PROJECT_SOURCE_DIR}/resources/filter_bpf.svg
        ${PROJECT_SOURCE_DIR}/resources/filter_hpf.svg
        ${PROJECT_SOURCE_DIR}/resources/filter_lpf.svg
        ${PROJECT_SOURCE_DIR}/resources/filter_notch.svg
        ${PROJECT_SOURCE_DIR}/resources/filter_none.svg
        ${PROJECT_SOURCE_DIR}/resources/Quaventa_2021.svg
        ${PROJECT_SOURCE_DIR}/resources/OB_Vector.svg
        ${PROJECT_SOURCE_DIR}/resources/Icon_Config.svg
        ${PROJECT_SOURCE_DIR}/resources/Icon_Next.svg
        ${PROJECT_SOURCE_DIR}/resources/Icon_Prev.svg
        ${PROJECT_SOURCE_DIR}/resources/Icon_Random.svg
        ${PROJECT_SOURCE_DIR}/resources/Icon_Sync.svg
        ${PROJECT_SOURCE_DIR}/resources/lfo_rnd.svg
        ${PROJECT_SOURCE_DIR}/resources/lfo_saw_down.svg
        ${PROJECT_SOURCE_DIR}/resources/lfo_saw_up.svg
        ${PROJECT_SOURCE_DIR}/resources/lfo_sine.svg
        ${PROJECT_SOURCE_DIR}/resources/lfo_smooth_rnd.svg
        ${PROJECT_SOURCE_DIR}/resources/lfo_square.svg
        ${PROJECT_SOURCE_DIR}/resources/lfo_tri.svg
        "${CMAKE_CURRENT_BINARY_DIR}/resources/Roboto-Medium.ttf")
