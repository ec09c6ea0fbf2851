# Install layout and release packages (cpack: a .tar.gz and a .deb).
#   <prefix>/bin/tumblora, tumblora-sim
#   <prefix>/share/tumblora/content/...        the game's data, found relative to the program at run time
#   <prefix>/share/tumblora/fonts/*.ttf        the text fonts, so the client needs no font package
#   <prefix>/share/applications/tumblora.desktop, share/icons/hicolor/*/apps/tumblora.png
include(GNUInstallDirs)

set(TUMBLORA_PROGRAMS)
foreach(t tumblora tumblora-sim)
  if(TARGET ${t})
    list(APPEND TUMBLORA_PROGRAMS ${t})
  endif()
endforeach()
install(TARGETS ${TUMBLORA_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tumblora/content)

if(TARGET tumblora)
  # The client draws its text with DejaVu Sans; the package carries the two faces and their licence.
  set(dejavu /usr/share/fonts/truetype/dejavu)
  install(FILES ${dejavu}/DejaVuSans.ttf ${dejavu}/DejaVuSans-Bold.ttf
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tumblora/fonts)
  if(EXISTS /usr/share/doc/fonts-dejavu-core/copyright)
    install(FILES /usr/share/doc/fonts-dejavu-core/copyright
      DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tumblora RENAME fonts-copyright)
  endif()
  install(FILES packaging/tumblora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 64 256)
    install(FILES packaging/tumblora-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME tumblora.png)
  endforeach()
endif()

set(CPACK_PACKAGE_NAME tumblora)
set(CPACK_PACKAGE_VENDOR "Tumblora")
set(CPACK_PACKAGE_CONTACT "Tumblora developers <dev@tumblora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Portrait physics game: flip a cheerleader onto the human stack")
set(CPACK_PACKAGE_DESCRIPTION "A cheerleader runs up a short 3D track, flips while you hold, and must land standing
on top of the human stack built by the cheerleaders before her. Includes tumblora-sim, the headless runner.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "tumblora-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_SOURCE_DIR}/cmake/CPackOptions.cmake")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
# Library dependencies come from dpkg-shlibdeps; SDL opens EGL and Mesa loads its drivers at run time, so those
# are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET tumblora)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libegl-mesa0, libgl1-mesa-dri")
endif()
include(CPack)
