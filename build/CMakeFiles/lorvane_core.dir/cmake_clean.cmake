file(REMOVE_RECURSE
  "CMakeFiles/lorvane_core_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/lorvane_core_autogen.dir/ParseCache.txt"
  "lorvane_core_autogen"
  "CMakeFiles/lorvane_core.dir/lorvane_core_autogen/mocs_compilation.cpp.o"
  "CMakeFiles/lorvane_core.dir/lorvane_core_autogen/mocs_compilation.cpp.o.d"
  "CMakeFiles/lorvane_core.dir/src/store/CatalogueConnection.cpp.o"
  "CMakeFiles/lorvane_core.dir/src/store/CatalogueConnection.cpp.o.d"
  "CMakeFiles/lorvane_core.dir/src/store/Recordset.cpp.o"
  "CMakeFiles/lorvane_core.dir/src/store/Recordset.cpp.o.d"
  "CMakeFiles/lorvane_core.dir/src/store/Schema.cpp.o"
  "CMakeFiles/lorvane_core.dir/src/store/Schema.cpp.o.d"
  "CMakeFiles/lorvane_core.dir/src/store/SqlLiteral.cpp.o"
  "CMakeFiles/lorvane_core.dir/src/store/SqlLiteral.cpp.o.d"
  "CMakeFiles/lorvane_core.dir/src/store/TextCollation.cpp.o"
  "CMakeFiles/lorvane_core.dir/src/store/TextCollation.cpp.o.d"
  "CMakeFiles/lorvane_core.dir/src/tree/ClassificationFilter.cpp.o"
  "CMakeFiles/lorvane_core.dir/src/tree/ClassificationFilter.cpp.o.d"
  "liblorvane_core.a"
  "liblorvane_core.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/lorvane_core.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
