# What `make install` and the Debian package put on the machine: the two programs, the desktop
# entry with the program's icon in the hicolor theme, arvtool's manual page and bash completion,
# and the licence and changelog under share/doc/vantix.

# Debian's manual pages are compressed, without a time stamp so that rebuilds are identical.
function(arv_install_gzipped source folder destination)
  get_filename_component(_name ${source} NAME)
  set(_gz ${CMAKE_CURRENT_BINARY_DIR}/${folder}/${_name}.gz)
  add_custom_command(
    OUTPUT ${_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${folder}
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" gzip ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${_gz}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    VERBATIM)
  add_custom_target(${folder}_${_name} ALL DEPENDS ${_gz})
  install(FILES ${_gz} DESTINATION ${destination})
endfunction()

function(arv_install_manual source)
  arv_install_gzipped(${source} man ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
arv_install_gzipped(packaging/changelog doc ${CMAKE_INSTALL_DOCDIR})

install(TARGETS arvtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
arv_install_manual(tools/arvtool/arvtool.1)
install(FILES tools/arvtool/arvtool.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME arvtool)

if(ARV_BUILD_GUI)
  install(TARGETS vantix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES packaging/vantix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  arv_install_manual(packaging/vantix.1)

  # The icon files are the window's own icon, drawn by the program itself at each size the
  # desktop looks for (leak checks off: a sanitizer build runs it here too).
  set(ARV_ICON_SIZES 16 22 24 32 48 64 128 256)
  set(_icons)
  foreach(_size IN LISTS ARV_ICON_SIZES)
    set(_png ${CMAKE_CURRENT_BINARY_DIR}/icons/${_size}x${_size}/vantix.png)
    add_custom_command(
      OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${_size}x${_size}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:vantix>
              --write-icon ${_size} ${_png}
      DEPENDS vantix
      VERBATIM)
    install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
    list(APPEND _icons ${_png})
  endforeach()
  add_custom_target(vantix_icons ALL DEPENDS ${_icons})
endif()
