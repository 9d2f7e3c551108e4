# Runs the build's resource check on a copy of a program (a clash deletes the
# program it checks) and compares its verdict with the one expected:
#   cmake -DPYTHON= -DSCRIPT= -DCOMPONENT= -DPROGRAM= -DWORK= -DEXPECT=pass|clash
#         [-DMESSAGE=regular expression] -P CheckResources.cmake
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(name "${PROGRAM}" NAME)
file(COPY_FILE "${PROGRAM}" "${WORK}/${name}")
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${COMPONENT}" "${WORK}/${name}" "${WORK}/checked"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "pass" AND NOT result EQUAL 0)
    message(FATAL_ERROR "the check found a clash where there is none (${result}):\n${output}")
endif()
if(EXPECT STREQUAL "clash")
    if(result EQUAL 0)
        message(FATAL_ERROR "the check passed a program that clashes")
    endif()
    if(NOT output MATCHES "${MESSAGE}")
        message(FATAL_ERROR "the check did not say \"${MESSAGE}\":\n${output}")
    endif()
endif()
