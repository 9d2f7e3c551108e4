# Checks every program that links the chooser for resources that take its
# numbers (dialog 129, bitmap 130, the string-table blocks of its strings, and
# whatever else its resource object holds): the linker would merge them with
# no more than a warning, and the chooser would show no columns or another
# dialog. Included by the component's CMakeLists.txt and by the installed
# package configuration, so it works the same however the component comes
# into a project.
#
# Once the whole project is read, every executable and DLL of it gets our
# script as its linker launcher: the script runs the link, and when the link
# line holds the chooser's resource object (in whatever way the program came
# to link it: directly, through a generator expression or through a library of
# the caller's), it reads the program's resources and fails the link on a
# clash. So the check runs whenever, and only when, a program is linked: in
# the default build, with --target, from an IDE, for a program left out of
# the default build when it is asked for. Needs CMake 3.21 (linker launchers).
include_guard(GLOBAL)

set_property(GLOBAL PROPERTY PELLAVIN_CHECK_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/pellavin_check_resources.py")

# pellavin_enable_resource_check(COMPONENT_OBJECT PYTHON)
# COMPONENT_OBJECT: the chooser's compiled resources and the class library's
# (a list of paths, may be generator expressions); PYTHON: the interpreter
# that runs the check.
function(pellavin_enable_resource_check component_object python)
    get_property(enabled GLOBAL PROPERTY PELLAVIN_CHECK_OBJECT SET)
    if(enabled)
        return()
    endif()
    set_property(GLOBAL PROPERTY PELLAVIN_CHECK_OBJECT "${component_object}")
    set_property(GLOBAL PROPERTY PELLAVIN_CHECK_PYTHON "${python}")
    set_property(GLOBAL PROPERTY PELLAVIN_CHECK_DIR "${CMAKE_CURRENT_BINARY_DIR}/pellavin-resource-check")
    # The end of the top-level project, the caller's when we are part of one:
    # by then every program is defined.
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _pellavin_attach_resource_checks)
endfunction()

function(_pellavin_collect_targets out dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        _pellavin_collect_targets(more "${subdir}")
        list(APPEND targets ${more})
    endforeach()
    set(${out} "${targets}" PARENT_SCOPE)
endfunction()

function(_pellavin_attach_resource_checks)
    get_property(component_object GLOBAL PROPERTY PELLAVIN_CHECK_OBJECT)
    get_property(python GLOBAL PROPERTY PELLAVIN_CHECK_PYTHON)
    get_property(script GLOBAL PROPERTY PELLAVIN_CHECK_SCRIPT)
    get_property(dir GLOBAL PROPERTY PELLAVIN_CHECK_DIR)
    # A launcher's command line takes no generator expressions before CMake
    # 3.27, so the path of the chooser's object (one per configuration) goes
    # to the script through files.
    # One object a line: the chooser's, the class library's.
    list(JOIN component_object "\n" objects)
    file(GENERATE OUTPUT "${dir}/component-object-$<CONFIG>.txt" CONTENT "${objects}\n")
    _pellavin_collect_targets(targets "${CMAKE_SOURCE_DIR}")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
            continue()
        endif()
        foreach(lang IN ITEMS C CXX)
            # A launcher of the caller's own runs inside ours.
            get_target_property(theirs ${target} ${lang}_LINKER_LAUNCHER)
            if(NOT theirs)
                set(theirs "")
            endif()
            set_property(TARGET ${target} PROPERTY ${lang}_LINKER_LAUNCHER
                         "${python}" "${script}" --link "${dir}" -- ${theirs})
        endforeach()
    endforeach()
endfunction()
