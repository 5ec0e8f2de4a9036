# The companion driver bundle: a folder with its identifier and version,
# generated into the build tree and installed beside the program.
set(VELORIN_DRIVER_BUNDLE_ID "app.velorin.driver" CACHE STRING "Bundle identifier of the companion driver")
set(VELORIN_DRIVER_VERSION "${PROJECT_VERSION}" CACHE STRING "Bundle version of the companion driver")
set(VELORIN_DRIVER_SHORT_VERSION "${PROJECT_VERSION}" CACHE STRING "Displayed version of the companion driver")
set(VELORIN_DRIVER_BUNDLE_DIR ${CMAKE_BINARY_DIR}/resources/Velorin.driver)
configure_file(${PROJECT_SOURCE_DIR}/resources/Velorin.driver/Contents/Info.plist.in
               ${VELORIN_DRIVER_BUNDLE_DIR}/Contents/Info.plist @ONLY)
include(GNUInstallDirs)
install(DIRECTORY ${VELORIN_DRIVER_BUNDLE_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/velorin)
