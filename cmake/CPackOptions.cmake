# Read by cpack once per generator: the .deb installs under /usr, the archive unpacks to bin/ and share/
# in its own folder, to run from wherever it is put.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX /)
endif()
