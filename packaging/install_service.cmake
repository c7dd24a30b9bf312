# Run by cmake --install (and by cpack for the Debian package) with that install's prefix:
# rigpilot.service, naming the program where this install puts it, and its settings file.
# Below the prefix /usr the unit goes where Debian's systemd keeps the units of packages
# (/lib/systemd/system) and the settings to /etc/default; below any other prefix both stay
# under it (PREFIX/lib/systemd/system, which systemd reads as well, and PREFIX/etc/default).
# Nothing is enabled: that is the administrator's choice.
# Given: RIGPILOT_PACKAGING (the source's packaging/) and RIGPILOT_STAGE (a directory of the
# build tree). Each install writes the unit in a directory of its own below RIGPILOT_STAGE and
# removes it afterwards: installs of one build tree may run at the same time (the tests install
# into two places at once, cpack a third), and one shared file would be written by all of them.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(unit_dir /lib/systemd/system)
  set(defaults_dir /etc/default)
else()
  set(unit_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
  set(defaults_dir "${CMAKE_INSTALL_PREFIX}/etc/default")
endif()
set(RIGPILOT_BINDIR "${CMAKE_INSTALL_PREFIX}/bin")
set(RIGPILOT_DEFAULTS "${defaults_dir}/rigpilot")
string(RANDOM LENGTH 16 stage_tag)
set(stage "${RIGPILOT_STAGE}/${stage_tag}")
configure_file("${RIGPILOT_PACKAGING}/rigpilot.service.in" "${stage}/rigpilot.service" @ONLY)
file(INSTALL "${stage}/rigpilot.service" DESTINATION "${unit_dir}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE_RECURSE "${stage}")
file(INSTALL "${RIGPILOT_PACKAGING}/rigpilot.default" DESTINATION "${defaults_dir}" RENAME rigpilot
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
