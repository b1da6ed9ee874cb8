#!/usr/bin/python3
"""Stand-ins for the file manager's and the portal's D-Bus services on a test bus.

Usage: fake_desktop_services.py LOG [file-manager] [portal]
Owns org.freedesktop.FileManager1 and/or org.freedesktop.portal.Desktop as
asked. ShowItems writes "ShowItems <uri> ..." to LOG; OpenDirectory writes
"OpenDirectory <path of the descriptor>" and answers with a request handle, as
the real portal does. Prints "ready" once every name is owned.
"""
import os
import sys

from gi.repository import Gio, GLib

FILE_MANAGER = """
<node><interface name="org.freedesktop.FileManager1">
  <method name="ShowItems">
    <arg type="as" name="uris" direction="in"/><arg type="s" name="startup_id" direction="in"/>
  </method>
</interface></node>
"""
PORTAL = """
<node><interface name="org.freedesktop.portal.OpenURI">
  <method name="OpenDirectory">
    <arg type="s" name="parent_window" direction="in"/><arg type="h" name="fd" direction="in"/>
    <arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/>
  </method>
</interface></node>
"""

log_path = sys.argv[1]
wanted = set(sys.argv[2:])
pending = set()


def log(line):
    with open(log_path, "a") as out:
        out.write(line + "\n")


def on_file_manager(conn, sender, path, interface, method, params, invocation):
    uris, _startup = params.unpack()
    log("ShowItems " + " ".join(uris))
    invocation.return_value(None)


def on_portal(conn, sender, path, interface, method, params, invocation):
    message = invocation.get_message()
    fds = message.get_unix_fd_list()
    index = params.get_child_value(1).get_handle()
    fd = fds.get(index)
    log("OpenDirectory " + os.readlink("/proc/self/fd/%d" % fd))
    os.close(fd)
    invocation.return_value(GLib.Variant("(o)", ("/org/freedesktop/portal/desktop/request/1_1/t",)))


def register(conn, xml, object_path, handler):
    info = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]
    conn.register_object(object_path, info, handler, None, None)


def on_bus(conn, name):
    if name == "org.freedesktop.FileManager1":
        register(conn, FILE_MANAGER, "/org/freedesktop/FileManager1", on_file_manager)
    else:
        register(conn, PORTAL, "/org/freedesktop/portal/desktop", on_portal)


def on_name(conn, name):
    pending.discard(name)
    if not pending:
        print("ready", flush=True)


names = []
if "file-manager" in wanted:
    names.append("org.freedesktop.FileManager1")
if "portal" in wanted:
    names.append("org.freedesktop.portal.Desktop")
pending.update(names)
for name in names:
    Gio.bus_own_name(Gio.BusType.SESSION, name, Gio.BusNameOwnerFlags.NONE, on_bus, on_name, None)
if not names:
    print("ready", flush=True)
GLib.MainLoop().run()
