# The installed package: headers, libraries, the compiled resources and a
# relocatable package configuration, so that a caller's project finds it with
# find_package(Pellavin CONFIG REQUIRED) and links Pellavin::pellavin.
include(CMakePackageConfigHelpers)

# One configuration folder per architecture and character set, each found by
# find_package(Pellavin) (it looks in lib/cmake/Pellavin*), each with its
# libraries in a folder of its own; the headers serve them all.
set(PELLAVIN_CMAKE_DIR
    "${CMAKE_INSTALL_LIBDIR}/cmake/Pellavin-${PELLAVIN_PACKAGE_ARCH}-${PELLAVIN_PACKAGE_CHARSET}")

install(TARGETS pellavin pellavin_framework pellavin_platform pellavin_rules pellavin_runtime
    EXPORT PellavinTargets
    ARCHIVE DESTINATION "${PELLAVIN_INSTALL_LIBDIR}")
install(FILES "${PELLAVIN_CRYPTUI_IMPLIB}"
    DESTINATION "${PELLAVIN_INSTALL_LIBDIR}" RENAME libpellavin_cryptui.a)
install(FILES $<TARGET_OBJECTS:pellavin_resources>
    DESTINATION "${PELLAVIN_INSTALL_LIBDIR}" RENAME pellavin_resources.obj)
install(FILES $<TARGET_OBJECTS:pellavin_framework_resources>
    DESTINATION "${PELLAVIN_INSTALL_LIBDIR}" RENAME pellavin_framework_resources.obj)

# The headers a program includes, and those they include in turn.
install(FILES
    "${PROJECT_SOURCE_DIR}/framework/afx.h"
    "${PROJECT_SOURCE_DIR}/framework/afxcmn.h"
    "${PROJECT_SOURCE_DIR}/framework/afxext.h"
    "${PROJECT_SOURCE_DIR}/framework/afxpriv.h"
    "${PROJECT_SOURCE_DIR}/framework/afxres.h"
    "${PROJECT_SOURCE_DIR}/framework/afxstr.h"
    "${PROJECT_SOURCE_DIR}/framework/afxtypes.h"
    "${PROJECT_SOURCE_DIR}/framework/afxwin.h"
    "${PROJECT_SOURCE_DIR}/platform/CertServices.h"
    "${PROJECT_SOURCE_DIR}/component/ChooserExplain.h"
    "${PROJECT_SOURCE_DIR}/component/ChooserRows.h"
    "${PROJECT_SOURCE_DIR}/component/DialogLayout.h"
    "${PROJECT_SOURCE_DIR}/component/DialogRules.h"
    "${PROJECT_SOURCE_DIR}/component/LayoutRules.h"
    "${PROJECT_SOURCE_DIR}/component/PellavinDlg.h"
    "${PROJECT_SOURCE_DIR}/component/PellavinFilterDlg.h"
    "${PROJECT_SOURCE_DIR}/component/PurposeTable.h"
    "${PROJECT_SOURCE_DIR}/component/RememberedChoice.h"
    "${PROJECT_SOURCE_DIR}/component/resource.h"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/pellavin")

install(EXPORT PellavinTargets
    NAMESPACE Pellavin::
    DESTINATION "${PELLAVIN_CMAKE_DIR}")
# What the version file and the configuration say the install is.
if(PELLAVIN_UNICODE)
    set(PELLAVIN_PACKAGE_UNICODE ON)
else()
    set(PELLAVIN_PACKAGE_UNICODE OFF)
endif()
math(EXPR PELLAVIN_PACKAGE_BITS "${CMAKE_SIZEOF_VOID_P} * 8")
set(PELLAVIN_PACKAGE_KIND
    "${PELLAVIN_PACKAGE_BITS}-bit, ${PELLAVIN_PACKAGE_CHARSET} characters: PELLAVIN_UNICODE=${PELLAVIN_PACKAGE_UNICODE}")
configure_package_config_file(
    "${CMAKE_CURRENT_LIST_DIR}/PellavinConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/PellavinConfig.cmake"
    INSTALL_DESTINATION "${PELLAVIN_CMAKE_DIR}"
    PATH_VARS PELLAVIN_INSTALL_LIBDIR)
configure_file("${CMAKE_CURRENT_LIST_DIR}/PellavinConfigVersion.cmake.in"
               "${PROJECT_BINARY_DIR}/PellavinConfigVersion.cmake" @ONLY)
install(FILES
    "${PROJECT_BINARY_DIR}/PellavinConfig.cmake"
    "${PROJECT_BINARY_DIR}/PellavinConfigVersion.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/PellavinResourceCheck.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/pellavin_check_resources.py"
    "${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/mingw-x86_64.cmake"
    DESTINATION "${PELLAVIN_CMAKE_DIR}")
