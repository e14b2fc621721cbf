# Empty dependencies file for lorvane_ui.
# This may be replaced when dependencies are built.
