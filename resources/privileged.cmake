# The privileged helpers: the fixed driver scripts, installed root-owned under
# the libexec folder, and the polkit action file that names them so the
# password prompt shows what is being done. The program embeds the same
# script texts, so the build tree runs them through /bin/sh while an
# installed program runs the helpers.
include(GNUInstallDirs)
set(VELORIN_PRIVILEGED_SOURCE_DIR ${PROJECT_SOURCE_DIR}/resources/privileged)
# The helpers' paths as the configured prefix places them.
set(VELORIN_HELPER_DIR ${CMAKE_INSTALL_FULL_LIBEXECDIR}/velorin)
set(VELORIN_INSTALL_HELPER ${VELORIN_HELPER_DIR}/velorin-install-driver)
set(VELORIN_REMOVE_HELPER ${VELORIN_HELPER_DIR}/velorin-remove-driver)
set(VELORIN_POLKIT_ACTION_FILE ${CMAKE_BINARY_DIR}/resources/polkit/app.velorin.driver.policy)
set(VELORIN_DRIVER_SCRIPTS_HEADER ${CMAKE_BINARY_DIR}/generated/app/services/DriverScripts.inc)

file(READ ${VELORIN_PRIVILEGED_SOURCE_DIR}/velorin-install-driver VELORIN_INSTALL_SCRIPT)
file(READ ${VELORIN_PRIVILEGED_SOURCE_DIR}/velorin-remove-driver VELORIN_REMOVE_SCRIPT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${VELORIN_PRIVILEGED_SOURCE_DIR}/velorin-install-driver
             ${VELORIN_PRIVILEGED_SOURCE_DIR}/velorin-remove-driver)
configure_file(${VELORIN_PRIVILEGED_SOURCE_DIR}/DriverScripts.inc.in ${VELORIN_DRIVER_SCRIPTS_HEADER} @ONLY)
configure_file(${VELORIN_PRIVILEGED_SOURCE_DIR}/app.velorin.driver.policy.in ${VELORIN_POLKIT_ACTION_FILE} @ONLY)

install(PROGRAMS ${VELORIN_PRIVILEGED_SOURCE_DIR}/velorin-install-driver
                 ${VELORIN_PRIVILEGED_SOURCE_DIR}/velorin-remove-driver
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/velorin)
install(FILES ${VELORIN_POLKIT_ACTION_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/polkit-1/actions)
