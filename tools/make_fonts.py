#!/usr/bin/python3
"""Rebuilds resources/fonts/ from the pinned npm font packages.

Saira is copied as shipped. IBM Plex Mono carries the Reserved Font Name "Plex",
so the OFL requires our modified copy to go by another name: "Zelto Mono".
Run with Debian's python3 (fontTools from the fonttools package) and npm on PATH;
`bash tools/install-deps.sh --artwork` installs both.
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

SAIRA = ("@expo-google-fonts/saira", "0.4.2")
PLEX_MONO = ("@expo-google-fonts/ibm-plex-mono", "0.4.1")

SAIRA_FILES = {
    "SairaRegular.ttf": "400Regular/Saira_400Regular.ttf",
    "SairaMedium.ttf": "500Medium/Saira_500Medium.ttf",
    "SairaSemiBold.ttf": "600SemiBold/Saira_600SemiBold.ttf",
    "SairaBold.ttf": "700Bold/Saira_700Bold.ttf",
}

# output file -> (package path, style)
MONO_FILES = {
    "ZeltoMonoRegular.ttf": ("400Regular/IBMPlexMono_400Regular.ttf", "Regular"),
    "ZeltoMonoMedium.ttf": ("500Medium/IBMPlexMono_500Medium.ttf", "Medium"),
}

MONO_FAMILY = "Zelto Mono"
MONO_PS_FAMILY = "ZeltoMono"

FAMILY, SUBFAMILY, UNIQUE_ID, FULL_NAME, VERSION, POSTSCRIPT = 1, 2, 3, 4, 5, 6
TYPO_FAMILY, WWS_FAMILY = 16, 21


def rename_mono(source, target, style):
    # Keep head.modified as shipped so reruns give the same bytes.
    font = TTFont(source, recalcTimestamp=False)
    name = font["name"]
    version = name.getDebugName(VERSION) or "Version 1.0"
    version_number = version.replace("Version ", "").strip()
    postscript = f"{MONO_PS_FAMILY}-{style}"

    # Regular keeps the plain RIBBI family; Medium is a legacy family of its own
    # with the typographic family grouping both, as the original does.
    legacy_family = MONO_FAMILY if style == "Regular" else f"{MONO_FAMILY} {style}"
    replacements = {
        FAMILY: legacy_family,
        FULL_NAME: f"{MONO_FAMILY} {style}",
        POSTSCRIPT: postscript,
        UNIQUE_ID: f"{version_number};HVNA;{postscript}",
        TYPO_FAMILY: MONO_FAMILY,
        WWS_FAMILY: MONO_FAMILY,
    }
    for record in name.names:
        if record.nameID in replacements:
            record.string = replacements[record.nameID]

    for record in name.names:
        if record.nameID in (FAMILY, FULL_NAME, POSTSCRIPT, UNIQUE_ID, TYPO_FAMILY, WWS_FAMILY):
            text = record.toUnicode()
            if "Plex" in text or "IBM" in text:
                sys.exit(f"{target.name}: name {record.nameID} still reads {text!r}")

    font.save(target)


def copy_text(source, target):
    text = source.read_text(encoding="utf-8").replace("\r\n", "\n")
    target.write_text(text, encoding="utf-8")


def main():
    repo = pathlib.Path(__file__).resolve().parent.parent
    out = repo / "resources" / "fonts"
    out.mkdir(parents=True, exist_ok=True)

    with tempfile.TemporaryDirectory(prefix="zelto-fonts-") as tmp:
        packages = [f"{pkg}@{ver}" for pkg, ver in (SAIRA, PLEX_MONO)]
        subprocess.run(
            ["npm", "install", "--prefix", tmp, "--no-save", "--no-package-lock",
             "--ignore-scripts", "--no-audit", "--no-fund", *packages],
            check=True, cwd=tmp)
        modules = pathlib.Path(tmp) / "node_modules"
        saira = modules / SAIRA[0]
        mono = modules / PLEX_MONO[0]

        for target, source in SAIRA_FILES.items():
            shutil.copyfile(saira / source, out / target)
        for target, (source, style) in MONO_FILES.items():
            rename_mono(mono / source, out / target, style)

        copy_text(saira / "LICENSE_FONT", out / "OFL-Saira.txt")
        copy_text(mono / "LICENSE_FONT", out / "OFL-ZeltoMono.txt")

    for path in sorted(out.glob("*.ttf")):
        print(f"{path.name}: {path.stat().st_size} bytes")


if __name__ == "__main__":
    main()
