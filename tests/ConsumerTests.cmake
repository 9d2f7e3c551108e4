# A caller's project (tests/consumer) brings the component in the three ways
# the guide shows: as a subdirectory, with FetchContent, and with find_package
# from a fresh install into this build tree. Each program runs under Wine.
# Consumers whose resources clash with the chooser's must fail to build.
set(consumer_root "${PROJECT_BINARY_DIR}/consumers")
set(consumer_prefix "${consumer_root}/prefix")
set(consumer_script "${CMAKE_CURRENT_LIST_DIR}/RunConsumer.cmake")
set(consumer_common
    "-DCONSUMER_DIR=${CMAKE_CURRENT_LIST_DIR}/consumer" "-DPELLAVIN_DIR=${PROJECT_SOURCE_DIR}"
    "-DPREFIX=${consumer_prefix}" "-DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE}"
    "-DBUILD_TYPE=${CMAKE_BUILD_TYPE}" "-DGENERATOR=${CMAKE_GENERATOR}")
if(DEFINED PELLAVIN_UNICODE)
    list(APPEND consumer_common "-DEXTRA_ARGS=-DPELLAVIN_UNICODE=${PELLAVIN_UNICODE}")
endif()
# Two of the test certificates, and the names the list shows for them.
set(consumer_certificates
    "${PROJECT_BINARY_DIR}/tests/support/fixtures/der/alice.der"
    "${PROJECT_BINARY_DIR}/tests/support/fixtures/der/bob.der")
set(consumer_subjects "Alice Example" "Bob Example")

add_test(NAME consumer_install
    COMMAND "${CMAKE_COMMAND}" -DSTEP=install "-DBUILD_DIR=${PROJECT_BINARY_DIR}"
            "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DPREFIX=${consumer_prefix}"
            -P "${consumer_script}")
set_tests_properties(consumer_install PROPERTIES FIXTURES_SETUP consumer_prefix)

foreach(way IN ITEMS add_subdirectory FetchContent find_package)
    set(dir "${consumer_root}/${way}")
    # A subproject asks for two translations; the package was built with none.
    set(languages "")
    if(way STREQUAL "add_subdirectory")
        set(languages "de,ar")
    endif()
    add_test(NAME consumer_${way}_build
        COMMAND "${CMAKE_COMMAND}" -DSTEP=build "-DWAY=${way}" "-DBINARY_DIR=${dir}"
                "-DLANGUAGES=${languages}" ${consumer_common} -P "${consumer_script}")
    set_tests_properties(consumer_${way}_build PROPERTIES
        FIXTURES_SETUP consumer_${way} TIMEOUT 900)
    # Lists go to the script joined by "|": ctest would split them at ";".
    list(JOIN consumer_certificates "|" certificates)
    list(JOIN consumer_subjects "|" subjects)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" wine_run)
    add_test(NAME consumer_${way}_run
        COMMAND "${CMAKE_COMMAND}" -DSTEP=run "-DPROGRAM=${dir}/consumer.exe"
                "-DWINE_RUN=${wine_run}"
                "-DCERTIFICATES=${certificates}" "-DSUBJECTS=${subjects}"
                "-DOBJDUMP=${CMAKE_OBJDUMP}" -P "${consumer_script}")
    set_tests_properties(consumer_${way}_run PROPERTIES
        FIXTURES_REQUIRED consumer_${way} RESOURCE_LOCK wine_desktop TIMEOUT 300)
endforeach()
set_tests_properties(consumer_find_package_build PROPERTIES FIXTURES_REQUIRED consumer_prefix)

# consumer_case(NAME WAY [FAILS_AT configure|build EXPECT regex] [CLASH clash]
#               [NO_TOOLCHAIN] [TARGET target] [ABSENT file] [ARGS -D...])
# A caller's mistake: configuring or building the consumer brought in the WAY
# given must fail (FAILS_AT) and say EXPECT; or, without FAILS_AT, the build
# must pass without making ABSENT.
function(consumer_case name way)
    cmake_parse_arguments(ARG "NO_TOOLCHAIN" "FAILS_AT;EXPECT;CLASH;TARGET;ABSENT" "ARGS" ${ARGN})
    set(common ${consumer_common})
    if(ARG_NO_TOOLCHAIN)
        list(FILTER common EXCLUDE REGEX "^-DTOOLCHAIN=")
    endif()
    if(ARG_ARGS)
        list(FILTER common EXCLUDE REGEX "^-DEXTRA_ARGS=")
        # The tree's character set, unless the case asks for another.
        if(DEFINED PELLAVIN_UNICODE)
            list(PREPEND ARG_ARGS "-DPELLAVIN_UNICODE=${PELLAVIN_UNICODE}")
        endif()
        list(JOIN ARG_ARGS "|" extra)
        list(APPEND common "-DEXTRA_ARGS=${extra}")
    endif()
    add_test(NAME consumer_${name}
        COMMAND "${CMAKE_COMMAND}" -DSTEP=build "-DWAY=${way}" "-DCLASH=${ARG_CLASH}"
                "-DFAILS_AT=${ARG_FAILS_AT}" "-DEXPECT=${ARG_EXPECT}" "-DTARGET=${ARG_TARGET}"
                "-DABSENT=${ARG_ABSENT}" "-DBINARY_DIR=${consumer_root}/${name}" ${common}
                -P "${consumer_script}")
    set_tests_properties(consumer_${name} PROPERTIES TIMEOUT 600)
    if(way STREQUAL "find_package")
        set_tests_properties(consumer_${name} PROPERTIES FIXTURES_REQUIRED consumer_prefix)
    endif()
endfunction()

# Configured without a toolchain file, in each of the three ways: the message
# names both of ours.
set(no_toolchain_message "Pellavin builds Windows programs.*mingw-i686.cmake.*mingw-x86_64.cmake")
foreach(way IN ITEMS add_subdirectory FetchContent find_package)
    consumer_case(no_toolchain_${way} ${way} FAILS_AT configure EXPECT "${no_toolchain_message}"
                  NO_TOOLCHAIN)
endforeach()

# Every clash fails the link, in another language or in the chooser's own
# (where the linker keeps both entries, the program's first), of each kind;
# the message names the clashing resource and the chooser's numbers.
set(chooser_uses "The chooser uses dialogs 129, 135, bitmaps 130 to 134 and string-table blocks 1 to 4, 3825 to 3826")
set(clash_string_message "string-table block 1 \\(strings 0 to 15\\), in language 0x0409.*${chooser_uses}")
set(clash_merged_string_message "string-table block 1 \\(strings 0 to 15\\), in language 0x1809, which differs from the chooser's")
set(clash_dialog_message "dialog 129, in language 0x0409.*${chooser_uses}")
set(clash_dialog_same_language_message "dialog 129, in language 0x1809, which differs from the chooser's \\(the program has 2 of them\\)")
set(clash_bitmap_message "bitmap 130, in language 0x0409.*${chooser_uses}")
set(clash_bitmap_same_language_message "bitmap 130, in language 0x1809, which differs from the chooser's \\(the program has 2 of them\\)")
set(clash_bitmap_row_icon_message "bitmap 133, in language 0x0409.*${chooser_uses}")
set(clash_library_string_message "clash with the class library's \\(Pellavin\\):.*string-table block 3858 \\(strings 61712 to 61727\\), in language 0x0409.*strings below 61440")
set(clash_chooser_dialog_message "dialog 135, in language 0x0409.*${chooser_uses}")
foreach(clash IN ITEMS string merged_string dialog dialog_same_language bitmap bitmap_same_language
        bitmap_row_icon library_string chooser_dialog)
    consumer_case(clashing_${clash} find_package FAILS_AT build EXPECT "${clash_${clash}_message}"
                  CLASH ${clash})
endforeach()

# However the program comes to link the chooser and however it is built, the
# check runs when, and only when, it is linked.
consumer_case(clashing_genex_link add_subdirectory FAILS_AT build
              EXPECT "${clash_dialog_same_language_message}" CLASH dialog_same_language
              ARGS -DCONSUMER_LINK=genex)
consumer_case(clashing_target_only find_package FAILS_AT build TARGET consumer
              EXPECT "${clash_string_message}" CLASH string)
consumer_case(clashing_excluded_default_build find_package CLASH string ABSENT consumer.exe
              ARGS -DCONSUMER_EXCLUDE_FROM_ALL=ON)
consumer_case(clashing_excluded_target find_package FAILS_AT build TARGET consumer
              EXPECT "${clash_string_message}" CLASH string ARGS -DCONSUMER_EXCLUDE_FROM_ALL=ON)

# Narrow and wide never mix: the program compiled in the other character set
# than Pellavin's, set for the whole project after Pellavin comes in or before
# (then Pellavin's own sources too), fails to compile with a message that
# names PELLAVIN_UNICODE; so does a console program that never calls
# AfxWinMain, and one built without what CMake tells the headers (as by hand)
# fails to link with an undefined symbol that names it.
if(PELLAVIN_UNICODE)
    set(other_unicode OFF)
    set(charset_compile_message "Pellavin is configured wide \\(PELLAVIN_UNICODE=ON\\)")
    set(charset_link_message "undefined reference to `_?PELLAVIN_UNICODE_OFF_is_needed_for_code_compiled_without_UNICODE'")
else()
    set(other_unicode ON)
    set(charset_compile_message "Pellavin is configured narrow \\(PELLAVIN_UNICODE=OFF\\).*-DPELLAVIN_UNICODE=ON")
    set(charset_link_message "undefined reference to `_?PELLAVIN_UNICODE_ON_is_needed_for_code_compiled_with_UNICODE'")
endif()
consumer_case(charset_after add_subdirectory FAILS_AT build EXPECT "${charset_compile_message}"
              ARGS -DCONSUMER_MIX_CHARSET=after)
consumer_case(charset_before add_subdirectory FAILS_AT build EXPECT "${charset_compile_message}"
              ARGS -DCONSUMER_MIX_CHARSET=before)
consumer_case(charset_installed find_package FAILS_AT build EXPECT "${charset_compile_message}"
              ARGS -DCONSUMER_MIX_CHARSET=after)
consumer_case(charset_console find_package FAILS_AT build EXPECT "${charset_compile_message}"
              ARGS -DCONSUMER_MIX_CHARSET=after -DCONSUMER_KIND=console)
consumer_case(charset_console_by_hand find_package FAILS_AT build EXPECT "${charset_link_message}"
              ARGS -DCONSUMER_MIX_CHARSET=after -DCONSUMER_KIND=console
                   -DCONSUMER_NO_CHARSET_MACRO=ON)
# Asked for the other character set, find_package passes the install over
# and says what it is.
consumer_case(charset_asked_for_other find_package FAILS_AT configure
              EXPECT "Could not find a configuration file for package \"Pellavin\".*this project asks for PELLAVIN_UNICODE=${other_unicode}"
              ARGS -DPELLAVIN_UNICODE=${other_unicode})

# The project's own Windows version stands, with no redefinition warning in
# any file (the program builds with -Werror); one older than Windows 7 is
# refused with a message.
consumer_case(winver_own add_subdirectory ARGS -DCONSUMER_WINNT=0x0A00)
consumer_case(winver_own_installed find_package ARGS -DCONSUMER_WINNT=0x0A00)
consumer_case(winver_too_old find_package FAILS_AT build
              EXPECT "Pellavin needs _WIN32_WINNT and WINVER of 0x0601 \\(Windows 7\\) or later"
              ARGS -DCONSUMER_WINNT=0x0501)
