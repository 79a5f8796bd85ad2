# Writes the C++ source of one embedded resource collection. Run at build time with
#   cmake -DCOLLECTION=<name> -DMANIFEST=<file> -DOUTPUT=<file.cpp> -P EmbedResources.cmake
# MANIFEST lists the files to embed, one absolute path per line, in collection order.
# The source defines <name>Identifiers, <name>FileNames, <name>Resource and <name>FileName
# (see EmbeddedResources.h). The bytes are pulled in by the assembler's .incbin, which keeps
# compiling fast however large the images grow; each file's SHA-256 is written into the
# source so that the compiler cache never hands back an object holding stale bytes.

foreach(variable COLLECTION MANIFEST OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "EmbedResources.cmake: ${variable} is not set")
    endif()
endforeach()

file(STRINGS "${MANIFEST}" paths)
list(LENGTH paths count)

set(data "")
set(cases "")
set(identifiers "")
set(fileNames "")
set(index 0)

foreach(path IN LISTS paths)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "EmbedResources.cmake: missing resource ${path}")
    endif()

    if(path MATCHES "[\"\\\\]")
        message(FATAL_ERROR "EmbedResources.cmake: unusable characters in path ${path}")
    endif()

    get_filename_component(fileName "${path}" NAME)

    # The identifier is the file name with hyphens dropped and dots made underscores.
    string(REPLACE "-" "" identifier "${fileName}")
    string(REPLACE "." "_" identifier "${identifier}")

    if(NOT identifier MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "EmbedResources.cmake: ${fileName} does not give a C++ identifier")
    endif()

    file(SIZE "${path}" size)
    file(SHA256 "${path}" sha)
    set(symbol "solvane_${COLLECTION}_${index}")

    string(APPEND data
        "// ${fileName}: ${size} bytes, sha256 ${sha}\n"
        "asm (\".pushsection .rodata.${symbol}, \\\"a\\\"\\n\"\n"
        "     \".balign 16\\n\"\n"
        "     \".globl ${symbol}\\n\"\n"
        "     \".hidden ${symbol}\\n\"\n"
        "     \".type ${symbol}, @object\\n\"\n"
        "     \"${symbol}:\\n\"\n"
        "     \".incbin \\\"${path}\\\"\\n\"\n"
        "     \".byte 0\\n\"\n"
        "     \".size ${symbol}, . - ${symbol}\\n\"\n"
        "     \".popsection\\n\");\n"
        "extern \"C\" const char ${symbol}[];\n\n")

    string(APPEND cases "        case tarn::resourceHash (\"${identifier}\"): size = ${size}; return ${symbol};\n")
    string(APPEND identifiers "    \"${identifier}\",\n")
    string(APPEND fileNames "    \"${fileName}\",\n")
    math(EXPR index "${index} + 1")
endforeach()

set(source "// Generated at build time by EmbedResources.cmake; do not edit.

#include <uikit/EmbeddedResources.h>

#include <cstring>

${data}namespace tarn
{
static_assert (${count} == ${COLLECTION}ResourceCount, \"the ${COLLECTION} collection has an unexpected number of files\");

const char* const ${COLLECTION}Identifiers[${COLLECTION}ResourceCount] = {
${identifiers}};

const char* const ${COLLECTION}FileNames[${COLLECTION}ResourceCount] = {
${fileNames}};

const char* ${COLLECTION}Resource (const char* identifier, int& size)
{
    // Two identifiers with one hash would be two equal case labels: the build fails.
    switch (resourceHash (identifier))
    {
${cases}        default:
            break;
    }

    size = 0;
    return nullptr;
}

const char* ${COLLECTION}FileName (const char* identifier)
{
    if (identifier != nullptr)
        for (int i = 0; i < ${COLLECTION}ResourceCount; ++i)
            if (std::strcmp (${COLLECTION}Identifiers[i], identifier) == 0)
                return ${COLLECTION}FileNames[i];

    return nullptr;
}
} // namespace tarn
")

# Rewriting an unchanged file would only make the build recompile it.
file(WRITE "${OUTPUT}.new" "${source}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
