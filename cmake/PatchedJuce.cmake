# Debian's JUCE 7.0.5, patched in the build tree.
#
# A few faults of JUCE 7.0.5 are fixed in later JUCE versions that Debian does not ship. Rather than
# copying JUCE into the repository, configure copies Debian's module sources into the build tree,
# applies the patch files kept in patches/juce/, and loads a copy of Debian's JUCE CMake package
# that points juce_add_plugin and every juce:: target at the patched modules.
#
# Patch files:
#   patches/juce/NNN-name.patch            applied on every platform, in name order
#   patches/juce/<platform>/NNN-name.patch applied after those, only when building for <platform>:
#                                          "windows" (WIN32), "macos" (APPLE) or "linux"
# Each patch is a unified diff against the modules folder (paths like
# a/juce_audio_processors/format_types/juce_VST3Common.h, as made by `diff -u` or `git diff` run in
# a copy of the modules folder) and starts with comment lines saying why it exists; `patch` ignores
# text before the first "---" line. A patch that no longer applies exactly (no fuzz) stops the
# configure step with an error naming it. Editing, adding or removing a patch re-runs configure,
# which rebuilds the patched copy from Debian's sources.

set (QUAVENTA_JUCE_VERSION 7.0.5)

# Where Debian installed JUCE: the package folder and the module sources. Both are files of the
# build machine, so they are looked up outside any cross-compiling sysroot.
file (GLOB _quaventa_juce_package_candidates LIST_DIRECTORIES true
      "/usr/lib/*/cmake/JUCE-${QUAVENTA_JUCE_VERSION}" "/usr/lib/cmake/JUCE-${QUAVENTA_JUCE_VERSION}"
      "/usr/local/lib/*/cmake/JUCE-${QUAVENTA_JUCE_VERSION}" "/usr/local/lib/cmake/JUCE-${QUAVENTA_JUCE_VERSION}")
find_path (QUAVENTA_SYSTEM_JUCE_DIR JUCEConfig.cmake
           PATHS ${_quaventa_juce_package_candidates}
           NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
           DOC "Debian's JUCE ${QUAVENTA_JUCE_VERSION} CMake package folder (juce-modules-source)")
if (NOT QUAVENTA_SYSTEM_JUCE_DIR)
    message (FATAL_ERROR "JUCE ${QUAVENTA_JUCE_VERSION} (Debian's juce-modules-source) not found: run scripts/setup.sh")
endif ()

file (READ "${QUAVENTA_SYSTEM_JUCE_DIR}/JUCEConfig.cmake" _quaventa_juce_config)
if (NOT _quaventa_juce_config MATCHES "set\\(JUCE_MODULES_DIR \"([^\"]+)\"")
    message (FATAL_ERROR "Cannot find the module folder in ${QUAVENTA_SYSTEM_JUCE_DIR}/JUCEConfig.cmake")
endif ()
set (_quaventa_system_modules "${CMAKE_MATCH_1}")

find_program (QUAVENTA_PATCH_PROGRAM patch NO_CMAKE_FIND_ROOT_PATH)
if (NOT QUAVENTA_PATCH_PROGRAM)
    message (FATAL_ERROR "The patch program is needed to patch JUCE: run scripts/setup.sh")
endif ()

# The patches for this build, common ones first.
set (_quaventa_patch_root "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce")
if (WIN32)
    set (_quaventa_patch_platform windows)
elseif (APPLE)
    set (_quaventa_patch_platform macos)
else ()
    set (_quaventa_patch_platform linux)
endif ()
file (GLOB _quaventa_common_patches "${_quaventa_patch_root}/*.patch")
file (GLOB _quaventa_platform_patches "${_quaventa_patch_root}/${_quaventa_patch_platform}/*.patch")
list (SORT _quaventa_common_patches)
list (SORT _quaventa_platform_patches)
set (QUAVENTA_JUCE_PATCHES ${_quaventa_common_patches} ${_quaventa_platform_patches})

# Adding or removing a patch file re-runs configure, like editing one.
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
              "${_quaventa_patch_root}" "${_quaventa_patch_root}/${_quaventa_patch_platform}" ${QUAVENTA_JUCE_PATCHES})

# The copy is rebuilt only when its inputs change, so an unchanged configure leaves the sources'
# time stamps alone and triggers no recompilation.
set (_quaventa_juce_root "${CMAKE_CURRENT_BINARY_DIR}/juce-patched")
set (_quaventa_juce_modules "${_quaventa_juce_root}/modules")
set (_quaventa_juce_package "${_quaventa_juce_root}/cmake/JUCE-${QUAVENTA_JUCE_VERSION}")
set (_quaventa_juce_stamp_text "${QUAVENTA_SYSTEM_JUCE_DIR}\n${_quaventa_system_modules}\n")
foreach (_patch IN LISTS QUAVENTA_JUCE_PATCHES)
    file (SHA256 "${_patch}" _hash)
    string (APPEND _quaventa_juce_stamp_text "${_patch} ${_hash}\n")
endforeach ()
file (GLOB_RECURSE _quaventa_system_juce_files LIST_DIRECTORIES false "${_quaventa_system_modules}/*")
list (LENGTH _quaventa_system_juce_files _count)
file (TIMESTAMP "${_quaventa_system_modules}/juce_core/juce_core.h" _stamp UTC)
string (APPEND _quaventa_juce_stamp_text "${_count} files, juce_core.h of ${_stamp}\n")

set (_quaventa_juce_stamp_file "${_quaventa_juce_root}/patched.stamp")
set (_quaventa_juce_old_stamp "")
if (EXISTS "${_quaventa_juce_stamp_file}")
    file (READ "${_quaventa_juce_stamp_file}" _quaventa_juce_old_stamp)
endif ()

if (NOT _quaventa_juce_old_stamp STREQUAL _quaventa_juce_stamp_text)
    file (REMOVE_RECURSE "${_quaventa_juce_root}")
    file (MAKE_DIRECTORY "${_quaventa_juce_root}")
    # file (COPY) keeps the time stamps, so files no patch touches look unchanged to the build.
    file (COPY "${_quaventa_system_modules}/" DESTINATION "${_quaventa_juce_modules}")
    file (COPY "${QUAVENTA_SYSTEM_JUCE_DIR}/" DESTINATION "${_quaventa_juce_package}")

    foreach (_patch IN LISTS QUAVENTA_JUCE_PATCHES)
        file (RELATIVE_PATH _patch_name "${CMAKE_CURRENT_SOURCE_DIR}" "${_patch}")
        # A dry run first, so a patch that fails leaves nothing half-applied behind.
        foreach (_mode --dry-run "")
            execute_process (COMMAND "${QUAVENTA_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0
                                     --no-backup-if-mismatch ${_mode} -i "${_patch}"
                             WORKING_DIRECTORY "${_quaventa_juce_modules}"
                             RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
            if (NOT _result EQUAL 0)
                file (REMOVE_RECURSE "${_quaventa_juce_root}")
                message (FATAL_ERROR "\n*** JUCE patch ${_patch_name} no longer applies to ${_quaventa_system_modules}.\n"
                                     "*** Check whether the installed JUCE already contains the fix (then delete the patch) "
                                     "or remake the patch against it.\n${_output}")
            endif ()
        endforeach ()
        message (STATUS "Applied JUCE patch ${_patch_name}")
    endforeach ()

    # The package copy loads the patched modules instead of Debian's.
    set (_config "${_quaventa_juce_package}/JUCEConfig.cmake")
    file (READ "${_config}" _text)
    string (REPLACE "\"${_quaventa_system_modules}" "\"${_quaventa_juce_modules}" _text "${_text}")
    file (WRITE "${_config}" "${_text}")

    file (WRITE "${_quaventa_juce_stamp_file}" "${_quaventa_juce_stamp_text}")
endif ()

# Set explicitly, so a build folder that once found Debian's package switches to the copy.
set (JUCE_DIR "${_quaventa_juce_package}" CACHE PATH "JUCE CMake package: the patched copy" FORCE)
find_package (JUCE ${QUAVENTA_JUCE_VERSION} EXACT CONFIG REQUIRED
              PATHS "${_quaventa_juce_package}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

if (NOT JUCE_MODULES_DIR STREQUAL _quaventa_juce_modules)
    message (FATAL_ERROR "JUCE was loaded from ${JUCE_DIR}, not from the patched copy in ${_quaventa_juce_root}")
endif ()
list (LENGTH QUAVENTA_JUCE_PATCHES _count)
message (STATUS "JUCE ${JUCE_VERSION}: Debian's modules with ${_count} patch(es) from patches/juce/ (${_quaventa_patch_platform})")
