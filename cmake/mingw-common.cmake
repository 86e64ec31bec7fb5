set(CMAKE_C_COMPILER ${TONELATCH_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TONELATCH_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TONELATCH_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TONELATCH_TRIPLET})
# Look for programs on the host, for libraries and headers only in the target's tree,
# so the host's /usr/include never leaks into a Windows build.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
