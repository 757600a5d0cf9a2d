# Sourced by scripts/release.sh: the Debian package of a Linux build.
#
#   pack_debian_package <installed tree> <Debian architecture>
#
# writes $OUT/$NAME_$VERSION_<architecture>.deb from the tree that
# `cmake --install` made (bin/, share/man/man1/, share/doc/$NAME/): the
# programs in /usr/bin, the manual pages gzipped, and in
# /usr/share/doc/$NAME/ the user's guide, the changelog in Debian's format
# and the licence as a machine-readable copyright file. Owners are root's
# (dpkg-deb --root-owner-group), modes and times fixed as in the archives
# (fix_modes, SOURCE_DATE_EPOCH), and dpkg-deb writes its members in name
# order: the same tree gives the same bytes.

DEB_MAINTAINER="Stormvale Sky Campaigns add-on tools authors <tools@stormvale-sky-campaigns.invalid>"

pack_debian_package() {
  local install=$1 arch=$2
  local root=$WORK/deb-$arch doc=$WORK/deb-$arch/usr/share/doc/$NAME page
  mkdir -p "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/man/man1" "$doc" \
    "$root/usr/share/lintian/overrides"
  cp "$install/bin/SUBEDIT" "$install/bin/FREQGEN" "$root/usr/bin/"
  for page in "$install"/share/man/man1/*.1; do
    gzip -9 -n -c "$page" >"$root/usr/share/man/man1/${page##*/}.gz"
  done
  cp "$install/share/doc/$NAME/README" "$doc/"
  debian_changelog "$install/share/doc/$NAME/CHANGELOG.md" | gzip -9 -n >"$doc/changelog.gz"
  debian_copyright "$install/share/doc/$NAME/LICENSE" >"$doc/copyright"
  lintian_overrides >"$root/usr/share/lintian/overrides/$NAME"
  debian_control "$root" "$arch" >"$root/DEBIAN/control"
  (cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum >DEBIAN/md5sums)
  fix_modes "$root" "$root/usr/bin/SUBEDIT" "$root/usr/bin/FREQGEN"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$OUT/${NAME}_${VERSION}_$arch.deb" \
    >>"$LOG" 2>&1 || fail "dpkg-deb failed"
}

# The control file. The programs are linked statically: they depend on no
# package. Installed-Size is in KiB, each file rounded up, as dpkg counts.
debian_control() {
  local root=$1 arch=$2 size
  size=$(find "$root/usr" -type f -printf '%s\n' | awk '{ t += int(($1 + 1023) / 1024) } END { print t }')
  cat <<EOF
Package: $NAME
Version: $VERSION
Architecture: $arch
Maintainer: $DEB_MAINTAINER
Installed-Size: $size
Section: games
Priority: optional
Description: set skin subfolder counts and mission frequencies of an add-on
 Two small text-screen utilities for the Stormvale Sky Campaigns add-on of a
 Second World War air-combat game. SUBEDIT, the aircraft subfolders editor,
 shows for 25 aircraft folders how many skin subfolders the add-on's random
 skin selection takes into account (the counts in Randplan.fil) and sets
 that number for one folder at a time. FREQGEN, the 'no-enemy-aircraft
 missions' generator, sets how often the add-on generates missions without
 enemy aircraft (a code in TPN.fil). Both work on the data files of the
 folder they are started in and write each change at once.
EOF
}

# The changelog in Debian's format, made from CHANGELOG.md: one entry per
# "## <version>" section, its paragraphs and items as the entry's lines,
# without the Markdown marks. An entry is dated at the commit of its tag
# v<version> where there is one, else (the release being made) at this
# commit.
debian_changelog() {
  local changelog=$1 version dates=""
  while read -r version; do
    dates+="$version=$(git log -1 --format=%ct "v$version" 2>/dev/null || echo "$SOURCE_DATE_EPOCH") "
  done < <(sed -n 's/^## \([^ ]*\).*/\1/p' "$changelog")
  awk -v name="$NAME" -v maintainer="$DEB_MAINTAINER" -v dates="$dates" '
    function trailer() {
      if (version == "") return
      cmd = "date -u -R -d @" epoch[version]
      cmd | getline stamp
      close(cmd)
      printf "%s -- %s  %s\n", blank ? "" : "\n", maintainer, stamp
    }
    BEGIN {
      n = split(dates, pairs, " ")
      for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); epoch[kv[1]] = kv[2] }
    }
    /^## / {
      trailer()
      if (version != "") print ""
      version = $2
      printf "%s (%s) stable; urgency=medium\n\n", name, version
      blank = 1
      next
    }
    version == "" { next }
    {
      gsub(/\*\*|`/, "")
      if ($0 ~ /^[ \t]*$/) { if (!blank) print ""; blank = 1; next }
      blank = 0
      if (sub(/^- /, "  * ")) print
      else if (sub(/^  /, "    ")) print
      else print "  " $0
    }
    END { trailer() }' "$changelog"
}

# The copyright file in the machine-readable format, with the licence's
# text as LICENSE gives it (the MIT licence, Expat in Debian's names).
debian_copyright() {
  local licence=$1
  cat <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: $NAME

Files: *
Copyright: $(sed -n 's/^Copyright (c) //p' "$licence")
License: Expat
EOF
  sed -n '/^Permission is hereby granted/,$p' "$licence" | sed -e 's/^$/./' -e 's/^/ /'
}

# What lintian is told, and why.
lintian_overrides() {
  cat <<EOF
# Linked statically on purpose: each program is one file that runs
# wherever it is copied, the same bytes as in the Linux tarball.
$NAME: statically-linked-binary [usr/bin/FREQGEN]
$NAME: statically-linked-binary [usr/bin/SUBEDIT]
# Not games themselves but tools for a game's add-on: in /usr/bin they are
# on every user's PATH (root's has no /usr/games), where the tarball's
# install lines put them as well.
$NAME: package-section-games-but-contains-no-game
EOF
}
