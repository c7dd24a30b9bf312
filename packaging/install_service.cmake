# Run by cmake --install (and by cpack for the Debian package) with that install's prefix:
# rigpilot.service, naming the program where this install puts it, and its settings file.
# Below the prefix /usr the unit goes where Debian's systemd keeps the units of packages
# (/lib/systemd/system) and the settings to /etc/default; below any other prefix both stay
# under it (PREFIX/lib/systemd/system, which systemd reads as well, and PREFIX/etc/default).
# Nothing is enabled: that is the administrator's choice.
# Given: RIGPILOT_PACKAGING (the source's packaging/) and RIGPILOT_STAGE (a directory of the
# build tree).
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(unit_dir /lib/systemd/system)
  set(defaults_dir /etc/default)
else()
  set(unit_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
  set(defaults_dir "${CMAKE_INSTALL_PREFIX}/etc/default")
endif()
set(RIGPILOT_BINDIR "${CMAKE_INSTALL_PREFIX}/bin")
set(RIGPILOT_DEFAULTS "${defaults_dir}/rigpilot")
configure_file("${RIGPILOT_PACKAGING}/rigpilot.service.in" "${RIGPILOT_STAGE}/rigpilot.service" @ONLY)
file(INSTALL "${RIGPILOT_STAGE}/rigpilot.service" DESTINATION "${unit_dir}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${RIGPILOT_PACKAGING}/rigpilot.default" DESTINATION "${defaults_dir}" RENAME rigpilot
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
