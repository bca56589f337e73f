#!/usr/bin/env bash
# Installs the Debian packages the game needs (only those missing), then configures and builds
# the given presets (default: the optimised build; any other also brings the checking tools).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config libsqlite3-dev nlohmann-json3-dev libcli11-dev
          libgtest-dev libgmock-dev libbenchmark-dev sqlite3
          libsdl2-dev libimgui-dev libstb-dev fonts-dejavu-core xvfb xauth
          libgl-dev libegl-dev libgl1-mesa-dri libglm-dev)
presets=("$@")
((${#presets[@]})) || presets=(default)
# The checks beyond the default build: clang with its sanitizer runtime, the formatter, the linter.
if [[ " ${presets[*]} " != " default " ]]; then
  packages+=(clang libclang-rt-14-dev clang-format clang-tidy git)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
# Dear ImGui's OpenGL 3 renderer is built from the source libimgui-dev puts under /usr/share/doc;
# a system that leaves documentation out of its packages (a container image's dpkg path-exclude)
# gets the package again with that folder let in.
imgui_docs=/usr/share/doc/libimgui-dev
if [[ ! -f $imgui_docs/examples/backends/imgui_impl_opengl3.cpp ]]; then
  echo "Installing libimgui-dev again with its examples (the OpenGL 3 renderer's source)"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --reinstall \
    -o "Dpkg::Options::=--path-include=$imgui_docs/*" libimgui-dev
fi

jobs=$(nproc)
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
