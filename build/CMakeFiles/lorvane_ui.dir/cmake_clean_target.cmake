file(REMOVE_RECURSE
  "liblorvane_ui.a"
)
