# Debian's MinGW-w64 for Windows x86-64, posix thread model: the win32 model has no std::thread or
# std::mutex. Everything links statically, so the modules import only Windows system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_ASM_NASM_OBJECT_FORMAT win64)

# ZELTO_MINGW_PREFIX holds the static libraries built from Debian's sources (tools/build-windows.sh).
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ZELTO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Large JUCE translation units exceed COFF's default section count.
set(CMAKE_C_FLAGS_INIT "-Wa,-mbig-obj")
# The expat under the prefix is static: its header must not declare its functions dllimport.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj -DXML_STATIC")
string(APPEND CMAKE_C_FLAGS_INIT " -DXML_STATIC")

set(ZELTO_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${ZELTO_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${ZELTO_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${ZELTO_STATIC_RUNTIME}")
