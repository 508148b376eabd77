# SPDX-License-Identifier: MIT
# 64-bit ARM, little-endian.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
