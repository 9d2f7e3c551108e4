# Checks every program that links the chooser for resources that take its
# numbers (dialog 129, bitmap 130, the string-table blocks of its strings):
# the linker would merge them without a word, and the chooser would show no
# columns or another dialog. Included by the component's CMakeLists.txt and by
# the installed package configuration, so it works the same however the
# component comes into a project.
#
# Once the whole project is read, each executable or DLL whose links lead to
# Pellavin::pellavin gets a check target, part of the default build, that reads
# the linked program's resources and fails the build on a clash.
include_guard(GLOBAL)

set_property(GLOBAL PROPERTY PELLAVIN_CHECK_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/pellavin_check_resources.py")

# pellavin_enable_resource_check(COMPONENT_OBJECT PYTHON)
# COMPONENT_OBJECT: the chooser's compiled resources (a path, may be a generator
# expression); PYTHON: the interpreter that runs the check.
function(pellavin_enable_resource_check component_object python)
    get_property(enabled GLOBAL PROPERTY PELLAVIN_CHECK_OBJECT SET)
    if(enabled)
        return()
    endif()
    set_property(GLOBAL PROPERTY PELLAVIN_CHECK_OBJECT "${component_object}")
    set_property(GLOBAL PROPERTY PELLAVIN_CHECK_PYTHON "${python}")
    # The end of the top-level project, the caller's when we are part of one:
    # by then every program is defined.
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _pellavin_attach_resource_checks)
endfunction()

# Whether the link items lead to the chooser, through targets visible here.
function(_pellavin_links_component out items)
    set(seen "${ARGN}")
    foreach(item IN LISTS items)
        # $<LINK_ONLY:x>, $<BUILD_INTERFACE:x> and the like: count x as linked.
        string(REGEX REPLACE "\\$<[A-Za-z_]+:" "" item "${item}")
        string(REPLACE ">" "" item "${item}")
        if(item STREQUAL "Pellavin::pellavin")
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        if(NOT TARGET "${item}" OR item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${item}")
        get_target_property(aliased "${item}" ALIASED_TARGET)
        if(aliased)
            set(item "${aliased}")
        endif()
        get_target_property(is_component "${item}" PELLAVIN_COMPONENT)
        if(is_component)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        get_target_property(next "${item}" INTERFACE_LINK_LIBRARIES)
        if(next)
            _pellavin_links_component(found "${next}" ${seen})
            if(found)
                set(${out} TRUE PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
    set(${out} FALSE PARENT_SCOPE)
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
    _pellavin_collect_targets(targets "${CMAKE_SOURCE_DIR}")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
            continue()
        endif()
        get_target_property(links ${target} LINK_LIBRARIES)
        if(NOT links)
            continue()
        endif()
        _pellavin_links_component(linked "${links}")
        if(NOT linked)
            continue()
        endif()
        set(stamp "${CMAKE_CURRENT_BINARY_DIR}/pellavin-resource-checks/${target}.checked")
        add_custom_command(
            OUTPUT "${stamp}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/pellavin-resource-checks"
            COMMAND "${python}" "${script}" "${component_object}" "$<TARGET_FILE:${target}>" "${stamp}"
            DEPENDS ${target} "${script}"
            COMMENT "Checking ${target}'s resources against the certificate chooser's"
            VERBATIM)
        add_custom_target(${target}_pellavin_resource_check ALL DEPENDS "${stamp}")
    endforeach()
endfunction()
