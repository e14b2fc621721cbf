# Empty dependencies file for lorvane_core.
# This may be replaced when dependencies are built.
