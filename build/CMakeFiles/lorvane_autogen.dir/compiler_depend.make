# Empty custom commands generated dependencies file for lorvane_autogen.
# This may be replaced when dependencies are built.
