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

# The message names the clashing resource and the chooser's numbers.
set(clash_string_message "string-table block 1 \\(strings 0 to 15\\).*dialog 129, bitmap 130, 131, 132, 133, 134 and string-table blocks 1 to 4")
set(clash_merged_string_message "string-table block 1 \\(strings 0 to 15\\), in language 0x1809, which differs from the chooser's")
set(clash_dialog_message "dialog 129, in language 0x0409.*dialog 129, bitmap 130, 131, 132, 133, 134 and string-table blocks 1 to 4")
set(clash_bitmap_message "bitmap 133, in language 0x0409.*dialog 129, bitmap 130, 131, 132, 133, 134")
foreach(clash IN ITEMS string merged_string dialog bitmap)
    add_test(NAME consumer_clashing_${clash}
        COMMAND "${CMAKE_COMMAND}" -DSTEP=build -DWAY=find_package "-DCLASH=${clash}"
                "-DEXPECT=${clash_${clash}_message}" "-DBINARY_DIR=${consumer_root}/clashing-${clash}"
                ${consumer_common} -P "${consumer_script}")
    set_tests_properties(consumer_clashing_${clash} PROPERTIES
        FIXTURES_REQUIRED consumer_prefix TIMEOUT 300)
endforeach()
