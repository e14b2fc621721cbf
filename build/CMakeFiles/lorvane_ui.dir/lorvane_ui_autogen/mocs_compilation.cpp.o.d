CMakeFiles/lorvane_ui.dir/lorvane_ui_autogen/mocs_compilation.cpp.o: \
 /work/main/build/lorvane_ui_autogen/mocs_compilation.cpp \
 /usr/include/stdc-predef.h
