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
foreach(_suite IN LISTS _suites)
    set(_test "${PENVALE_SUITE_PROGRAM}.${_suite}")
    # Plain, fixture, value-parameterized ("Prefix/Suite.Test/0") and typed ("Suite/0.Test") tests.
    add_test("${_test}" ${PENVALE_SUITE_COMMAND}
        "--gtest_filter=${_suite}.*:${_suite}/*:*/${_suite}.*:*/${_suite}/*")
    # A suite whose tests all skipped is reported as skipped. The suites with a CUPS server of
    # their own skip where cupsd cannot start, those named "...AsRoot" where the tests do not run
    # as root; CI, which can start it and runs as root, must not let them.
    set(_labels window)
    if(_suite MATCHES "Cups|AsRoot$")
        list(APPEND _labels ci_must_run)
    endif()
    set_tests_properties("${_test}" PROPERTIES LABELS "${_labels}" SKIP_RETURN_CODE 77
        ENVIRONMENT "${PENVALE_SUITE_ENVIRONMENT}")
endforeach()
