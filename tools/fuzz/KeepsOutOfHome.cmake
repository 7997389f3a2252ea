# Runs a fuzz program with HOME pointing at a fresh folder and fails if anything appears in it:
# the programs must make a temporary home of their own, however they are started.
# Usage: cmake -DPROGRAM=... -DARGUMENTS=... -DHOME_FOLDER=... -P KeepsOutOfHome.cmake
file (REMOVE_RECURSE "${HOME_FOLDER}")
file (MAKE_DIRECTORY "${HOME_FOLDER}")
separate_arguments (arguments UNIX_COMMAND "${ARGUMENTS}")
execute_process (COMMAND "${CMAKE_COMMAND}" -E env "HOME=${HOME_FOLDER}" "XDG_CONFIG_HOME=${HOME_FOLDER}/.config"
                         "${PROGRAM}" ${arguments}
                 RESULT_VARIABLE result)
if (NOT result EQUAL 0)
    message (FATAL_ERROR "${PROGRAM} failed: ${result}")
endif ()
file (GLOB_RECURSE written LIST_DIRECTORIES true "${HOME_FOLDER}/*")
if (written)
    message (FATAL_ERROR "${PROGRAM} wrote into the home folder it was given: ${written}")
endif ()
