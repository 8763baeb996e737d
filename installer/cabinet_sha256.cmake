# Writes a file's SHA-256 as 64 hexadecimal digits, nothing else:
# cmake -DIN=<file> -DOUT=<text file> -P cabinet_sha256.cmake
file(SHA256 ${IN} sum)
file(WRITE ${OUT} "${sum}")
