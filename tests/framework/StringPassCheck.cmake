# Compiles StringPassForms.cpp with one form of passing an argument through
# "..." and checks the outcome: form "right" compiles, each wrong one fails
# with its own diagnostic (any other failure fails the test). Syntax only.
#   cmake -DCOMPILER=... -DFLAGS_FILE=... -DSOURCE=... -DFORM=name -P StringPassCheck.cmake

cmake_minimum_required(VERSION 3.25)

# GCC's own words for an object passed through a "..." that is not the class
# library's, and the class library's for one it cannot hand on.
set(gcc_refuses "passing objects of non-trivially-copyable type")
set(cstring_refused "${gcc_refuses} 'const CString' {aka 'const class CStringT<[a-z_]+>'} through '...' is conditionally supported")
set(object_refused "static assertion failed: this object cannot pass through the \"...\" of Format, AppendFormat, FormatMessage or TRACE: give its text")

# Form name, number (PELLAVIN_STRING_PASS) and the diagnostic it must give.
set(forms
    "right|0|"
    "cstring_to_own_function|1|${cstring_refused}"
    "cstring_to_printf|2|${cstring_refused}"
    "cstring_to_stprintf|3|${cstring_refused}"
    "cstring_to_wsprintf|4|${cstring_refused}"
    "std_string_to_own_function|5|${gcc_refuses} 'const class std::__cxx11::basic_string<[a-z_]+>' through"
    "std_string_to_format|6|${object_refused}"
    "std_string_to_trace|7|${object_refused}")

set(number "")
foreach(entry IN LISTS forms)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    if(name STREQUAL FORM)
        list(GET fields 1 number)
        list(LENGTH fields count)
        set(expected "")
        if(count GREATER 2)
            list(GET fields 2 expected)
        endif()
    endif()
endforeach()
if(number STREQUAL "")
    message(FATAL_ERROR "no form of passing named '${FORM}'")
endif()

file(STRINGS "${FLAGS_FILE}" flags)
# The C locale keeps the compiler's quotes plain.
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C LANG=C
            "${COMPILER}" ${flags} -fsyntax-only "-DPELLAVIN_STRING_PASS=${number}" "${SOURCE}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

string(REPLACE "." "\\." expected "${expected}")
if(expected STREQUAL "")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the forms that work do not compile:\n${output}")
    endif()
elseif(status EQUAL 0)
    message(FATAL_ERROR "form '${FORM}' compiled, but must not")
elseif(NOT output MATCHES "error: ${expected}")
    message(FATAL_ERROR "form '${FORM}' failed without the diagnostic\n  ${expected}\n"
                        "but with:\n${output}")
endif()
