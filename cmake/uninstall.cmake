# Removes what one install put into its prefix: the files its build tree's
# install_manifest.txt lists, then the directories they were in, each only
# if it is empty.
#
#   cmake -DMANIFEST=build/opt/install_manifest.txt -P cmake/uninstall.cmake
#
# The prefix is the deepest directory every listed file is under (the
# library goes to lib and its headers to include, so it is the prefix
# itself). A directory below the prefix's own first level (include/zarvo,
# lib/cmake/zarvo_orvel, lib/pkgconfig) goes once it is empty. The first
# level (lib, include) and the prefix itself go only with the whole prefix,
# when nothing else is left in it: in a shared prefix (/usr/local, a
# ~/.local that other programs use) those are the system's or the user's,
# made before the install, so they stay, empty or not.
cmake_minimum_required(VERSION 3.25)
if(NOT MANIFEST)
  message(FATAL_ERROR "usage: cmake -DMANIFEST=<build tree>/install_manifest.txt -P cmake/uninstall.cmake")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "${MANIFEST} does not exist: nothing was installed from that build tree")
endif()
file(STRINGS "${MANIFEST}" files)
if(NOT files)
  message(FATAL_ERROR "${MANIFEST} lists no file")
endif()

# The deepest directory that holds every file.
list(GET files 0 prefix)
get_filename_component(prefix "${prefix}" DIRECTORY)
foreach(file IN LISTS files)
  string(FIND "${file}" "${prefix}/" at)
  while(NOT at EQUAL 0 AND NOT prefix MATCHES "^/?$")
    get_filename_component(prefix "${prefix}" DIRECTORY)
    string(FIND "${file}" "${prefix}/" at)
  endwhile()
endforeach()
if(prefix MATCHES "^/?$")
  message(FATAL_ERROR "${MANIFEST} lists files under / itself: no prefix to remove them from")
endif()

# The files, and every directory between them and the prefix.
set(inner "")
set(first_level "")
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  while(NOT dir STREQUAL prefix)
    get_filename_component(parent "${dir}" DIRECTORY)
    if(parent STREQUAL prefix)
      list(APPEND first_level "${dir}")
    else()
      list(APPEND inner "${dir}")
    endif()
    set(dir "${parent}")
  endwhile()
endforeach()
list(REMOVE_DUPLICATES inner)
list(REMOVE_DUPLICATES first_level)

function(remove_if_empty dir)
  if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}")
    file(GLOB children LIST_DIRECTORIES true "${dir}/*")
    if(NOT children)
      message(STATUS "Removing: ${dir}/")
      # Empty, so this removes the directory alone.
      file(REMOVE_RECURSE "${dir}")
    endif()
  endif()
endfunction()

# Deepest first: a directory is empty only once those under it are gone.
list(SORT inner ORDER DESCENDING)
foreach(dir IN LISTS inner)
  remove_if_empty("${dir}")
endforeach()

# The prefix's own layout, only with the prefix.
file(GLOB left LIST_DIRECTORIES true "${prefix}/*")
set(alone TRUE)
foreach(entry IN LISTS left)
  list(FIND first_level "${entry}" ours)
  file(GLOB children LIST_DIRECTORIES true "${entry}/*")
  if(ours LESS 0 OR children OR IS_SYMLINK "${entry}")
    set(alone FALSE)
  endif()
endforeach()
if(alone)
  foreach(dir IN LISTS first_level)
    remove_if_empty("${dir}")
  endforeach()
  remove_if_empty("${prefix}")
endif()
