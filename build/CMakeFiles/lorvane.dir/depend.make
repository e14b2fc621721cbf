# Empty dependencies file for lorvane.
# This may be replaced when dependencies are built.
