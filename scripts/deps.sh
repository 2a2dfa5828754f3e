# Debian packages the build, the program and the tests need. Sourced by
# scripts/run and scripts/test; installs only what is missing.
POMU_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-multimedia-dev libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev libssl-dev
  libx11-dev libxfixes-dev libfontconfig-dev
  libpq-dev postgresql
  fonts-noto-cjk fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-alsa
  fluid-soundfont-gm
)
# Making the Debian package (CPack's shared-library dependencies) and
# checking it.
POMU_PACKAGE_PACKAGES=(
  dpkg-dev file desktop-file-utils
)
# g++ brings the runtimes of its sanitizers (libasan, libubsan, libtsan).
POMU_TEST_PACKAGES=(
  clang-14 libclang-rt-14-dev clang-format clang-tidy-14 python3
  xvfb xauth x11-utils imagemagick xdotool strace procps
  pulseaudio pulseaudio-utils
)

pomu_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
