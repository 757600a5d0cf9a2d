# Sourced by the other scripts: makes sure the Debian packages given as
# arguments are installed. As root it installs the missing ones; as any
# other user it prints the exact command to run and stops.
ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return 0
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  else
    echo "These Debian packages are missing. Install them as root, then run this again:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

BUILD_PACKAGES=(cmake g++ make)
TEST_PACKAGES=(cmake g++ make pkg-config libgtest-dev libgmock-dev libvterm-dev clang libclang-rt-14-dev clang-format groff-base
  g++-mingw-w64-x86-64-posix googletest wine wine64 zip fuse3 libfuse3-dev ncurses-term tmux screen
  xvfb xterm rxvt-unicode stterm x11-utils xdotool imagemagick unzip lintian
  g++-aarch64-linux-gnu qemu-user)
# The release (scripts/release.sh): both platforms' builds and the archives
# (the Windows tool chain file asks for Wine, which runs the tests).
RELEASE_PACKAGES=(cmake g++ make git zip g++-mingw-w64-x86-64-posix wine wine64 g++-aarch64-linux-gnu)
