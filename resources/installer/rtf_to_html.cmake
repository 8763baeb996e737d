# Converts the licence from RTF to HTML at build time: cmake -DUNRTF=... -DIN=... -DOUT=... -P rtf_to_html.cmake
execute_process(COMMAND ${UNRTF} --html ${IN} OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "unrtf failed on ${IN}: ${errors}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
