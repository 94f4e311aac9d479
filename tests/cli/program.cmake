# The command-line program itself, as a user runs it: Chinese arguments, output bytes as written (no CR LF
# rewriting on Windows) and the report template found in the program's own folder, from another folder.
# Run by CTest with PROGRAM (and EMULATOR when cross-built) and WORK, an empty folder to run in.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
    COMMAND ${EMULATOR} "${PROGRAM}" blasting 编辑框1_断面面积=60 编辑框1_隧道进尺=2 编辑框1_开挖面外弧长=18
            编辑框1_底板长=10 编辑框2_掏槽眼数量=5 --report 计算书.doc
    WORKING_DIRECTORY "${WORK}"
    # Into a file, as execute_process would drop the CR before each LF of a variable.
    RESULT_VARIABLE code OUTPUT_FILE "${WORK}/out.json" ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "exit ${code}: ${err}")
endif()
file(READ "${WORK}/out.json" out)
string(FIND "${out}" "\"编辑框1_断面面积\": \"60\"" field)
string(FIND "${out}" "\"编辑框10_总装药量\": \"84\"" total)
# Read as hexadecimal: a plain file(READ) drops CR bytes as well.
file(READ "${WORK}/out.json" hex HEX)
string(REGEX MATCH "^(..)*0d" cr "${hex}")
if(field EQUAL -1 OR total EQUAL -1)
    message(FATAL_ERROR "the Chinese arguments did not arrive:\n${out}")
endif()
if(cr)
    message(FATAL_ERROR "the output has CR bytes the program did not write")
endif()
if(NOT EXISTS "${WORK}/计算书.doc")
    message(FATAL_ERROR "no report written: ${err}")
endif()
