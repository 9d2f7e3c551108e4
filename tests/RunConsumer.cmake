# One step of the consumer tests, run with cmake -P:
#   -DSTEP=install  -DBUILD_DIR= -DSOURCE_DIR= -DPREFIX=
#       a fresh install of this build tree, made elsewhere and moved to PREFIX
#       as a relocatable package must allow
#   -DSTEP=build    -DCONSUMER_DIR= -DBINARY_DIR= -DWAY= -DPELLAVIN_DIR= -DPREFIX=
#                   -DTOOLCHAIN= -DBUILD_TYPE= -DGENERATOR= [-DCLASH=]
#                   [-DFAILS_AT=configure|build -DEXPECT=]
#                   [-DTARGET=] [-DABSENT=] [-DLANGUAGES=tags joined by ","]
#       configures and builds tests/consumer (without a toolchain file when
#       TOOLCHAIN is empty; only TARGET when given); with FAILS_AT, that step
#       must fail and say EXPECT (a regular expression); ABSENT, a file of the
#       build folder that a build which passes must not have made
#   -DSTEP=run      -DPROGRAM= -DWINE_RUN= -DCERTIFICATES= -DSUBJECTS= -DOBJDUMP=
#       runs the program under Wine on the certificate files and checks its
#       exit code, that it printed one of SUBJECTS, and the DLLs it imports;
#       the lists are joined by "|"
cmake_minimum_required(VERSION 3.25)

if(STEP STREQUAL "install")
    file(REMOVE_RECURSE "${PREFIX}" "${PREFIX}-installed")
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}-installed"
                    RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "install into ${PREFIX}-installed failed: ${result}")
    endif()
    file(RENAME "${PREFIX}-installed" "${PREFIX}")
    # Nothing installed may point back at the sources or the build tree.
    file(GLOB_RECURSE installed "${PREFIX}/*.cmake")
    foreach(file IN LISTS installed)
        file(READ "${file}" text)
        foreach(tree IN ITEMS "${SOURCE_DIR}" "${BUILD_DIR}")
            string(FIND "${text}" "${tree}" at)
            if(NOT at EQUAL -1)
                message(FATAL_ERROR "${file} refers to ${tree}")
            endif()
        endforeach()
    endforeach()
    return()
endif()

if(STEP STREQUAL "build")
    string(REPLACE "|" ";" EXTRA_ARGS "${EXTRA_ARGS}")
    # What the step printed must say EXPECT, and the step must have failed.
    function(expect_failure what result output)
        if(result EQUAL 0)
            message(FATAL_ERROR "${what} succeeded, and should have failed:\n${output}")
        endif()
        if(NOT output MATCHES "${EXPECT}")
            message(FATAL_ERROR "${what} failed without saying \"${EXPECT}\":\n${output}")
        endif()
        message(STATUS "${what} failed as it should:\n${output}")
    endfunction()

    set(args -S "${CONSUMER_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
        "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
        "-DPELLAVIN_CONSUME=${WAY}" "-DPELLAVIN_SOURCE_DIR=${PELLAVIN_DIR}"
        "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DCONSUMER_CLASH=${CLASH}"
        "-DCONSUMER_LANGUAGES=${LANGUAGES}" ${EXTRA_ARGS})
    if(TOOLCHAIN)
        list(APPEND args "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
    endif()
    file(REMOVE_RECURSE "${BINARY_DIR}")
    execute_process(COMMAND "${CMAKE_COMMAND}" ${args} RESULT_VARIABLE result
                    OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(FAILS_AT STREQUAL "configure")
        expect_failure("configuring the consumer (${WAY})" "${result}" "${output}")
        return()
    endif()
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "configuring the consumer (${WAY}) failed:\n${output}")
    endif()
    set(target_args)
    if(TARGET)
        set(target_args --target "${TARGET}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" -j2 ${target_args}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(ABSENT AND EXISTS "${BINARY_DIR}/${ABSENT}")
        message(FATAL_ERROR "the build made ${ABSENT}, which it was not asked for:\n${output}")
    endif()
    if(FAILS_AT STREQUAL "build")
        expect_failure("building the consumer (${WAY})" "${result}" "${output}")
    elseif(NOT result EQUAL 0)
        message(FATAL_ERROR "building the consumer (${WAY}) failed:\n${output}")
    endif()
    return()
endif()

if(STEP STREQUAL "run")
    foreach(list IN ITEMS CERTIFICATES SUBJECTS WINE_RUN)
        string(REPLACE "|" ";" ${list} "${${list}}")
    endforeach()
    set(paths)
    foreach(certificate IN LISTS CERTIFICATES)
        list(APPEND paths "Z:${certificate}")
    endforeach()
    execute_process(COMMAND ${WINE_RUN} "${PROGRAM}" ${paths}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the consumer exited with ${result}:\n${output}\n${errors}")
    endif()
    # The row it selected is the certificate it was given back, and one of its own.
    if(NOT output MATCHES "selected: ([^\r\n]+)\r?\nchosen: ([^\r\n]+)")
        message(FATAL_ERROR "unexpected output:\n${output}")
    endif()
    if(NOT CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2 OR NOT CMAKE_MATCH_1 IN_LIST SUBJECTS)
        message(FATAL_ERROR "selected \"${CMAKE_MATCH_1}\", chosen \"${CMAKE_MATCH_2}\"")
    endif()

    execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" RESULT_VARIABLE result
                    OUTPUT_VARIABLE dump)
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    set(system_dlls kernel32.dll user32.dll gdi32.dll comctl32.dll crypt32.dll cryptui.dll
        advapi32.dll msvcrt.dll shell32.dll ole32.dll ntdll.dll)
    if(NOT imports)
        message(FATAL_ERROR "no imports read from ${PROGRAM}:\n${dump}")
    endif()
    foreach(import IN LISTS imports)
        string(REPLACE "DLL Name: " "" dll "${import}")
        string(TOLOWER "${dll}" dll)
        if(NOT dll IN_LIST system_dlls)
            message(FATAL_ERROR "${PROGRAM} imports ${dll}, which is not a system DLL")
        endif()
    endforeach()
    return()
endif()

message(FATAL_ERROR "STEP: install, build or run")
