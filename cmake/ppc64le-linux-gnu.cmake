# SPDX-License-Identifier: MIT
# 64-bit POWER, little-endian: Debian's powerpc64le-linux-gnu, qemu's
# qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CROSS_TRIPLE powerpc64le-linux-gnu)
set(CROSS_EMULATOR qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
