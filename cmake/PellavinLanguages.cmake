# The chooser's translations: which a build carries (PELLAVIN_LANGUAGES) and
# the definitions that put them into its resources (see component/Pellavin.rc).
include_guard(GLOBAL)

# In the order the guide lists them.
set(PELLAVIN_KNOWN_LANGUAGES de fr es it pt-BR pl ru ja zh-CN ar)

# pellavin_resolve_languages(OUT TAG...): the tags given, ALL for every known
# one, as a list in the known order without repeats. A tag may be given in any
# case, and several may be separated by commas or blanks as well as by ";".
# An unknown tag stops the configuration with the list of known ones.
function(pellavin_resolve_languages out)
    string(REPLACE "," ";" given "${ARGN}")
    string(REPLACE " " ";" given "${given}")
    set(wanted "")
    foreach(tag IN LISTS given)
        if(tag STREQUAL "")
            continue()
        endif()
        string(TOLOWER "${tag}" lower)
        if(lower STREQUAL "all")
            set(wanted ${PELLAVIN_KNOWN_LANGUAGES})
            continue()
        endif()
        set(found "")
        foreach(known IN LISTS PELLAVIN_KNOWN_LANGUAGES)
            string(TOLOWER "${known}" known_lower)
            if(lower STREQUAL known_lower)
                set(found "${known}")
            endif()
        endforeach()
        if(found STREQUAL "")
            list(JOIN PELLAVIN_KNOWN_LANGUAGES ", " known_text)
            message(FATAL_ERROR
                "PELLAVIN_LANGUAGES: the chooser has no translation \"${tag}\". Known languages: "
                "${known_text}, or ALL for every one; leave it empty for English alone.")
        endif()
        list(APPEND wanted "${found}")
    endforeach()
    set(resolved "")
    foreach(known IN LISTS PELLAVIN_KNOWN_LANGUAGES)
        if(known IN_LIST wanted)
            list(APPEND resolved "${known}")
        endif()
    endforeach()
    set(${out} "${resolved}" PARENT_SCOPE)
endfunction()

# pellavin_language_definitions(OUT TAG...): the resource compiler's
# definitions for these (resolved) tags: PELLAVIN_LANGUAGES and one
# PELLAVIN_LANGUAGE_<TAG> each ("pt-BR" gives PELLAVIN_LANGUAGE_PT_BR). None
# for no tag, so that the resources are English alone, as they always were.
function(pellavin_language_definitions out)
    set(definitions "")
    if(ARGN)
        list(APPEND definitions PELLAVIN_LANGUAGES)
        foreach(tag IN LISTS ARGN)
            string(TOUPPER "${tag}" upper)
            string(REPLACE "-" "_" upper "${upper}")
            list(APPEND definitions "PELLAVIN_LANGUAGE_${upper}")
        endforeach()
    endif()
    set(${out} "${definitions}" PARENT_SCOPE)
endfunction()
