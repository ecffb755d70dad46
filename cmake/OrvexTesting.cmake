# orvex_add_test(<name> SOURCES ... [LIBS ...] [OFFSCREEN] [X11] [WM] [DBUS] [AUDIO] [TIMEOUT s] [ARGS ...]
#                [PARTS <function>...] [SCREENS <width>x<height>...])
#
# One Qt Test executable per unit. Every test runs through tests/tools/run-isolated.sh, which gives it a
# temporary HOME and XDG folders; X11 starts a private Xvfb, WM adds openbox (EWMH, struts) to it, DBUS gives
# the test its own session bus, AUDIO a PulseAudio server with a null sink. OFFSCREEN tests need no display at all.
#
# With PARTS the executable is run once per test function named there, as the test <name>.<function>,
# each with its own display, bus and time limit: a test whose cases each start programs anew stays well
# inside its limit on a loaded machine. The test <name>.parts then fails when the executable has a test
# function that no part runs.
#
# With SCREENS (a display test) the executable is run once per screen size named there, as the test
# <name>.<width>x<height>, on an Xvfb of that size (1280x1024 otherwise): how the programs fit small screens.
#
# Labels (ctest -L): unit (none of the others), offscreen, x11 (every test with a display, WM ones too),
# wm, dbus (the tests that talk to the session bus; a display test gets a private bus of its own all the
# same, since Qt on xcb would otherwise start a stray one), audio, and any given with LABELS.
set(ORVEX_RUN_ISOLATED ${CMAKE_SOURCE_DIR}/tests/tools/run-isolated.sh)

# Registers a test command run in isolation, with its labels and time limit.
function(_orvex_register_isolated name offscreen x11 wm dbus timeout extra_labels)
    set(flags)
    set(labels ${extra_labels})
    if(ORVEX_AUDIO_TEST)
        list(APPEND flags --audio)
        list(APPEND labels audio)
    endif()
    if(ORVEX_TEST_SCREEN)
        list(APPEND flags --screen ${ORVEX_TEST_SCREEN})
    endif()
    if(x11 OR wm)
        list(APPEND flags --x11)
        list(APPEND labels x11)
    endif()
    if(wm)
        list(APPEND flags --wm)
        list(APPEND labels wm)
    endif()
    if(dbus)
        list(APPEND flags --dbus)
        list(APPEND labels dbus)
    endif()
    if(offscreen)
        list(APPEND flags --offscreen)
        list(APPEND labels offscreen)
    endif()
    if(NOT labels)
        set(labels unit)
    endif()
    if(NOT timeout)
        set(timeout 300)
    endif()
    # The harness ends the test a little before ctest would kill it outright, so that it can still end
    # what the test started and remove its folder.
    math(EXPR time_limit "${timeout} - 15")
    add_test(NAME ${name} COMMAND ${ORVEX_RUN_ISOLATED} --time-limit ${time_limit} ${flags} -- ${ARGN})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout})
endfunction()

function(orvex_add_test name)
    cmake_parse_arguments(T "OFFSCREEN;X11;WM;DBUS;AUDIO" "TIMEOUT" "SOURCES;LIBS;ARGS;LABELS;PARTS;SCREENS" ${ARGN})
    set(ORVEX_AUDIO_TEST ${T_AUDIO}) # seen by _orvex_register_isolated, which keeps its signature
    set(ORVEX_TEST_SCREEN) # the same
    qt_add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    # Helpers several tests share (tests/support), included by name.
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    # Tests compare against plenty of literal texts; the implicit ASCII casts keep them readable.
    target_compile_options(${name} PRIVATE -UQT_NO_CAST_FROM_ASCII -UQT_NO_CAST_TO_ASCII)
    target_compile_definitions(${name} PRIVATE ORVEX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
                                               ORVEX_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(T_SCREENS)
        if(T_PARTS)
            message(FATAL_ERROR "orvex_add_test(${name}): PARTS and SCREENS together are not supported")
        endif()
        foreach(screen IN LISTS T_SCREENS)
            set(ORVEX_TEST_SCREEN ${screen})
            _orvex_register_isolated(${name}.${screen} "${T_OFFSCREEN}" "${T_X11}" "${T_WM}" "${T_DBUS}" "${T_TIMEOUT}"
                                     "${T_LABELS}" $<TARGET_FILE:${name}> ${T_ARGS})
        endforeach()
        return()
    endif()
    if(NOT T_PARTS)
        _orvex_register_isolated(${name} "${T_OFFSCREEN}" "${T_X11}" "${T_WM}" "${T_DBUS}" "${T_TIMEOUT}" "${T_LABELS}"
                                 $<TARGET_FILE:${name}> ${T_ARGS})
        return()
    endif()
    foreach(function IN LISTS T_PARTS)
        _orvex_register_isolated(${name}.${function} "${T_OFFSCREEN}" "${T_X11}" "${T_WM}" "${T_DBUS}" "${T_TIMEOUT}"
                                 "${T_LABELS}" $<TARGET_FILE:${name}> ${function} ${T_ARGS})
    endforeach()
    # Lists the executable's functions (-functions), which needs no display, sound or bus.
    set(ORVEX_AUDIO_TEST FALSE)
    _orvex_register_isolated(${name}.parts TRUE "" "" "" 60 ""
                             ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/check_test_parts.py
                             $<TARGET_FILE:${name}> ${T_PARTS})
endfunction()

# orvex_add_script_test(<name> COMMAND ... [X11] [WM] [DBUS] [OFFSCREEN] [TIMEOUT s]): a script or tool run.
function(orvex_add_script_test name)
    cmake_parse_arguments(T "X11;WM;DBUS;OFFSCREEN" "TIMEOUT" "COMMAND;LABELS" ${ARGN})
    _orvex_register_isolated(${name} "${T_OFFSCREEN}" "${T_X11}" "${T_WM}" "${T_DBUS}" "${T_TIMEOUT}" "${T_LABELS}"
                             ${T_COMMAND})
endfunction()
