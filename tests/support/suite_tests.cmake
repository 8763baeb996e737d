# Read by ctest (from a window-test program's include file, which sets PENVALE_SUITE_*): one
# test per GoogleTest suite of the program, named "<program>.<suite>", so that a crash or a hang
# ends its own suite only. The suites are the first arguments of the TEST macros in the sources.
# A suite instantiated over the built languages ("BuiltLanguages/Suite.Test/ru",
# tests/support/built_languages.h) is a test per language, "<program>.<suite>.ru", so that however
# many rows the language table (PENVALE_SUITE_LANGUAGES) has, each stays within the time limit.
set(_suites "")
set(_language_suites "")
foreach(_source IN LISTS PENVALE_SUITE_SOURCES)
    file(STRINGS "${_source}" _lines
        REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(|INSTANTIATE_TEST_SUITE_P\\(BuiltLanguages,")
    foreach(_line IN LISTS _lines)
        if(_line MATCHES "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t]*([A-Za-z0-9_]+)")
            list(APPEND _suites "${CMAKE_MATCH_2}")
        elseif(_line MATCHES "INSTANTIATE_TEST_SUITE_P\\(BuiltLanguages,[ \t]*([A-Za-z0-9_]+)")
            list(APPEND _language_suites "${CMAKE_MATCH_1}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES _suites)
set(_languages "")
if(_language_suites)
    file(STRINGS "${PENVALE_SUITE_LANGUAGES}" _rows REGEX "^[0-9]")
    foreach(_row IN LISTS _rows)
        string(REPLACE "|" ";" _fields "${_row}")
        list(GET _fields 7 _source)
        if(_source MATCHES "^[ \t]*([^ \t.]+)\\.po")
            list(APPEND _languages "${CMAKE_MATCH_1}")
        endif()
    endforeach()
endif()
foreach(_suite IN LISTS _suites)
    set(_tests "")
    list(FIND _language_suites "${_suite}" _language_suite)
    if(_language_suite GREATER -1)
        foreach(_language IN LISTS _languages)
            set(_test "${PENVALE_SUITE_PROGRAM}.${_suite}.${_language}")
            add_test("${_test}" ${PENVALE_SUITE_COMMAND} "--gtest_filter=BuiltLanguages/${_suite}.*/${_language}")
            list(APPEND _tests "${_test}")
        endforeach()
    else()
        set(_test "${PENVALE_SUITE_PROGRAM}.${_suite}")
        # Plain, fixture, value-parameterized ("Prefix/Suite.Test/0") and typed ("Suite/0.Test") tests.
        add_test("${_test}" ${PENVALE_SUITE_COMMAND}
            "--gtest_filter=${_suite}.*:${_suite}/*:*/${_suite}.*:*/${_suite}/*")
        set(_tests "${_test}")
    endif()
    # A suite whose tests all skipped is reported as skipped. The suites with a CUPS server of
    # their own skip where cupsd cannot start, those named "...AsRoot" where the tests do not run
    # as root; CI, which can start it and runs as root, must not let them.
    set(_labels window)
    if(_suite MATCHES "Cups|AsRoot$")
        list(APPEND _labels ci_must_run)
    endif()
    set_tests_properties(${_tests} PROPERTIES LABELS "${_labels}" SKIP_RETURN_CODE 77
        ENVIRONMENT "${PENVALE_SUITE_ENVIRONMENT}")
endforeach()
