# Compiles HandlerForms.cpp with one form of handler and checks the outcome:
# the right forms compile, each wrong one fails with its own diagnostic (any
# other failure, a missing header say, fails the test). It only checks the
# syntax, so nothing is written and tests running side by side share nothing.
#   cmake -DCOMPILER=... -DFLAGS_FILE=... -DSOURCE=... -DFORM=name -P HandlerFormCheck.cmake

cmake_minimum_required(VERSION 3.25)

# Form name, number (PELLAVIN_HANDLER_FORM) and the diagnostic it must give.
set(forms
    "right|0|"
    "int_destroy|1|invalid 'static_cast' from type 'int \\(CFormsDlg::\\*\\)\\(\\)' to type 'void \\(CWnd::\\*\\)\\(\\)'"
    "void_message|2|invalid 'static_cast' from type 'void \\(CFormsDlg::\\*\\)\\([^)]*\\)' to type 'LRESULT \\(CWnd::\\*\\)\\(WPARAM, LPARAM\\)'"
    "update_without_argument|3|invalid 'static_cast' from type 'void \\(CFormsDlg::\\*\\)\\(\\)' to type 'void \\(CCmdTarget::\\*\\)\\(CCmdUI\\*\\)'"
    "clicked_with_argument|4|invalid 'static_cast' from type 'void \\(CFormsDlg::\\*\\)\\(unsigned int\\)' to type 'void \\(CCmdTarget::\\*\\)\\(\\)'"
    "drag_icon_with_argument|5|invalid 'static_cast' from type 'HICON__\\* \\(CFormsDlg::\\*\\)\\(int\\)' to type 'HICON__\\* \\(CWnd::\\*\\)\\(\\)'"
    "handler_of_another_class|6|static assertion failed: a handler is a member of the map's class or of one of its bases"
    "notify_without_arguments|7|invalid 'static_cast' from type 'void \\(CFormsDlg::\\*\\)\\(\\)' to type 'void \\(CCmdTarget::\\*\\)\\(NMHDR\\*, LRESULT\\*\\)'"
    "timer_with_uint|8|invalid 'static_cast' from type 'void \\(CFormsDlg::\\*\\)\\(UINT\\)'.* to type 'void \\(CWnd::\\*\\)\\(UINT_PTR\\)'"
    "range_without_id|9|invalid 'static_cast' from type 'void \\(CFormsDlg::\\*\\)\\(\\)' to type 'void \\(CCmdTarget::\\*\\)\\(UINT\\)'"
    "size_with_two_arguments|10|invalid 'static_cast' from type 'void \\(CFormsDlg::\\*\\)\\(UINT, int\\)'.* to type 'void \\(CWnd::\\*\\)\\(UINT, int, int\\)'")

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
    message(FATAL_ERROR "no handler form named '${FORM}'")
endif()

file(STRINGS "${FLAGS_FILE}" flags)
# The C locale keeps the compiler's quotes plain.
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C LANG=C
            "${COMPILER}" ${flags} -fsyntax-only "-DPELLAVIN_HANDLER_FORM=${number}" "${SOURCE}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

if(expected STREQUAL "")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the right forms of handler do not compile:\n${output}")
    endif()
elseif(status EQUAL 0)
    message(FATAL_ERROR "form '${FORM}' compiled, but must not")
elseif(NOT output MATCHES "error: ${expected}")
    message(FATAL_ERROR "form '${FORM}' failed without the diagnostic\n  ${expected}\n"
                        "but with:\n${output}")
endif()
