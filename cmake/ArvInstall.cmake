# What `make install` and the Debian package put on the machine: the two programs, the desktop
# entry with the program's icon in the hicolor theme, arvtool's manual page and bash completion,
# and the licence and changelog under share/doc/vantix.

# Debian's manual pages are compressed, without a time stamp so that rebuilds are identical.
function(arv_install_gzipped source folder destination)
  get_filename_component(_name ${source} NAME)
  get_filename_component(_source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(_gz ${CMAKE_CURRENT_BINARY_DIR}/${folder}/${_name}.gz)
  add_custom_command(
    OUTPUT ${_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${folder}
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" gzip ${_source} ${_gz}
    DEPENDS ${_source}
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

# arvtool's manual page (the prose of its template with each command's options) and its bash
# completion come from the commands' option tables (leak checks off: a sanitizer build runs the
# generator here too).
set(ARV_TOOL_MANUAL ${CMAKE_CURRENT_BINARY_DIR}/tools/arvtool/arvtool.1)
set(_completion ${CMAKE_CURRENT_BINARY_DIR}/tools/arvtool/arvtool.bash-completion)
add_custom_command(
  OUTPUT ${ARV_TOOL_MANUAL} ${_completion}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:arvtool_docs>
          manual ${CMAKE_CURRENT_SOURCE_DIR}/tools/arvtool/arvtool.1.in ${ARV_TOOL_MANUAL}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:arvtool_docs>
          completion ${_completion}
  DEPENDS arvtool_docs ${CMAKE_CURRENT_SOURCE_DIR}/tools/arvtool/arvtool.1.in
  VERBATIM)
add_custom_target(arvtool_docs_files ALL DEPENDS ${ARV_TOOL_MANUAL} ${_completion})
arv_install_manual(${ARV_TOOL_MANUAL})
install(FILES ${_completion}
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
