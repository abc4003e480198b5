# Cross-compiling for 32-bit Windows.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(EOS_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
