# Installation: the programs in bin/, the demo installation (with the message
# and help texts) in share/voq/demo, the man pages (English in man1, German in
# de/man1, where man finds each by the locale), the acknowledgements and the
# copyright file in the documentation; and the Debian package of the same
# files (make deb), whose shared libraries become its dependencies.
set(CMAKE_INSTALL_DOCDIR share/doc/voq-tools CACHE PATH "Documentation directory")
include(GNUInstallDirs)

set(VOQ_PROGRAMS olbrix olbrix-passwort quentir tundex mervil kavro)
install(TARGETS ${VOQ_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/voq/demo PATTERN tools EXCLUDE)
install(FILES README.md ACKNOWLEDGEMENTS cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The pages compressed as Debian wants them (gzip -9n: no name, no time, so
# the same page gives the same bytes).
set(voq_man_gz)
foreach(lang en de)
  if(lang STREQUAL en)
    set(from ${CMAKE_SOURCE_DIR}/man)
    set(to ${CMAKE_BINARY_DIR}/man/man1)
    set(dest ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    set(from ${CMAKE_SOURCE_DIR}/man/${lang})
    set(to ${CMAKE_BINARY_DIR}/man/${lang}/man1)
    set(dest ${CMAKE_INSTALL_MANDIR}/${lang}/man1)
  endif()
  set(pages)
  foreach(program ${VOQ_PROGRAMS})
    add_custom_command(OUTPUT ${to}/${program}.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${to}
      COMMAND gzip -9n -c ${from}/${program}.1 > ${to}/${program}.1.gz
      DEPENDS ${from}/${program}.1 VERBATIM)
    list(APPEND pages ${to}/${program}.1.gz)
  endforeach()
  install(FILES ${pages} DESTINATION ${dest})
  list(APPEND voq_man_gz ${pages})
endforeach()
add_custom_target(man_pages_gz ALL DEPENDS ${voq_man_gz})

# Who made the package and its version: the packager sets VOQ_MAINTAINER (or
# DEBFULLNAME and DEBEMAIL, as for dch); the version is the project's with
# the package revision after a dash.
if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(voq_default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(voq_default_maintainer "VOQ-Werkzeuge <voq-werkzeuge@example.org>")
endif()
set(VOQ_MAINTAINER "${voq_default_maintainer}" CACHE STRING "Maintainer of the Debian package: Name <address>")
set(VOQ_DEB_REVISION 1 CACHE STRING "Debian revision of the package (the part of its version after the dash)")
set(VOQ_DEB_VERSION ${PROJECT_VERSION}-${VOQ_DEB_REVISION})
# The bug that announces the package in Debian (ITP), which its first upload
# closes. A package built without one is not uploaded but given to users by
# the project, and says so to lintian.
set(VOQ_DEB_ITP "" CACHE STRING "Number of the Debian ITP bug the package closes (empty: not for the archive)")
if(VOQ_DEB_ITP)
  set(VOQ_DEB_CLOSES " (Closes: #${VOQ_DEB_ITP})")
else()
  set(VOQ_DEB_CLOSES "")
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME voq-tools)
endif()

# The package's changelog: one entry for this version, dated by
# SOURCE_DATE_EPOCH when set, else by the last commit (so that rebuilding
# gives the same file), else now.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE voq_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE voq_git_result ERROR_QUIET)
  if(voq_git_result EQUAL 0 AND voq_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${voq_commit_time})
  endif()
endif()
string(TIMESTAMP VOQ_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
  COMMAND gzip -9n -c ${CMAKE_BINARY_DIR}/debian/changelog.Debian > ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voq-tools)
set(CPACK_PACKAGE_CONTACT "${VOQ_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VOQ_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VOQ_DEB_REVISION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VOQ form designer and batch tools (OLBRIX, TUNDEX, MERVIL, KAVRO)")
set(CPACK_PACKAGE_DESCRIPTION
"OLBRIX is the full-screen form designer of the VOQ data-management and
invoicing system: it lays out invoice and letter forms, prints them as a
test through the invoice print engine, and brings printer drivers, a text
editor, keyboard macros and a help viewer. It runs in any UTF-8 terminal of
at least 80 x 25 characters, with keyboard and mouse.

TUNDEX writes a VOQ database as a dBASE III data and index file, MERVIL
hands VOQ bookings to the accounting program as a dBASE III batch file, and
KAVRO draws a business chart in a window or into a PNG image. All user texts
are German; a demo installation is in /usr/share/voq/demo.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The virtual printer draws its pages in DejaVu Sans Mono, found through
# fontconfig at run time: no library names the font package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Stripped as dh_strip does it, the compiler's notes included.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian/strip.cmake)
set(CPACK_VOQ_STRIP ${CMAKE_STRIP})
include(CPack)
