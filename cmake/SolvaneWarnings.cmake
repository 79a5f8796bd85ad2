# Our own sources build with warnings as errors. JUCE's module headers are treated as
# system headers for those files, so its own warnings never fail our build.
set(SOLVANE_JUCE_MODULES_DIR "${JUCE_MODULES_DIR}")

if(NOT SOLVANE_JUCE_MODULES_DIR)
    set(SOLVANE_JUCE_MODULES_DIR "/usr/share/juce/modules")
endif()

set(SOLVANE_WARNING_FLAGS
    -Wall -Wextra -Werror
    -Wshadow=compatible-local -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align
    -Wno-missing-field-initializers
    -isystem "${SOLVANE_JUCE_MODULES_DIR}")

# Adds sources to a target and applies our warning flags to those files only.
function(solvane_sources target)
    set(sources)

    foreach(source IN LISTS ARGN)
        if(IS_ABSOLUTE "${source}")
            list(APPEND sources "${source}")
        else()
            list(APPEND sources "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
        endif()
    endforeach()

    target_sources(${target} PRIVATE ${sources})
    set_source_files_properties(${sources} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "${SOLVANE_WARNING_FLAGS}")
endfunction()
