file(REMOVE_RECURSE
  "CMakeFiles/lorvane_ui_autogen"
  "lorvane_ui_autogen/mocs_compilation.cpp"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/lorvane_ui_autogen.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
