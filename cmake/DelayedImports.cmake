# System DLLs that only a later path uses are loaded at the first call of one of their functions,
# not by the system before the program's first line: a program waits for every DLL in its import
# table (and for what those import) before it can put its icon in the notification area.
#
#   tonelatch_delayed_import(TARGET DLL FUNCTION@ARGBYTES...)
#
# makes an interface library TARGET that links DLL's functions through a delay-import library
# (MinGW's dlltool --output-delaylib; GNU ld has no /DELAYLOAD). A function listed here is then
# called through the delayed import in whatever links TARGET, any other through the DLL's
# ordinary import library. The byte counts are the arguments' sizes in a 32-bit build,
# where the functions' symbols carry them; the DLL is asked for the plain names.
# MSVC does the same with /DELAYLOAD.
function(tonelatch_delayed_import ATarget ADll)
    add_library(${ATarget} INTERFACE)
    if(MSVC)
        target_link_libraries(${ATarget} INTERFACE ${ADll} delayimp)
        target_link_options(${ATarget} INTERFACE /DELAYLOAD:${ADll}.dll)
        return()
    endif()
    set(folder ${CMAKE_BINARY_DIR}/delayed-imports)
    set(definition "LIBRARY ${ADll}.dll\nEXPORTS\n")
    foreach(function IN LISTS ARGN)
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            string(APPEND definition "    ${function}\n")
        else()
            string(REGEX REPLACE "@[0-9]+$" "" plain ${function})
            string(APPEND definition "    ${plain}\n")
        endif()
    endforeach()
    file(MAKE_DIRECTORY ${folder})
    file(CONFIGURE OUTPUT ${folder}/${ADll}.def CONTENT "${definition}")
    set(library ${folder}/lib${ADll}-delayed.a)
    if(NOT CMAKE_DLLTOOL)
        message(FATAL_ERROR "dlltool is needed for the delayed imports of ${ADll}")
    endif()
    # --kill-at: the 32-bit symbols keep their @N, the names asked of the DLL do not.
    execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${folder}/${ADll}.def --dllname ${ADll}.dll
                            --kill-at --output-delaylib ${library}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "dlltool could not make the delayed imports of ${ADll}")
    endif()
    # Each function is named undefined, and the library given, before the objects and every other
    # library of the link: the first archive that defines a symbol the link still lacks gives it,
    # so the delayed functions come from here wherever TARGET stands among the libraries, ahead of
    # the DLL's ordinary import library. Naming them also keeps their loaders: a 32-bit GNU ld
    # drops the code of an import library's member whose function is only reached through its
    # __imp_ slot (as a header's dllimport declaration reaches it), and for a delayed import that
    # code is the loader the slot starts out pointing at; without it the first call jumps to 0.
    foreach(function IN LISTS ARGN)
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            target_link_options(${ATarget} INTERFACE "LINKER:--undefined=_${function}")
        else()
            string(REGEX REPLACE "@[0-9]+$" "" plain ${function})
            target_link_options(${ATarget} INTERFACE "LINKER:--undefined=${plain}")
        endif()
    endforeach()
    target_link_options(${ATarget} INTERFACE ${library})
    set_property(TARGET ${ATarget} APPEND PROPERTY INTERFACE_LINK_DEPENDS ${library})
endfunction()
