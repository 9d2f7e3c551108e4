# Runs a test program under Wine at another resolution:
#   cmake -DWINE_RUN=runner -DPREFIX=dir -DDPI=n -DPROGRAM=exe [-DFILTER=pattern] -P RunAtDpi.cmake
# The system DPI is read when a program starts, from the prefix's registry,
# which is set first.
string(REPLACE "|" ";" wine_run "${WINE_RUN}")
foreach(key IN ITEMS "HKCU\\Control Panel\\Desktop" "HKCU\\Software\\Wine\\Fonts"
        "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts")
    execute_process(
        COMMAND ${wine_run} "${PREFIX}" reg add "${key}" /v LogPixels /t REG_DWORD /d ${DPI} /f
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "setting ${key} LogPixels to ${DPI} failed (${status}): ${error}")
    endif()
endforeach()
set(args --gtest_color=no)
if(FILTER)
    list(APPEND args "--gtest_filter=${FILTER}")
endif()
execute_process(COMMAND ${wine_run} "${PREFIX}" "${PROGRAM}" ${args} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} at ${DPI} DPI failed: ${status}")
endif()
