# SPDX-License-Identifier: MIT
# Read by cpack before it makes each package: refuses a Debian package of
# statically linked programs, which Debian's policy does not take, and one
# whose changelog has no entry for the version it carries.
if(CPACK_GENERATOR STREQUAL "DEB")
  if(CPACK_PROGRAMS_STATIC)
    message(FATAL_ERROR "This build links the programs statically, as the .tar.gz has them; "
                        "a Debian package links them dynamically: cmake --workflow --preset deb")
  endif()
  file(STRINGS "${CPACK_CHANGELOG}" newest LIMIT_COUNT 1)
  if(NOT newest MATCHES "^[^ ]+ \\(${CPACK_PACKAGE_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog's newest entry is not for version "
                        "${CPACK_PACKAGE_VERSION}: give the version its entry first")
  endif()
endif()
