# Packages of the installer tests: one whose custom action fails, one whose folder leaves
# TARGETDIR, one that needs a newer installer, and the product package with an embedded language
# transform (a storage named 1049).
pkg_check_modules(LIBMSI REQUIRED IMPORTED_TARGET libmsi-1.0)
add_executable(msi_add_storage ${CMAKE_CURRENT_SOURCE_DIR}/installer/packages/msi_add_storage.cpp)
target_link_libraries(msi_add_storage PRIVATE PkgConfig::LIBMSI)

set(test_packages ${CMAKE_BINARY_DIR}/test_packages)
file(MAKE_DIRECTORY ${test_packages})
penvale_msi_package(failing_package ${CMAKE_CURRENT_SOURCE_DIR}/installer/packages/failing.wxs
    ${test_packages}/failing.msi ROLLBACK RollbackPrinter DEPENDS hollin)
penvale_msi_package(escaping_package ${CMAKE_CURRENT_SOURCE_DIR}/installer/packages/escaping.wxs
    ${test_packages}/escaping.msi)
penvale_msi_package(newer_package ${CMAKE_CURRENT_SOURCE_DIR}/installer/packages/newer.wxs
    ${test_packages}/newer.msi)
penvale_msi_package(language_storage ${CMAKE_CURRENT_SOURCE_DIR}/installer/packages/language.wxs
    ${test_packages}/language.msi)
add_custom_command(OUTPUT ${test_packages}/transform.msi
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/penvale.msi ${test_packages}/transform.msi.new
    COMMAND msi_add_storage ${test_packages}/transform.msi.new 1049 ${test_packages}/language.msi
    COMMAND ${CMAKE_COMMAND} -E rename ${test_packages}/transform.msi.new ${test_packages}/transform.msi
    DEPENDS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/penvale.msi ${test_packages}/language.msi msi_add_storage
    VERBATIM)
add_custom_target(transform_package ALL DEPENDS ${test_packages}/transform.msi)
add_dependencies(transform_package product_package language_storage)

# The product package as the language walk of docs/dev/contributing.md leaves it for German: the
# German row's catalogue compiled from its source (tests/data/lang/de.po, not shipped) beside the
# table's. Its files are the product package's own.
find_program(MSGFMT msgfmt REQUIRED)
set(walk ${test_packages}/walk)
add_custom_command(OUTPUT ${walk}/de.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${walk}
    COMMAND ${MSGFMT} --check-format --check-domain -o ${walk}/de.mo ${CMAKE_CURRENT_SOURCE_DIR}/data/lang/de.po
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/lang/de.po
    VERBATIM)
file(RELATIVE_PATH walk_catalogue ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${walk}/de.mo)
penvale_language_fragments(${walk} "de/de.mo|${walk_catalogue}")
penvale_msi_package(walk_package ${CMAKE_SOURCE_DIR}/resources/package/penvale.wxs ${test_packages}/walk.msi
    BINDIR ${CMAKE_BINARY_DIR}/resources/package/stage GENERATED ${walk}
    ROLLBACK RollbackPrinter RollbackShortcut
    DEPENDS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/penvale.msi ${walk}/de.mo ${walk}/catalogue_files.wxi
            ${walk}/catalogue_refs.wxi ${walk}/help_files.wxi ${walk}/help_refs.wxi)
add_dependencies(walk_package product_package)
# The walk's package installed by an ordinary user, its program started in German: German menu
# titles, English for what de.po lacks or leaves empty. Skipped where de_DE.UTF-8 cannot be made.
if(TARGET installer_window_tests)
    add_test(NAME installer_german_walk
        COMMAND ${PENVALE_XVFB_RUN} --wm ${CMAKE_CURRENT_SOURCE_DIR}/installer/program/german_walk.sh
                ${CMAKE_BINARY_DIR}/bin/msiexec ${test_packages}/walk.msi)
    set_tests_properties(installer_german_walk PROPERTIES LABELS "window;ci_must_run" SKIP_RETURN_CODE 77)

    # Each help book of the language table, installed with the product package and opened by F1
    # in its language: one test per book, "installer_help_book.<help>".
    foreach(help IN LISTS PENVALE_LANGUAGE_HELP)
        add_test(NAME installer_help_book.${help}
            COMMAND ${PENVALE_XVFB_RUN} --wm ${CMAKE_CURRENT_SOURCE_DIR}/installer/program/help_book.sh
                    ${CMAKE_BINARY_DIR}/bin/msiexec ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/penvale.msi ${help})
        set_tests_properties(installer_help_book.${help} PROPERTIES LABELS "window;ci_must_run"
            SKIP_RETURN_CODE 77)
    endforeach()

    # The set-up program driven with real keys under a window manager, from a fresh machine folder.
    add_test(NAME installer_click_through
        COMMAND ${PENVALE_XVFB_RUN} --wm $<TARGET_FILE:installer_window_tests>
                --gtest_filter=QuenbyClickThroughTest.*)
    set_tests_properties(installer_click_through PROPERTIES LABELS window ENVIRONMENT
        "PENVALE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;PENVALE_BIN_DIR=${CMAKE_BINARY_DIR}/bin;PENVALE_TEST_PACKAGES=${CMAKE_BINARY_DIR}/test_packages")
endif()

# Root installs for everyone, an ordinary user opens a PDF through the all-users entry, and the
# removal leaves nothing; in a mount namespace of its own with empty /opt, /var/opt and
# applications folders. Skipped where it is not root.
if(TARGET installer_window_tests)
    add_test(NAME installer_everyone_AsRoot
        COMMAND ${PENVALE_XVFB_RUN} --wm ${CMAKE_CURRENT_SOURCE_DIR}/installer/program/everyone_as_root.sh
                ${CMAKE_BINARY_DIR}/bin/quenby)
    set_tests_properties(installer_everyone_AsRoot PROPERTIES LABELS "window;ci_must_run" SKIP_RETURN_CODE 77)
endif()

# Root's installation for everyone and two users' own installations share a CUPS queue of the
# test's own server, in three orders; the last removal leaves nothing of the product. In a mount
# namespace of its own; skipped where it is not root.
if(TARGET installer_window_tests)
    add_test(NAME installer_install_order_AsRoot
        COMMAND ${PENVALE_XVFB_RUN} ${CMAKE_CURRENT_SOURCE_DIR}/installer/program/install_order_as_root.sh
                ${CMAKE_BINARY_DIR}/bin)
    set_tests_properties(installer_install_order_AsRoot PROPERTIES LABELS "window;ci_must_run" SKIP_RETURN_CODE 77)
endif()
