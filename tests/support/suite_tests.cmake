# Read by ctest (from a window-test program's include file, which sets PENVALE_SUITE_*): one
# test per GoogleTest suite of the program, named "<program>.<suite>", so that a crash or a hang
# ends its own suite only. The suites are the first arguments of the TEST macros in the sources.
set(_suites "")
foreach(_source IN LISTS PENVALE_SUITE_SOURCES)
    file(STRINGS "${_source}" _lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
    foreach(_line IN LISTS _lines)
        if(_line MATCHES "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t]*([A-Za-z0-9_]+)")
            list(APPEND _suites "${CMAKE_MATCH_2}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES _suites)
# Suites that still fail under openbox (their tests read window positions before the window
# manager has placed the window, or wait for focus it gives elsewhere); they run in a bare X
# server until mended.
set(_without_wm
    options_dialogs_window.OptionsDialogTest options_dialogs_window.SecurityPageTest
    options_dialogs_window.OptimizationPageTest options_dialogs_window.GeneralAndWarningsTest
    options_dialogs_window.PagePanelTest
    options_dialogs_window.CustomFormsTest)
foreach(_suite IN LISTS _suites)
    set(_test "${PENVALE_SUITE_PROGRAM}.${_suite}")
    set(_command ${PENVALE_SUITE_COMMAND})
    list(FIND _without_wm "${_test}" _bare)
    if(_bare GREATER -1)
        list(REMOVE_ITEM _command --wm)
    endif()
    # Plain, fixture, value-parameterized ("Prefix/Suite.Test/0") and typed ("Suite/0.Test") tests.
    add_test("${_test}" ${_command}
        "--gtest_filter=${_suite}.*:${_suite}/*:*/${_suite}.*:*/${_suite}/*")
    set_tests_properties("${_test}" PROPERTIES LABELS window ENVIRONMENT "${PENVALE_SUITE_ENVIRONMENT}")
endforeach()
