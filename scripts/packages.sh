# Sourced by the other scripts.

# need_packages PACKAGE...: installs those of the Debian packages that the machine lacks. Ends the
# script with status 1 when some lack and it can get no root to install them.
need_packages() {
  # Elsewhere than on Debian and its relatives the tools are the user's to provide.
  command -v dpkg-query >/dev/null || return 0

  local package missing=() as_root=()
  for package; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "scripts/${0##*/}: the packages ${missing[*]} are missing, and installing them" \
        "needs root: run again as root, or install sudo" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  echo "Installing ${missing[*]}" >&2
  "${as_root[@]}" apt-get update -qq >&2
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# packages_changed_since FILE: whether Debian packages have been installed or removed since FILE
# was last touched, or FILE is missing.
packages_changed_since() {
  local database=/var/lib/dpkg/status
  [[ -f $database && $database -nt $1 ]]
}
