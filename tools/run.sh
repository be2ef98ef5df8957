#!/usr/bin/env bash
# Sets everything up, builds, installs Zelto.vst3 for the current user and starts the standalone.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/build.sh"

artefacts="$root/build/plugin/Zelto_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Zelto.vst3"
cp -R "$artefacts/VST3/Zelto.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Zelto.vst3"

# The about page points at the notices under the system's applications folder (/usr on Linux).
notices_dir=/usr/Halvorin/Zelto
if mkdir -p "$notices_dir" 2>/dev/null && cp "$root/THIRD-PARTY-NOTICES.md" "$notices_dir/" 2>/dev/null; then
  echo "Installed $notices_dir/THIRD-PARTY-NOTICES.md"
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo mkdir -p "$notices_dir" && sudo cp "$root/THIRD-PARTY-NOTICES.md" "$notices_dir/"
  echo "Installed $notices_dir/THIRD-PARTY-NOTICES.md"
else
  echo "Could not write $notices_dir (needs root); the notices stay in $root/THIRD-PARTY-NOTICES.md"
fi

exec "$artefacts/Standalone/Zelto"
