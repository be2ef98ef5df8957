#!/usr/bin/python3
"""Reads a built Windows module's PE tables with MinGW's objdump, as a Windows host's loader
would see them: the named exports must be there, and every imported DLL must be part of
Windows itself, so that nothing of the compiler's runtime or of zlib has to ship beside it.
It also reads the version resource that Explorer and hosts show.
Usage: windows_module_test.py OBJDUMP FILE [EXPORT...]"""

import re
import subprocess
import sys

# Windows' own DLLs that JUCE and the MinGW C runtime (msvcrt) may reach.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "dwmapi.dll", "gdi32.dll",
    "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll",
    "rpcrt4.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
    "version.dll", "winhttp.dll", "wininet.dll", "winmm.dll", "ws2_32.dll", "wsock32.dll",
    "dxgi.dll", "d3d11.dll", "d2d1.dll", "dwrite.dll", "dsound.dll", "uxtheme.dll",
}


def pe_tables(objdump, path):
    text = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout
    imports = [m.lower() for m in re.findall(r"^\s*DLL Name: (\S+)", text, re.M)]
    exports = []
    in_names = False
    for line in text.splitlines():
        if "[Ordinal/Name Pointer] Table" in line:
            in_names = True
            continue
        if in_names:
            m = re.match(r"\s*\[\s*\d+\]\s+(\S+)", line)
            if not m:
                break
            exports.append(m.group(1))
    return exports, imports


VERSION_STRINGS = {"CompanyName": "Halvorin", "ProductName": "Zelto", "FileVersion": "1.0.0"}


def version_resource_faults(path):
    data = open(path, "rb").read()
    faults = []
    for key, value in VERSION_STRINGS.items():
        # VERSIONINFO strings are UTF-16: the key, its terminator, padding to 32 bits, the value.
        found = re.search(re.escape(key.encode("utf-16-le")) + rb"(?:\0\0)+" + re.escape(value.encode("utf-16-le")), data)
        if not found:
            faults.append("version resource lacks %s \"%s\"" % (key, value))
    return faults


def main():
    objdump, path, wanted = sys.argv[1], sys.argv[2], sys.argv[3:]
    exports, imports = pe_tables(objdump, path)
    failures = []
    if wanted and sorted(exports) != sorted(wanted):
        failures.append("exports %s, expected exactly %s" % (sorted(exports), sorted(wanted)))
    if not imports:
        failures.append("no import table found")
    foreign = sorted(set(imports) - SYSTEM_DLLS)
    if foreign:
        failures.append("imports DLLs that are not part of Windows: %s" % foreign)
    failures += version_resource_faults(path)
    print("%s\n  exports: %s\n  imports: %s" % (path, ", ".join(exports) or "-", ", ".join(imports)))
    if failures:
        print("FAILED: " + "; ".join(failures))
        sys.exit(1)


if __name__ == "__main__":
    main()
