# What `cmake --install` gives. The library and the tool are linked a second time for it: the one
# under a versioned name, the other to find it beside itself wherever the two are put.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(stage ${PROJECT_BINARY_DIR}/installable)

add_runtime(orblib_installable)
set_target_properties(orblib_installable PROPERTIES
  OUTPUT_NAME orblib EXPORT_NAME orblib LIBRARY_OUTPUT_DIRECTORY ${stage}
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})

file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
add_executable(domscan_installable)
target_link_libraries(domscan_installable PRIVATE domscan_objects orblib_installable)
set_target_properties(domscan_installable PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${stage}
  INSTALL_RPATH "$ORIGIN/${bin_to_lib}" BUILD_WITH_INSTALL_RPATH ON)

add_custom_target(installable DEPENDS domscan_installable)

install(PROGRAMS $<TARGET_FILE:domscan_installable> TYPE BIN RENAME domscan)
install(FILES docs/domscan.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(TARGETS orblib_installable orblib_headers EXPORT orblib
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY orblib TYPE INCLUDE FILES_MATCHING PATTERN *.h)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/orblib)
install(EXPORT orblib FILE orblibConfig.cmake DESTINATION ${package_folder})
write_basic_package_version_file(${stage}/orblibConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${stage}/orblibConfigVersion.cmake DESTINATION ${package_folder})

file(RELATIVE_PATH pkgconfig_to_include
  ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
if(DOMSCAN_REPOSITORY_PREFIX)
  set(prefix_definition " '-DTAV_REPOSITORY_PREFIX=\"${DOMSCAN_REPOSITORY_PREFIX}\"'")
endif()
configure_file(cmake/orblib.pc.in ${stage}/orblib.pc @ONLY)
install(FILES ${stage}/orblib.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
