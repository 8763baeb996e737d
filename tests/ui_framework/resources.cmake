# Resources that the framework tests embed into their own programs.
set(_dir ${CMAKE_CURRENT_SOURCE_DIR}/ui_framework/resources)
penvale_embed(ui_framework_tests test_text TYPE TEXT FILES ${_dir}/plain.txt ${_dir}/utf8.txt)
