# Unity builds: our sources are compiled in batches of a few files each, so that JUCE's
# headers, which take most of every file's compile time, are read once per batch instead of
# once per file. JUCE's module sources are each a whole module already and stay out of the
# batches. SOLVANE_UNITY_BUILD=OFF compiles file by file.
option(SOLVANE_UNITY_BUILD "Compile the project's sources in batches (unity build)" ON)

if(SOLVANE_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

# Files that include X11's headers are compiled on their own: X11 defines macros such as
# KeyPress and None that break JUCE's headers in any file after them in a batch.
function(solvane_x11_sources target)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

function(_solvane_targets_below directory out_var)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)

    foreach(subdirectory IN LISTS subdirectories)
        _solvane_targets_below("${subdirectory}" below)
        list(APPEND targets ${below})
    endforeach()

    set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

# Called once every target exists: JUCE's module sources, wherever a target compiles them,
# stay out of the batches and build without our warnings.
function(solvane_finish_unity_batches)
    file(GLOB juce_sources "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.c" "${JUCE_MODULES_DIR}/*/*.mm")

    # Test helpers that are compiled on their own wherever they are used: three include X11's
    # headers, the other replaces the C library's allocation and lock functions.
    set(alone_sources "${PROJECT_SOURCE_DIR}/tests/helpers/XErrors.cpp"
                      "${PROJECT_SOURCE_DIR}/tests/helpers/ClosingHostWindow.cpp"
                      "${PROJECT_SOURCE_DIR}/tests/helpers/HostXConnection.cpp"
                      "${PROJECT_SOURCE_DIR}/tests/helpers/RealtimeCounter.cpp")
    _solvane_targets_below("${PROJECT_SOURCE_DIR}" targets)

    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)

        if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
            set_source_files_properties(${juce_sources} TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON COMPILE_OPTIONS "-w;${SOLVANE_JUCE_SOURCE_OPTIONS}")
            set_source_files_properties(${alone_sources} TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()
