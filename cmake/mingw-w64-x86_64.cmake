# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which std::thread needs).
# TC_WIN_PREFIX names the folder with the cross-built third-party libraries, TC_WIN_QT the static Qt's
# (see scripts/windows.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(tc_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${tc_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tc_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${tc_triplet}-windres)

# Passed on to try_compile projects, which would otherwise not see it.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TC_WIN_PREFIX TC_WIN_QT)
set(CMAKE_FIND_ROOT_PATH /usr/${tc_triplet} ${TC_WIN_PREFIX} ${TC_WIN_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Boost.Math's headers (see scripts/windows.sh).
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${TC_WIN_PREFIX}/boost-headers)
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-static.cmake)

# The executables need no DLL beyond Windows' own: the compiler's runtime is linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and the test discovery run the Windows programs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
