# Writes the product package's SHA-256 as a C string for the built-in configuration:
# cmake -DIN=<penvale.msi> -DOUT=<header> -P package_sha256.cmake
file(SHA256 ${IN} sum)
set(text "#pragma once\n// The SHA-256 of the product package built with this program.\n#define QUENBY_PACKAGE_SHA256 \"${sum}\"\n")
if(EXISTS ${OUT})
    file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
    file(WRITE ${OUT} "${text}")
endif()
