#!/usr/bin/env python3
"""Prints the folder of the PLC type that VarnSoft starts on, so that the simulator plays it.

Usage: plc-type-folder.py CONFIG KVEL_FOLDER

CONFIG is the configuration file VarnSoft reads (Kvel.xml, UTF-16); KVEL_FOLDER the folder of the
installed PLC types. VarnSoft takes the type that the configuration names; when none of that name
is installed (or the file cannot be read), the first type folder in name order.
"""
import os
import re
import sys


def configured_name(config):
    try:
        with open(config, encoding="utf-16") as f:
            return re.search(r'PlcName="([^"]*)"', f.read()).group(1)
    except (OSError, UnicodeError, AttributeError):
        return ""


def type_name(folder):
    try:
        with open(os.path.join(folder, "PlcType_en_US.xml"), encoding="utf-8") as f:
            found = re.search(r'<PlcType\s[^>]*?\bName="([^"]*)"', f.read())
        return found.group(1) if found else None
    except OSError:
        return None


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    config, kvel = argv[1], argv[2]
    folders = sorted(os.path.join(kvel, f) for f in os.listdir(kvel)
                     if not f.startswith(".") and os.path.isdir(os.path.join(kvel, f)))
    if not folders:
        sys.stderr.write("%s holds no PLC type\n" % kvel)
        return 1
    name = configured_name(config)
    print(next((f for f in folders if type_name(f) == name), folders[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
