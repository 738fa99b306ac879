# freight_build_paths(<target> <name> <value> [<name> <value> ...]) defines, for the target,
# `const char build_paths::<name>[]` holding each value (generator expressions allowed).
# Absolute paths differ between clones; kept in a small file of their own, they keep no
# larger file out of the compiler cache.
function(freight_build_paths target)
  set(text "namespace build_paths {\n")
  set(values ${ARGN})
  while(values)
    list(POP_FRONT values name value)
    string(APPEND text "extern const char ${name}[];\nconst char ${name}[] = \"${value}\";\n")
  endwhile()
  string(APPEND text "}\n")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_build_paths.cpp)
  file(GENERATE OUTPUT ${file} CONTENT "${text}")
  target_sources(${target} PRIVATE ${file})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake)
endfunction()
