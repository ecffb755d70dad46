# What `cmake --install build --prefix P` puts where, and the functions each folder calls for what it makes:
#
#   P/bin/                   the programs                              orvex_install_program(<target>)
#   P/<libdir>/              shared libraries programs and plug-ins    orvex_install_library(<target>)
#                            link (liborvexolestr)
#   P/<libdir>/orvex/        modules a program loads at run time       orvex_install_module(<target>)
#                            (the media module)
#   P/<libexecdir>/orvex/    helper programs a program starts          orvex_install_helper(<target>)
#                            (the keyboard's watcher)
#   P/<datadir>/orvex/       read-only data: start-up page, click      orvex_install_data(FILES ... [FOLDER sub])
#                            sound, characters/
#   P/<datadir>/applications/, P/<datadir>/dbus-1/services/
#                            menu entries, the activation file         orvex_install_launcher(...)
#
# The programs find their libraries, modules and data from their own folder, never from the prefix: the
# prefix may first be given to `cmake --install`, and an installed tree keeps working when it is moved.
# Libraries through the RPATH that qt_standard_project_setup() gives every installed target ($ORIGIN and
# $ORIGIN/<libdir relative to bindir>), modules, helpers and data through paths relative to <bindir> compiled in.
# Only the menu entries and the activation file name the programs by their absolute path, so they are
# written at install time.
include(GNUInstallDirs)
file(RELATIVE_PATH ORVEX_MODULE_DIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/orvex)
file(RELATIVE_PATH ORVEX_HELPER_DIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/orvex)
file(RELATIVE_PATH ORVEX_DATA_DIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/orvex)

function(orvex_install_program target)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

function(orvex_install_library target)
    install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

function(orvex_install_module target)
    install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/orvex)
endfunction()

function(orvex_install_helper target)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/orvex)
endfunction()

function(orvex_install_data)
    cmake_parse_arguments(D "" "FOLDER" "FILES" ${ARGN})
    install(FILES ${D_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/orvex/${D_FOLDER})
endfunction()

# orvex_install_launcher(<template> PROGRAM <target> DESTINATION <folder below datadir> KIND desktop|dbus)
# Installs the template (a desktop entry, a D-Bus activation file) with @ORVEX_EXEC@ replaced by the
# installed program's absolute path, quoted as that kind of file wants it.
function(orvex_install_launcher template)
    cmake_parse_arguments(L "" "PROGRAM;DESTINATION;KIND" "" ${ARGN})
    get_filename_component(template ${template} ABSOLUTE)
    get_filename_component(name ${template} NAME)
    string(REGEX REPLACE "\\.in$" "" name ${name})
    install(CODE "include(\"${PROJECT_SOURCE_DIR}/cmake/OrvexInstallLauncher.cmake\")
orvex_write_launcher(\"${template}\" \"${CMAKE_INSTALL_DATADIR}/${L_DESTINATION}/${name}\"
                     \"${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${L_PROGRAM}>\" ${L_KIND})")
endfunction()
