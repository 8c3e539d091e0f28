#!/usr/bin/env bash
# Unpacks Debian source packages into a folder, through an apt configuration of its own under
# APT_DIR: the system's is never touched. Only the release's own suite is listed (the security
# and updates suites do not carry every source that their binaries came from).
#   scripts/debian-sources.sh APT_DIR SOURCES_DIR PACKAGE[=VERSION]...
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: scripts/debian-sources.sh APT_DIR SOURCES_DIR PACKAGE[=VERSION]..." >&2
  exit 2
fi
apt_dir="$(realpath -m "$1")"
sources="$(realpath -m "$2")"
shift 2

mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$sources"
# The deb-src line of the release's main suite ("bookworm/main", not "bookworm-security/main").
read -r uri suite < <(apt-cache policy |
  awk '$2 ~ /^[a-z]+:\/\// && $3 ~ /^[a-z]+\/main$/ && $NF == "Packages" { print $2, $3; exit }')
if [ -z "${suite:-}" ]; then
  echo "debian-sources.sh: no Debian main suite in apt's sources (run apt-get update)" >&2
  exit 1
fi
echo "deb-src $uri ${suite%%/*} ${suite#*/}" >"$apt_dir/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
apt-get -qq "${apt_options[@]}" update
(cd "$sources" && apt-get -qq "${apt_options[@]}" source "$@" 2>&1 |
  grep -v '^dpkg-source: info\|^W: Download is performed unsandboxed' || true)
