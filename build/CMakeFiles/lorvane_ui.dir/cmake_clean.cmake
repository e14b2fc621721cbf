file(REMOVE_RECURSE
  "CMakeFiles/lorvane_ui_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/lorvane_ui_autogen.dir/ParseCache.txt"
  "lorvane_ui_autogen"
  "CMakeFiles/lorvane_ui.dir/lorvane_ui_autogen/mocs_compilation.cpp.o"
  "CMakeFiles/lorvane_ui.dir/lorvane_ui_autogen/mocs_compilation.cpp.o.d"
  "liblorvane_ui.a"
  "liblorvane_ui.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/lorvane_ui.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
