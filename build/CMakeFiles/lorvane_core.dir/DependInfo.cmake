
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/build/lorvane_core_autogen/mocs_compilation.cpp" "CMakeFiles/lorvane_core.dir/lorvane_core_autogen/mocs_compilation.cpp.o" "gcc" "CMakeFiles/lorvane_core.dir/lorvane_core_autogen/mocs_compilation.cpp.o.d"
  "/work/main/src/store/CatalogueConnection.cpp" "CMakeFiles/lorvane_core.dir/src/store/CatalogueConnection.cpp.o" "gcc" "CMakeFiles/lorvane_core.dir/src/store/CatalogueConnection.cpp.o.d"
  "/work/main/src/store/Recordset.cpp" "CMakeFiles/lorvane_core.dir/src/store/Recordset.cpp.o" "gcc" "CMakeFiles/lorvane_core.dir/src/store/Recordset.cpp.o.d"
  "/work/main/src/store/Schema.cpp" "CMakeFiles/lorvane_core.dir/src/store/Schema.cpp.o" "gcc" "CMakeFiles/lorvane_core.dir/src/store/Schema.cpp.o.d"
  "/work/main/src/store/SqlLiteral.cpp" "CMakeFiles/lorvane_core.dir/src/store/SqlLiteral.cpp.o" "gcc" "CMakeFiles/lorvane_core.dir/src/store/SqlLiteral.cpp.o.d"
  "/work/main/src/store/TextCollation.cpp" "CMakeFiles/lorvane_core.dir/src/store/TextCollation.cpp.o" "gcc" "CMakeFiles/lorvane_core.dir/src/store/TextCollation.cpp.o.d"
  "/work/main/src/tree/ClassificationFilter.cpp" "CMakeFiles/lorvane_core.dir/src/tree/ClassificationFilter.cpp.o" "gcc" "CMakeFiles/lorvane_core.dir/src/tree/ClassificationFilter.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
