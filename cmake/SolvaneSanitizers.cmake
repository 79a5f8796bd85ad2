# Sanitizer builds: configure a separate build folder with -DSOLVANE_SANITIZE=<name> (see
# scripts/sanitize, which also picks the compiler). Everything, JUCE's modules included, is
# compiled with the sanitizer, so that it sees every access, except in the address lane (see
# below). Empty (the default) builds without one.
#
#   thread    ThreadSanitizer (g++)
#   address   AddressSanitizer with UndefinedBehaviorSanitizer; the first report fails (g++)
#   realtime  RealtimeSanitizer: functions marked SOLVANE_NONBLOCKING (the audio thread's
#             entry points) may not allocate, lock or make a system call (clang 20 or later)
#   fuzzer    libFuzzer targets under AddressSanitizer and UndefinedBehaviorSanitizer (clang)
set(SOLVANE_SANITIZE "" CACHE STRING "Sanitizer to build with: empty for none, or thread, address, realtime, fuzzer")
set(solvane_known_sanitizers thread address realtime fuzzer)
set_property(CACHE SOLVANE_SANITIZE PROPERTY STRINGS "" ${solvane_known_sanitizers})

# The flags that every object file gets, and those the fuzz targets link with.
set(SOLVANE_FUZZER_LINK_FLAGS "")

# Options added to JUCE's module sources only (see SolvaneUnityBuild.cmake).
set(SOLVANE_JUCE_SOURCE_OPTIONS "")

if(NOT SOLVANE_SANITIZE STREQUAL "")
    if(NOT SOLVANE_SANITIZE IN_LIST solvane_known_sanitizers)
        message(FATAL_ERROR "SOLVANE_SANITIZE must be one of: ${solvane_known_sanitizers}")
    endif()

    set(solvane_needs_clang realtime fuzzer)

    if(SOLVANE_SANITIZE IN_LIST solvane_needs_clang AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "SOLVANE_SANITIZE=${SOLVANE_SANITIZE} needs clang (scripts/sanitize picks clang++-22)")
    endif()

    if(SOLVANE_SANITIZE STREQUAL "address")
        set(solvane_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
    elseif(SOLVANE_SANITIZE STREQUAL "fuzzer")
        set(solvane_sanitize_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
        set(SOLVANE_FUZZER_LINK_FLAGS -fsanitize=fuzzer,address,undefined)
    else()
        set(solvane_sanitize_flags -fsanitize=${SOLVANE_SANITIZE})
    endif()

    # Reports need function names and line numbers only: line tables (-g1) build much faster
    # than full debug information.
    add_compile_options(${solvane_sanitize_flags} -g1 -fno-omit-frame-pointer)

    # g++ takes about ten minutes for one of JUCE's modules under AddressSanitizer with
    # UndefinedBehaviorSanitizer at -O3; at -O1, the level these sanitizers are made for, it
    # takes a fraction of that and the tests still run fast enough. The realtime lane checks
    # what the audio thread calls, which no optimisation level changes, so it builds at -O1
    # too.
    if(SOLVANE_SANITIZE STREQUAL "address" OR SOLVANE_SANITIZE STREQUAL "thread" OR SOLVANE_SANITIZE STREQUAL "realtime")
        set(SOLVANE_SANITIZER_OPTIMISATION -O1)
        string(REPLACE "-O3" "-O1" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
        string(REPLACE "-O3" "-O1" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
    endif()
    add_link_options(${solvane_sanitize_flags})

    # The address lane leaves JUCE's module sources uninstrumented: instrumented, they take
    # most of the lane's build time, and CI has room for the lane only without that. Our
    # code, JUCE's inline code compiled into it and the C library's copies (intercepted) are
    # still checked; the fuzzer lane instruments JUCE too, on every reader of outside input.
    if(SOLVANE_SANITIZE STREQUAL "address")
        set(SOLVANE_JUCE_SOURCE_OPTIONS -fno-sanitize=all)
    endif()

    # The test helper that counts allocations and locks replaces the very functions a
    # sanitizer intercepts, so it steps aside in these builds (see RealtimeCounter.h).
    add_compile_definitions(SOLVANE_SANITIZER_BUILD=1)
endif()

# JUCE's recommended flags ask for -O3 in Release builds; a sanitizer build that wants less
# (see above) lowers them too. Called once JUCE's package is found.
function(solvane_apply_sanitizer_optimisation)
    if(NOT SOLVANE_SANITIZER_OPTIMISATION)
        return()
    endif()

    get_target_property(options juce_recommended_config_flags INTERFACE_COMPILE_OPTIONS)
    string(REPLACE "-O3" "${SOLVANE_SANITIZER_OPTIMISATION}" options "${options}")
    set_target_properties(juce_recommended_config_flags PROPERTIES INTERFACE_COMPILE_OPTIONS "${options}")
endfunction()

# A plug-in library is linked with every symbol resolved, except in a clang sanitizer
# build: there the sanitizer's runtime is linked into the host program only, and the
# library finds it there when the host loads it.
function(solvane_plugin_links_host_sanitizer target)
    if(SOLVANE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_link_options(${target} PRIVATE "LINKER:-z,undefs")
    endif()
endfunction()
