# Installed layout: bin/tessaluvine, lib/tessaluvine/ (private libraries such as libprojectM-4),
# share/tessaluvine/ (resources), the desktop entry and the MIME type of project files.
set(TESS_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tessaluvine)
set(TESS_DATADIR ${CMAKE_INSTALL_DATADIR}/tessaluvine)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${TESS_DATADIR}
        PATTERN ".gitkeep" EXCLUDE)
if(EXISTS ${CMAKE_SOURCE_DIR}/packaging/tessaluvine.desktop)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessaluvine.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/packaging/tessaluvine-mime.xml)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessaluvine-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()
