# The command-line program itself, as a user runs it: Chinese arguments, output bytes as written (no CR LF
# rewriting on Windows) and the report template found in the program's own folder, from another folder.
# Run by CTest with PROGRAM (and EMULATOR when cross-built), EXAMPLE (the worked example: EXAMPLE.args, one
# argument per line, and EXAMPLE.json, its output, the same bytes on every system) and WORK, an empty folder
# to run in.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(STRINGS "${EXAMPLE}.args" example ENCODING UTF-8)
set(EXPECTED "${EXAMPLE}.json")
execute_process(
    COMMAND ${EMULATOR} "${PROGRAM}" ${example}
    WORKING_DIRECTORY "${WORK}"
    # Into a file, as execute_process would drop the CR before each LF of a variable.
    RESULT_VARIABLE code OUTPUT_FILE "${WORK}/out.json" ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "exit ${code}: ${err}")
endif()
# Compared as hexadecimal: a plain file(READ) drops CR bytes.
file(READ "${WORK}/out.json" hex HEX)
file(READ "${EXPECTED}" expected HEX)
if(NOT hex STREQUAL expected)
    file(READ "${WORK}/out.json" out)
    message(FATAL_ERROR "the output differs from ${EXPECTED} (Chinese arguments lost, or CR bytes?):\n${out}")
endif()

# Dated by SOURCE_DATE_EPOCH, as a script pins it to compare reports. Without a runtime folder, as under
# cron or sudo: Qt's own warnings about it stay off standard error, which is the program's.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_RUNTIME_DIR --unset=TC_DEBUG SOURCE_DATE_EPOCH=1765584000
            ${EMULATOR} "${PROGRAM}" ${example} --report 计算书.doc
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT EXISTS "${WORK}/计算书.doc")
    message(FATAL_ERROR "no report written, exit ${code}: ${err}")
endif()
if(NOT err STREQUAL "")
    message(FATAL_ERROR "a report run said something on standard error:\n${err}")
endif()
file(ARCHIVE_EXTRACT INPUT "${WORK}/计算书.doc" DESTINATION "${WORK}/report" PATTERNS docProps/core.xml)
file(READ "${WORK}/report/docProps/core.xml" core)
string(FIND "${core}" ">2025-12-13T00:00:00Z</dcterms:modified>" dated)
if(dated EQUAL -1)
    message(FATAL_ERROR "the report is not dated by SOURCE_DATE_EPOCH:\n${core}")
endif()

# The tool paints with a font configuration of its own (the report's families, the system's rendering); on
# this machine its pictures are the very ones the system's configuration gives, so the report is too.
if(NOT EMULATOR AND EXISTS /etc/fonts/fonts.conf)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env --unset=TC_DEBUG SOURCE_DATE_EPOCH=1765584000
                FONTCONFIG_FILE=/etc/fonts/fonts.conf "${PROGRAM}" ${example} --report 系统字体配置.doc
        WORKING_DIRECTORY "${WORK}"
        RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
    file(SHA256 "${WORK}/计算书.doc" own)
    file(SHA256 "${WORK}/系统字体配置.doc" system)
    if(NOT code EQUAL 0 OR NOT own STREQUAL system)
        message(FATAL_ERROR "the report differs when painted with the system's font configuration (exit ${code})")
    endif()
endif()
