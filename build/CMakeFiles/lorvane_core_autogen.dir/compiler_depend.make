# Empty custom commands generated dependencies file for lorvane_core_autogen.
# This may be replaced when dependencies are built.
