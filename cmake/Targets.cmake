include(GoogleTest)

# What all of our own code is compiled with. Multiply-adds are not fused, so that an index has the
# same value on every processor.
add_library(ravenfold_options INTERFACE)
target_compile_options(ravenfold_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual -Werror
    -Wno-missing-field-initializers -ffp-contract=off)
target_include_directories(ravenfold_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

# Sets `result` to the sources in and below the current folder whose relative path does not match `exclude`.
function(ravenfold_sources result exclude)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp *.h)
    if(exclude)
        list(FILTER sources EXCLUDE REGEX "${exclude}")
    endif()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# ravenfold_library(<name> [MOC] [EXCLUDE <regex>] LINK <libraries>...)
# The current folder as the static library ravenfold_<name>. MOC is for folders that declare signals.
function(ravenfold_library name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "MOC" "EXCLUDE" "LINK")
    ravenfold_sources(sources "${ARG_EXCLUDE}")
    add_library(ravenfold_${name} STATIC ${sources})
    set_target_properties(ravenfold_${name} PROPERTIES AUTOMOC ${ARG_MOC})
    target_link_libraries(ravenfold_${name} PUBLIC ravenfold_options ${ARG_LINK})
endfunction()

# ravenfold_tests(<label> [EXCLUDE <regex>] [TIMEOUT <seconds>] LINK <libraries>...)
# The current folder as the test program <label>_tests. It links only the library under test and what
# that library links, so a call into a higher row of the layout does not build.
function(ravenfold_tests label)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "EXCLUDE;TIMEOUT" "LINK")
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    ravenfold_sources(sources "${ARG_EXCLUDE}")
    add_executable(${label}_tests ${sources})
    target_link_libraries(${label}_tests PRIVATE ravenfold_test_main ${ARG_LINK})
    gtest_discover_tests(${label}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${label} TIMEOUT ${ARG_TIMEOUT})
endfunction()
