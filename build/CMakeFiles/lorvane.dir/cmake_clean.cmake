file(REMOVE_RECURSE
  "CMakeFiles/lorvane_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/lorvane_autogen.dir/ParseCache.txt"
  "lorvane_autogen"
  "CMakeFiles/lorvane.dir/lorvane_autogen/mocs_compilation.cpp.o"
  "CMakeFiles/lorvane.dir/lorvane_autogen/mocs_compilation.cpp.o.d"
  "CMakeFiles/lorvane.dir/src/app/main.cpp.o"
  "CMakeFiles/lorvane.dir/src/app/main.cpp.o.d"
  "lorvane"
  "lorvane.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/lorvane.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
