# Installed layout: bin/tessaluvine, lib/tessaluvine/ (private libraries such as libprojectM-4),
# share/tessaluvine/ (resources), the desktop entry, the application icon and the MIME type of
# project files. The binary finds its resources as <bin>/../share/tessaluvine.
set(TESS_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tessaluvine)
set(TESS_DATADIR ${CMAKE_INSTALL_DATADIR}/tessaluvine)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${TESS_DATADIR}
        PATTERN ".gitkeep" EXCLUDE)
# The private library folder exists even before a library is installed into it.
install(DIRECTORY DESTINATION ${TESS_PRIVATE_LIBDIR})

# The MilkDrop presets are Debian's projectm-data; the resources reach them through a link.
set(TESS_SYSTEM_PRESETS /usr/share/projectM/presets)
install(CODE "
  set(presets \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TESS_DATADIR}/ProjectM/Presets\")
  if(NOT EXISTS \"\${presets}\" AND NOT IS_SYMLINK \"\${presets}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TESS_DATADIR}/ProjectM\")
    file(CREATE_LINK \"${TESS_SYSTEM_PRESETS}\" \"\${presets}\" SYMBOLIC)
    message(STATUS \"Linking: \${presets} -> ${TESS_SYSTEM_PRESETS}\")
  endif()
")

install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessaluvine.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessaluvine-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessaluvine.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/application-x-tessaluvine-project.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)

# An installed tree starts and finds its resources and private libraries (label `slow`).
if(TESS_BUILD_TESTS AND TARGET tessaluvine)
  add_test(NAME install_tree
    COMMAND ${CMAKE_SOURCE_DIR}/packaging/check-install ${CMAKE_BINARY_DIR}
            ${CMAKE_BINARY_DIR}/install-check $<TARGET_FILE:tess_resource_probe>)
  set_tests_properties(install_tree PROPERTIES LABELS slow TIMEOUT 1200
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
endif()
