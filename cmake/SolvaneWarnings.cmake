# Our own sources build with warnings as errors. JUCE's module headers are treated as
# system headers for those files, so its own warnings never fail our build.
set(SOLVANE_JUCE_MODULES_DIR "${JUCE_MODULES_DIR}")

if(NOT SOLVANE_JUCE_MODULES_DIR)
    set(SOLVANE_JUCE_MODULES_DIR "/usr/share/juce/modules")
endif()

set(SOLVANE_WARNING_FLAGS
    -Wall -Wextra -Werror
    -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align
    -Wno-missing-field-initializers
    -isystem "${SOLVANE_JUCE_MODULES_DIR}")

# clang (the realtime and fuzzer lanes) has no shadowing check of the same scope, and it
# blames our std::stable_sort calls for the deprecated helper that g++ 12's own library
# uses inside it; the g++ build keeps both checks. g++ checks alignment casts only for
# processors that trap on unaligned access, clang on x86 too, where it flags the casts
# the unaligned SSE loads and stores are written with; clang follows g++ there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND SOLVANE_WARNING_FLAGS -Wno-deprecated-declarations -Wno-cast-align)
else()
    list(APPEND SOLVANE_WARNING_FLAGS -Wshadow=compatible-local)
endif()

# g++'s own documentation warns that its sanitizers make -Wmaybe-uninitialized report
# false positives; under AddressSanitizer at -O1 it does so inside libstdc++'s <regex>. The
# normal build keeps the check.
if(SOLVANE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND SOLVANE_WARNING_FLAGS -Wno-maybe-uninitialized)
endif()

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
