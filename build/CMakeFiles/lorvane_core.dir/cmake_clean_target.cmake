file(REMOVE_RECURSE
  "liblorvane_core.a"
)
