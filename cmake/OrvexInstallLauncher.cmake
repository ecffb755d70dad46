# Run by `cmake --install` (see OrvexInstall.cmake): here CMAKE_INSTALL_PREFIX is the prefix of this
# install, the one given with --prefix included.

# orvex_write_launcher(<template> <file below the prefix> <program below the prefix> desktop|dbus)
function(orvex_write_launcher template file program kind)
    set(program_path ${program})
    if(NOT IS_ABSOLUTE ${program_path})
        set(program_path ${CMAKE_INSTALL_PREFIX}/${program})
    endif()
    # Both kinds split Exec as a shell would: the path goes in double quotes, and inside them a backslash
    # goes before ", `, $ and the backslash itself.
    set(quoted ${program_path})
    if(kind STREQUAL "desktop")
        # % starts a field code in a desktop entry.
        string(REPLACE "%" "%%" quoted "${quoted}")
    endif()
    string(REPLACE "\\" "\\\\" quoted "${quoted}")
    string(REPLACE "\"" "\\\"" quoted "${quoted}")
    string(REPLACE "`" "\\`" quoted "${quoted}")
    string(REPLACE "$" "\\$" quoted "${quoted}")
    set(quoted "\"${quoted}\"")
    if(kind STREQUAL "desktop")
        # The value of a desktop entry key escapes its backslashes once more.
        string(REPLACE "\\" "\\\\" quoted "${quoted}")
    elseif(NOT kind STREQUAL "dbus")
        message(FATAL_ERROR "orvex_write_launcher: unknown kind ${kind}")
    endif()

    set(destination ${file})
    if(NOT IS_ABSOLUTE ${destination})
        set(destination ${CMAKE_INSTALL_PREFIX}/${file})
    endif()
    set(destination "$ENV{DESTDIR}${destination}")
    message(STATUS "Installing: ${destination}")
    set(ORVEX_EXEC "${quoted}")
    configure_file(${template} ${destination} @ONLY NEWLINE_STYLE UNIX)
    # Listed in install_manifest.txt like every other installed file.
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${destination})
    set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} PARENT_SCOPE)
endfunction()
