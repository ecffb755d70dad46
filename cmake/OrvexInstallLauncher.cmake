# Run by `cmake --install` (see OrvexInstall.cmake): here CMAKE_INSTALL_PREFIX is the prefix of this
# install, the one given with --prefix included.

# orvex_write_launcher(<template> <file below the prefix> <program below the prefix> desktop|dbus)
function(orvex_write_launcher template file program kind)
    set(program_path ${program})
    if(NOT IS_ABSOLUTE ${program_path})
        set(program_path ${CMAKE_INSTALL_PREFIX}/${program})
    endif()
    if(kind STREQUAL "desktop")
        # A desktop entry splits Exec as a shell would: the path goes in double quotes, and inside them
        # a backslash goes before ", `, $ and the backslash itself; % starts a field code; and the value
        # of a desktop entry key escapes its backslashes once more.
        string(REPLACE "%" "%%" quoted "${program_path}")
        string(REPLACE "\\" "\\\\" quoted "${quoted}")
        string(REPLACE "\"" "\\\"" quoted "${quoted}")
        string(REPLACE "`" "\\`" quoted "${quoted}")
        string(REPLACE "$" "\\$" quoted "${quoted}")
        set(quoted "\"${quoted}\"")
        string(REPLACE "\\" "\\\\" quoted "${quoted}")
    elseif(kind STREQUAL "dbus")
        # As vexpad -RegServer writes it (AutomationRegistration::serviceFileText): dbus-daemon knows
        # only the escapes \s \t \n \r and \\ in its service files and then splits Exec as a shell
        # would, taking single-quoted text literally. So the path goes in single quotes (a single quote
        # itself as '\''), and the result gets the file's escapes.
        string(REPLACE "'" "'\\''" quoted "${program_path}")
        set(quoted "'${quoted}'")
        string(REPLACE "\\" "\\\\" quoted "${quoted}")
        string(REPLACE "\n" "\\n" quoted "${quoted}")
        string(REPLACE "\r" "\\r" quoted "${quoted}")
        string(REPLACE "\t" "\\t" quoted "${quoted}")
    else()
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
