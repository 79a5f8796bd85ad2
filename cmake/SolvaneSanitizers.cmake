# Sanitizer builds: configure a separate build folder with -DSOLVANE_SANITIZE=<name> (see
# scripts/sanitize). Everything, JUCE's modules included, is compiled with the sanitizer,
# so that it sees every access. Empty (the default) builds without one.
set(SOLVANE_SANITIZE "" CACHE STRING "Sanitizer to build with: empty for none, or thread")
set(solvane_known_sanitizers thread)
set_property(CACHE SOLVANE_SANITIZE PROPERTY STRINGS "" ${solvane_known_sanitizers})

if(NOT SOLVANE_SANITIZE STREQUAL "")
    if(NOT SOLVANE_SANITIZE IN_LIST solvane_known_sanitizers)
        message(FATAL_ERROR "SOLVANE_SANITIZE must be one of: ${solvane_known_sanitizers}")
    endif()

    add_compile_options(-fsanitize=${SOLVANE_SANITIZE} -g -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${SOLVANE_SANITIZE})
endif()
