CMakeFiles/lorvane_ui.dir/lorvane_ui_autogen/3YJK5W5UP7/qrc_resources.cpp.o: \
 /work/main/build/lorvane_ui_autogen/3YJK5W5UP7/qrc_resources.cpp \
 /usr/include/stdc-predef.h
