# The hardening flags Debian builds its packages with (dpkg-buildflags with
# hardening=+all), for the package and every other build alike: stack
# protector, format checks, read-only relocations bound at start, PIE.
option(VOQ_HARDENING "Build with the hardening flags of Debian packages" ON)
if(VOQ_HARDENING)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  # _FORTIFY_SOURCE needs optimisation (glibc warns without it, so not in
  # Debug builds); the sanitizers check the same calls themselves. -U first:
  # some compilers define it already, at another level.
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>"
                        "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
  endif()
endif()
