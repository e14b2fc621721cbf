CMakeFiles/lorvane.dir/lorvane_autogen/mocs_compilation.cpp.o: \
 /work/main/build/lorvane_autogen/mocs_compilation.cpp \
 /usr/include/stdc-predef.h
