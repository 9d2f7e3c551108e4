# The installed package: headers, libraries, the compiled resources and a
# relocatable package configuration, so that a caller's project finds it with
# find_package(Pellavin CONFIG REQUIRED) and links Pellavin::pellavin.
include(CMakePackageConfigHelpers)

set(PELLAVIN_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Pellavin")

install(TARGETS pellavin pellavin_framework pellavin_platform pellavin_rules pellavin_runtime
    EXPORT PellavinTargets
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
install(FILES "${PELLAVIN_CRYPTUI_IMPLIB}"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}" RENAME libpellavin_cryptui.a)
install(FILES $<TARGET_OBJECTS:pellavin_resources>
    DESTINATION "${CMAKE_INSTALL_LIBDIR}" RENAME pellavin_resources.obj)

# The headers a program includes, and those they include in turn.
install(FILES
    "${PROJECT_SOURCE_DIR}/framework/afx.h"
    "${PROJECT_SOURCE_DIR}/framework/afxcmn.h"
    "${PROJECT_SOURCE_DIR}/framework/afxpriv.h"
    "${PROJECT_SOURCE_DIR}/framework/afxstr.h"
    "${PROJECT_SOURCE_DIR}/framework/afxwin.h"
    "${PROJECT_SOURCE_DIR}/platform/CertServices.h"
    "${PROJECT_SOURCE_DIR}/component/DialogRules.h"
    "${PROJECT_SOURCE_DIR}/component/PellavinDlg.h"
    "${PROJECT_SOURCE_DIR}/component/PellavinFilterDlg.h"
    "${PROJECT_SOURCE_DIR}/component/PurposeTable.h"
    "${PROJECT_SOURCE_DIR}/component/resource.h"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/pellavin")

install(EXPORT PellavinTargets
    NAMESPACE Pellavin::
    DESTINATION "${PELLAVIN_CMAKE_DIR}")
configure_package_config_file(
    "${CMAKE_CURRENT_LIST_DIR}/PellavinConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/PellavinConfig.cmake"
    INSTALL_DESTINATION "${PELLAVIN_CMAKE_DIR}"
    PATH_VARS CMAKE_INSTALL_LIBDIR)
# Same major version, and the same architecture: a 32-bit package does not
# serve a 64-bit program.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/PellavinConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES
    "${PROJECT_BINARY_DIR}/PellavinConfig.cmake"
    "${PROJECT_BINARY_DIR}/PellavinConfigVersion.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/PellavinResourceCheck.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/pellavin_check_resources.py"
    DESTINATION "${PELLAVIN_CMAKE_DIR}")
