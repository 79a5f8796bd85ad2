# Debian's JUCE 7.0.5 is built from a copy in the build folder with our small patches applied
# (cmake/juce-patches, in name order, each with its reason at its top). The copy is made at
# configure time, offline, from the installed package; it is made again whenever a patch
# changes, and nothing patched is committed. find_package(JUCE) is pointed at the copy.

set(solvane_juce_system_config "/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5")
set(solvane_juce_system_modules "/usr/share/juce/modules")
set(solvane_juce_copy "${CMAKE_BINARY_DIR}/juce-patched")
set(solvane_juce_patch_folder "${CMAKE_CURRENT_LIST_DIR}/juce-patches")

if(NOT EXISTS "${solvane_juce_system_config}/JUCEConfig.cmake")
    message(FATAL_ERROR "Debian's JUCE 7.0.5 (juce-modules-source) is not installed")
endif()

find_program(SOLVANE_PATCH_PROGRAM patch REQUIRED)

file(GLOB solvane_juce_patches "${solvane_juce_patch_folder}/*.patch")
list(SORT solvane_juce_patches)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${solvane_juce_patches} "${solvane_juce_patch_folder}")

# The stamp names every patch with its contents, so an edited, added or removed patch
# makes a fresh copy.
set(solvane_juce_stamp_text "")
foreach(patch_file IN LISTS solvane_juce_patches)
    file(SHA256 "${patch_file}" patch_hash)
    get_filename_component(patch_name "${patch_file}" NAME)
    string(APPEND solvane_juce_stamp_text "${patch_name} ${patch_hash}\n")
endforeach()

set(solvane_juce_stamp_old "")
if(EXISTS "${solvane_juce_copy}/stamp")
    file(READ "${solvane_juce_copy}/stamp" solvane_juce_stamp_old)
endif()

if(NOT solvane_juce_stamp_old STREQUAL solvane_juce_stamp_text)
    file(REMOVE_RECURSE "${solvane_juce_copy}")
    file(COPY "${solvane_juce_system_modules}/" DESTINATION "${solvane_juce_copy}/modules")
    file(COPY "${solvane_juce_system_config}/" DESTINATION "${solvane_juce_copy}/cmake")

    foreach(patch_file IN LISTS solvane_juce_patches)
        execute_process(
            COMMAND "${SOLVANE_PATCH_PROGRAM}" --batch --forward --no-backup-if-mismatch -p1
                    -d "${solvane_juce_copy}/modules" -i "${patch_file}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)

        if(NOT patch_result EQUAL 0)
            file(REMOVE_RECURSE "${solvane_juce_copy}")
            message(FATAL_ERROR "The JUCE patch ${patch_file} does not apply to Debian's JUCE 7.0.5:\n${patch_output}")
        endif()
    endforeach()

    file(READ "${solvane_juce_copy}/cmake/JUCEConfig.cmake" config)
    string(REPLACE "${solvane_juce_system_modules}" "${solvane_juce_copy}/modules" config "${config}")
    string(REPLACE "${solvane_juce_system_config}" "${solvane_juce_copy}/cmake" config "${config}")
    file(WRITE "${solvane_juce_copy}/cmake/JUCEConfig.cmake" "${config}")

    file(WRITE "${solvane_juce_copy}/stamp" "${solvane_juce_stamp_text}")
endif()

set(JUCE_DIR "${solvane_juce_copy}/cmake" CACHE PATH "JUCE's package folder" FORCE)
