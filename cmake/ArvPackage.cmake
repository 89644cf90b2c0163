# `make package`: a Debian package of what the install rules put in place, under /usr. Its
# dependencies come from the shared libraries the programs link (dpkg-shlibdeps).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vantix maintainers")
set(CPACK_PACKAGE_CONTACT "Vantix maintainers <maintainers@users.noreply.c-seed-06e61c97.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop companion program of the ARV engine-control unit")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vantix reads the data stream of the ARV engine-control unit over a serial
link and shows it live, records and plays back data logs, analyses them,
learns a corrected VE fuel table into a new calibration image and programs
calibration banks. arvtool does the same from the command line and simulates
an ECM on a pseudo-terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The displays are drawn with these faces; without them Qt falls back to whatever is installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
