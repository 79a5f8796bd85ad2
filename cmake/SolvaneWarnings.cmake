# Our own sources build with warnings as errors. JUCE's module headers are treated as
# system headers for those files, so its own warnings never fail our build. The flags are
# the target's (a file with options of its own could not join a unity batch); JUCE's module
# sources, which some targets compile too, are built without warnings instead (see
# SolvaneUnityBuild.cmake).
set(SOLVANE_JUCE_MODULES_DIR "${JUCE_MODULES_DIR}")

if(NOT SOLVANE_JUCE_MODULES_DIR)
    set(SOLVANE_JUCE_MODULES_DIR "/usr/share/juce/modules")
endif()

set(SOLVANE_WARNING_FLAGS
    -Wall -Wextra -Werror
    -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align
    -Wno-missing-field-initializers
    "-isystem${SOLVANE_JUCE_MODULES_DIR}")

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

# g++ takes a file's anonymous namespace for a header's once the file sits in a unity batch,
# and then warns about test fixtures declared in it.
if(SOLVANE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND SOLVANE_WARNING_FLAGS -Wno-subobject-linkage)
endif()

# g++'s own documentation warns that its sanitizers make -Wmaybe-uninitialized report
# false positives; under AddressSanitizer at -O1 it does so inside libstdc++'s <regex>. The
# normal build keeps the check.
if(SOLVANE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND SOLVANE_WARNING_FLAGS -Wno-maybe-uninitialized)
endif()

# Gives a target of ours the warning flags.
function(solvane_warnings target)
    target_compile_options(${target} PRIVATE ${SOLVANE_WARNING_FLAGS})
endfunction()

# Adds sources to a target of ours.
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
    solvane_warnings(${target})
endfunction()
