# Shared helpers for scripts/test and scripts/play.  Source it; do not run it.
# shellcheck shell=bash

SR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export SR_ROOT

# Debian packages, by what needs them.
#  build:   the native (desktop and headless) build, tests and benchmarks included,
#           since the release preset also builds the test and benchmark programs
#  web:     the browser build (npm: its build tools, zlib: the icon baker)
#  browser: the browser tests (Chromium under a virtual display, npm)
#  tests:   what the unit tests need besides the build: the locale sources, from
#           which a locale with a decimal comma is compiled (sr_comma_locale)
SR_PACKAGES_BUILD=(g++ clang libclang-rt-dev python3 cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev
  libglfw3-dev libgles-dev libopenal-dev libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core)
SR_PACKAGES_TESTS=(locales clang-format)
SR_PACKAGES_WEB=(emscripten nodejs npm zlib1g-dev)
SR_PACKAGES_BROWSER=(xvfb chromium nodejs npm)

sr_section() {
  printf '\n==> %s\n' "$*"
}

sr_note() {
  printf '    %s\n' "$*"
}

sr_die() {
  printf 'error: %s\n' "$*" >&2
  exit 1
}

# Whether one package is present.  node and npm count as present when their
# commands are on PATH: a machine may have Node.js from another source than
# Debian's package, and Debian's npm must not be put on top of that.
sr_package_present() {
  local pkg="$1"
  case "$pkg" in
    nodejs) command -v node >/dev/null 2>&1 && return 0 ;;
    npm) command -v npm >/dev/null 2>&1 && return 0 ;;
  esac
  [[ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)" == installed ]]
}

# sr_ensure_packages PKG...: installs those that are missing, with apt-get
# (through sudo when not root).  Installs and updates nothing when all are there.
sr_ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! sr_package_present "$pkg"; then
      case " ${missing[*]} " in *" $pkg "*) ;; *) missing+=("$pkg") ;; esac
    fi
  done
  if ((${#missing[@]} == 0)); then
    sr_note "all needed packages are installed"
    return 0
  fi
  command -v apt-get >/dev/null 2>&1 ||
    sr_die "missing packages (${missing[*]}) and no apt-get to install them"
  local sudo=()
  if [[ "$(id -u)" != 0 ]]; then
    command -v sudo >/dev/null 2>&1 ||
      sr_die "missing packages (${missing[*]}); install them as root: apt-get install ${missing[*]}"
    sudo=(sudo)
  fi
  sr_note "installing: ${missing[*]}"
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update -q
  "${apt[@]}" install -y -q "${missing[@]}"
}

# Environment for Debian's em++: its JavaScript optimizer finds its node
# modules only through NODE_PATH.  Debian ships emscripten's system libraries
# prebuilt in a read-only, frozen cache, so nothing is built there; only when an
# emscripten without such a cache cannot write its cache directory, the cache
# goes to the user's own cache folder (the first build there builds emscripten's
# system libraries: about 40 s on 15 cores, a few minutes on 2).
sr_emscripten_env() {
  case ":${NODE_PATH:-}:" in
    *:/usr/share/nodejs:*) ;;
    *) export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" ;;
  esac
  if [[ -z "${EM_CACHE:-}" ]] && command -v em-config >/dev/null 2>&1; then
    local frozen cache
    frozen="$(em-config FROZEN_CACHE 2>/dev/null || true)"
    cache="$(em-config CACHE 2>/dev/null || true)"
    if [[ "$frozen" != True && -n "$cache" ]]; then
      if ! { [[ -d "$cache" && -w "$cache" ]] || { [[ ! -e "$cache" ]] && mkdir -p "$cache" 2>/dev/null; }; }; then
        export EM_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/stockroom/emscripten"
        mkdir -p "$EM_CACHE"
        sr_note "emscripten cache: $EM_CACHE (first build fills it)"
      fi
    fi
  fi
}

# sr_web_tools: the web page's build tools (cmake/web/package.json: the
# closure compiler and terser), installed by `npm ci` from the committed lock
# whenever the lock differs from the one installed; configure the web build
# after it (the build looks for them at configure time).
sr_web_tools() {
  local dir="$SR_ROOT/cmake/web"
  if cmp -s "$dir/package-lock.json" "$dir/node_modules/.stockroom-lock" 2>/dev/null; then
    sr_note "web build tools: installed"
    return 0
  fi
  command -v npm >/dev/null 2>&1 || sr_die "no npm to install the web build tools (package npm)"
  sr_note "web build tools: npm ci in cmake/web"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) || sr_die "npm ci in $dir failed"
  cp "$dir/package-lock.json" "$dir/node_modules/.stockroom-lock"
}

# sr_comma_locale: makes a locale whose decimal separator is a comma available
# to the programs started after it (the wallet label follows the device's
# separator, and a test checks it under such a locale).  Uses an installed
# de_DE.UTF-8 when there is one; otherwise compiles it with localedef from the
# locales package into the user's cache folder and points LOCPATH there, so
# nothing outside that folder changes and no root is needed.
sr_comma_locale() {
  if locale -a 2>/dev/null | grep -Eqi '^de_DE\.utf-?8$'; then
    sr_note "comma locale: de_DE.UTF-8 (installed)"
    return 0
  fi
  local dir="${XDG_CACHE_HOME:-$HOME/.cache}/stockroom/locale"
  if [[ ! -f "$dir/de_DE.UTF-8/LC_NUMERIC" ]]; then
    command -v localedef >/dev/null 2>&1 || sr_die "no localedef to compile the comma locale (package libc-bin)"
    [[ -f /usr/share/i18n/locales/de_DE ]] ||
      sr_die "no locale sources to compile the comma locale from (package locales)"
    mkdir -p "$dir"
    # localedef answers 1 for warnings about the sources; the test below decides.
    localedef -i de_DE -f UTF-8 "$dir/de_DE.UTF-8" >/dev/null 2>&1 || true
  fi
  [[ -f "$dir/de_DE.UTF-8/LC_NUMERIC" ]] || sr_die "localedef did not make $dir/de_DE.UTF-8"
  export LOCPATH="$dir${LOCPATH:+:$LOCPATH}"
  sr_note "comma locale: de_DE.UTF-8 (compiled in $dir)"
}

# sr_has_target BUILD_DIR TARGET: whether the configured build has that target.
sr_has_target() {
  cmake --build "$1" --target help 2>/dev/null | grep -Eq "^$2: "
}

# sr_elapsed START: seconds since START (from $SECONDS), as "1m23s".
sr_elapsed() {
  local s=$((SECONDS - $1))
  printf '%dm%02ds' $((s / 60)) $((s % 60))
}
