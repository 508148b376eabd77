# SPDX-License-Identifier: MIT
# Cross-compiling for CMAKE_SYSTEM_PROCESSOR Linux with Debian's cross g++
# (g++-<triple>); ctest runs what it builds under qemu-user (<emulator>),
# with the cross toolchain's libraries for the tests. Included by the
# toolchain file of each processor, which sets CROSS_TRIPLE and
# CROSS_EMULATOR where Debian's and qemu's names for the processor are not
# <processor>-linux-gnu and qemu-<processor>.
set(CMAKE_SYSTEM_NAME Linux)
if(NOT DEFINED CROSS_TRIPLE)
  set(CROSS_TRIPLE ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
endif()
if(NOT DEFINED CROSS_EMULATOR)
  set(CROSS_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_EMULATOR} -L /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
