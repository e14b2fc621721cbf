file(REMOVE_RECURSE
  "CMakeFiles/lorvane_core_autogen"
  "lorvane_core_autogen/mocs_compilation.cpp"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/lorvane_core_autogen.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
