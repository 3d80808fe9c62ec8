include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(header_folder ${CMAKE_INSTALL_INCLUDEDIR}/sheetnest)
set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/sheetnest)

# The installed tree works wherever it is put.
file(RELATIVE_PATH libraries_from_programs ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(sheetnest_host PROPERTIES INSTALL_RPATH "$ORIGIN/${libraries_from_programs}")
set_target_properties(sheetnest PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(sheetnest_platform PROPERTIES EXPORT_NAME platform)

install(TARGETS sheetnest_host)
install(TARGETS sheetnest_platform sheetnest EXPORT sheetnest-targets INCLUDES DESTINATION ${header_folder})
install(DIRECTORY src/ DESTINATION ${header_folder} FILES_MATCHING PATTERN "*.h" PATTERN "*.def")

install(EXPORT sheetnest-targets NAMESPACE sheetnest:: DESTINATION ${package_folder})
write_basic_package_version_file(sheetnest-config-version.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/sheetnest-config.cmake ${PROJECT_BINARY_DIR}/sheetnest-config-version.cmake
  DESTINATION ${package_folder})
