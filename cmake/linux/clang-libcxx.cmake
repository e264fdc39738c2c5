# clang++ with LLVM's own C++ library (libc++ and libc++abi) instead of
# libstdc++. Debian installs one libc++ at a time: every libc++-N-dev
# conflicts with every other, and clang-N looks for the headers of its own N
# only (/usr/lib/llvm-N/include/c++/v1). So the compiler is the clang++-N
# whose libc++ is installed, the newest where there are several: clang-16
# with libc++-16 on Debian 12, clang-19 with libc++-19 on Debian 13.
# A compiler given on the command line (-DCMAKE_CXX_COMPILER=...) is kept.
if(NOT CMAKE_CXX_COMPILER)
  file(GLOB zarvo_libcxx_dirs LIST_DIRECTORIES true
    /usr/lib/llvm-*/include/c++/v1)
  set(zarvo_libcxx_versions "")
  foreach(dir IN LISTS zarvo_libcxx_dirs)
    if(EXISTS "${dir}/format" AND dir MATCHES "/llvm-([0-9]+)/")
      list(APPEND zarvo_libcxx_versions ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(SORT zarvo_libcxx_versions COMPARE NATURAL ORDER DESCENDING)
  foreach(version IN LISTS zarvo_libcxx_versions)
    find_program(zarvo_libcxx_clang NAMES clang++-${version} clang++
      PATHS /usr/lib/llvm-${version}/bin NO_DEFAULT_PATH)
    if(zarvo_libcxx_clang)
      set(CMAKE_CXX_COMPILER ${zarvo_libcxx_clang})
      break()
    endif()
  endforeach()
  if(NOT CMAKE_CXX_COMPILER)
    message(FATAL_ERROR "no clang++ with its libc++ found: install "
      "clang-N, libc++-N-dev and libc++abi-N-dev of one version N "
      "(16 on Debian 12)")
  endif()
endif()
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")

# Run as a script (cmake -P), it prints the compiler it picked, for the
# header check.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${CMAKE_CXX_COMPILER}")
endif()
