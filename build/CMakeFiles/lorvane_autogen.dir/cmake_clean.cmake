file(REMOVE_RECURSE
  "CMakeFiles/lorvane_autogen"
  "lorvane_autogen/mocs_compilation.cpp"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/lorvane_autogen.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
