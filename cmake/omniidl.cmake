# omniidl_cxx(<target> <idl file> [INCLUDE <dir>...]): compiles an IDL file into omniORB
# C++ stubs and skeletons and makes a static library <target> of them, with the
# generated header directory on its public include path. With INCLUDE, the IDL files
# it includes are searched there and compiled into the same library (omniidl -Wbinline).
function(omniidl_cxx target idl)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "INCLUDE")
  get_filename_component(idl_abs ${idl} ABSOLUTE)
  get_filename_component(base ${idl} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_idl)
  set(flags "")
  foreach(dir IN LISTS arg_INCLUDE)
    list(APPEND flags -I${dir})
  endforeach()
  if(arg_INCLUDE)
    list(APPEND flags -Wbinline)
  endif()
  file(MAKE_DIRECTORY ${out})
  add_custom_command(
    OUTPUT ${out}/${base}SK.cc ${out}/${base}.hh ${out}/${base}DynSK.cc
    COMMAND ${OMNIIDL} -bcxx -Wba -Wbh=.hh -Wbs=SK.cc -Wbd=DynSK.cc ${flags} -C${out} ${idl_abs}
    DEPENDS ${idl_abs}
    COMMENT "omniidl ${idl}")
  add_library(${target} STATIC ${out}/${base}SK.cc ${out}/${base}DynSK.cc)
  target_include_directories(${target} PUBLIC ${out})
  target_link_libraries(${target} PUBLIC PkgConfig::OMNIORB)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -w)
endfunction()
