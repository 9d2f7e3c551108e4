# Runs the trace probe without a debugger, with Wine's debugstr channel on,
# and checks the debug strings that Wine's log shows: Wine 8 logs narrow
# strings only, so wide TRACE text must go out narrow to be seen there.
#   cmake -DWINE_RUN=a|b|c -DPREFIX=... -DPROBE=... -DDEBUG=0|1 -P TraceLogCheck.cmake

cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" WINE_RUN "${WINE_RUN}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env PELLAVIN_WINEDEBUG=+debugstr ${WINE_RUN} "${PREFIX}" "${PROBE}"
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    TIMEOUT 60)

# Wine writes each as: <thread>:warn:debugstr:OutputDebugStringA "text\n".
# The 3000-character line is cut in the log, and left out here.
string(REGEX MATCHALL "debugstr:OutputDebugString[AW] \"[^\n]*\"" calls "${output}")
set(seen "")
foreach(call IN LISTS calls)
    string(REGEX REPLACE "^debugstr:OutputDebugString[AW] \"(.*)\"$" "\\1" text "${call}")
    if(NOT text MATCHES "^xxxxxxxx")
        list(APPEND seen "${text}")
    endif()
endforeach()

if(DEBUG)
    set(expected "<begin>" "narrow 42 text\\n" "wide 7 text\\n" "zero\\n" "two 1 2\\n"
        "object text 3\\n" "category shown\\n" "wide category shown\\n" "<direct>"
        "wide Zo\\xeb\\n" "<break>")
else()
    set(expected "<begin>" "<direct>" "wide Zo\\xeb\\n" "<break>" "<end>")
endif()
if(NOT seen STREQUAL expected)
    string(REPLACE ";" "\n  " seen_lines "${seen}")
    string(REPLACE ";" "\n  " expected_lines "${expected}")
    message(FATAL_ERROR "Wine's log shows\n  ${seen_lines}\nnot\n  ${expected_lines}\n"
                        "The whole output:\n${output}")
endif()
