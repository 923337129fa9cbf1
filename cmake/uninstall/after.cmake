# Runs last in `cmake --install`: writes the uninstaller beside the program.
# It lists every file installed into this prefix and the folders the installs
# made; a later install into the same prefix (another build, --strip, a
# changed option) keeps the lists of the one before and adds its own, so the
# uninstaller removes what any of them left. Set before: tk_uninstaller_folder
# (where it goes, relative to the prefix), tk_uninstaller_template,
# tk_uninstaller_work (a file in the build tree to write it to first) and
# tk_build_files (what else the install writes into the build tree).
# The install script runs under no policy version of its own.
cmake_policy(VERSION 3.25)
set(tk_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(tk_uninstaller "${tk_uninstaller_folder}/uninstall")

set(tk_files "${tk_uninstaller}")
# The manifest names the files where they will be, without DESTDIR.
string(LENGTH "${CMAKE_INSTALL_PREFIX}/" tk_prefix_length)
foreach(tk_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  string(FIND "${tk_file}" "${CMAKE_INSTALL_PREFIX}/" tk_at)
  if(tk_at EQUAL 0)
    string(SUBSTRING "${tk_file}" ${tk_prefix_length} -1 tk_file)
    # A folder the uninstaller does not know of would be left behind.
    get_filename_component(tk_folder "${tk_file}" DIRECTORY)
    if(NOT tk_folder IN_LIST tk_checked_folders)
      message(FATAL_ERROR "The install writes into ${tk_folder}, which cmake/Install.cmake does not "
                          "list in TK_INSTALL_FOLDERS: its uninstaller would leave the folder behind.")
    endif()
  endif()
  # Else installed outside the prefix (an absolute destination): kept as it
  # is, where it will be on the system.
  list(APPEND tk_files "${tk_file}")
endforeach()

set(tk_folders ${tk_made_folders})
if(EXISTS "${tk_root}/${tk_uninstaller}")
  file(STRINGS "${tk_root}/${tk_uninstaller}" tk_lines)
  set(tk_section "")
  foreach(tk_line IN LISTS tk_lines)
    if(tk_line STREQUAL "FILES" OR tk_line STREQUAL "FOLDERS")
      set(tk_section "")
    elseif(tk_section STREQUAL "files")
      list(APPEND tk_files "${tk_line}")
    elseif(tk_section STREQUAL "folders")
      list(APPEND tk_folders "${tk_line}")
    elseif(tk_line MATCHES "<<'FILES'$")
      set(tk_section "files")
    elseif(tk_line MATCHES "<<'FOLDERS'$")
      set(tk_section "folders")
    endif()
  endforeach()
endif()
list(REMOVE_DUPLICATES tk_files)
list(SORT tk_files)
list(REMOVE_DUPLICATES tk_folders)
# A folder's path is a beginning of its subfolders' paths: in descending
# order every folder comes after its subfolders, and the prefix (".") last.
list(SORT tk_folders ORDER DESCENDING)

file(RELATIVE_PATH TK_PREFIX_FROM_HERE "/${tk_uninstaller_folder}" "/")
list(JOIN tk_files "\n" TK_UNINSTALL_FILES)
list(JOIN tk_folders "\n" TK_UNINSTALL_FOLDERS)
configure_file("${tk_uninstaller_template}" "${tk_uninstaller_work}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${tk_uninstaller_folder}" TYPE PROGRAM FILES "${tk_uninstaller_work}")

# Under sudo, what the install writes into the build tree stays the user's,
# so that the user's next build or install can write it again. CMake writes
# its manifest after this script, into the file made here, which keeps its
# owner.
if(DEFINED ENV{SUDO_UID} AND DEFINED ENV{SUDO_GID})
  if(CMAKE_INSTALL_COMPONENT)
    set(tk_manifest "${tk_build_dir}/install_manifest_${CMAKE_INSTALL_COMPONENT}.txt")
  else()
    set(tk_manifest "${tk_build_dir}/install_manifest.txt")
  endif()
  file(TOUCH "${tk_manifest}")
  execute_process(COMMAND chown "$ENV{SUDO_UID}:$ENV{SUDO_GID}" "${tk_manifest}" "${tk_uninstaller_work}"
                          ${tk_build_files})
endif()
