# Install rules of a Linux desktop program (GNU directories, so that a prefix, DESTDIR and a
# Debian package all work):
#   bin/volutrak-cli
#   bin/volutrak -> libexec/volutrak/VOLUTRAK, the window program, with its help file beside it
#   share/applications/volutrak.desktop, share/metainfo/volutrak.metainfo.xml
#   share/icons/hicolor/<size>/apps/volutrak.png
#   share/man/man1/volutrak.1, volutrak-cli.1
#   share/bash-completion/completions/volutrak-cli
# A program installed there keeps its catalog in C:\VOLUTRAK (platform/CatalogDirectory.h).
include(GNUInstallDirs)

set(VOLUTRAK_ICON_SIZES 16 22 24 32 48 64 128 256)
set(VOLUTRAK_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)
set(VOLUTRAK_SCREENSHOT_URL
    "https://volutrak.example/screenshots/hauptfenster.png"
    CACHE STRING "Web address of the screenshot named in the AppStream metainfo")

install(TARGETS volutrak-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/man/volutrak-cli.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/resources/completion/volutrak-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME volutrak-cli)

if(NOT VOLUTRAK_GUI)
  return()
endif()

set(VOLUTRAK_PROGRAM_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/volutrak)
install(TARGETS VOLUTRAK RUNTIME DESTINATION ${VOLUTRAK_PROGRAM_INSTALL_DIR})
install(FILES ${VOLUTRAK_PROGRAM_DIR}/VOLUTRAK.HLP DESTINATION ${VOLUTRAK_PROGRAM_INSTALL_DIR})
# bin/volutrak: a relative link, so that the installed tree can be moved as a whole. The
# prefix is the one of the install step (cmake --install --prefix, DESTDIR).
file(RELATIVE_PATH VOLUTRAK_LINK_TARGET /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${VOLUTRAK_PROGRAM_INSTALL_DIR}/VOLUTRAK)
install(CODE "
  set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  message(STATUS \"Installing: \${bindir}/volutrak -> ${VOLUTRAK_LINK_TARGET}\")
  file(MAKE_DIRECTORY \"\${bindir}\")
  file(CREATE_LINK \"${VOLUTRAK_LINK_TARGET}\" \"\${bindir}/volutrak\" SYMBOLIC)
")

install(FILES ${VOLUTRAK_DESKTOP_DIR}/volutrak.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${VOLUTRAK_DESKTOP_DIR}/volutrak.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/desktop/volutrak.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/volutrak.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/man/volutrak.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The icon theme's pictures, drawn by the code that draws the window's icon.
set(icon_dir ${CMAKE_BINARY_DIR}/desktop/icons)
set(icon_files)
foreach(size IN LISTS VOLUTRAK_ICON_SIZES)
  list(APPEND icon_files ${icon_dir}/${size}x${size}/volutrak.png)
  install(FILES ${icon_dir}/${size}x${size}/volutrak.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:volutrak-render-icons> ${icon_dir} ${VOLUTRAK_ICON_SIZES}
  DEPENDS volutrak-render-icons
  COMMENT "Drawing the program's icon for the icon theme")
add_custom_target(volutrak_icons ALL DEPENDS ${icon_files})
