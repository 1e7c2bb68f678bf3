#!/usr/bin/env bash
# Checks a built Debian package: computed dependencies, the font it depends
# on, the files a desktop and a reader need, and lintian with no error and no
# warning. Usage: check-package.sh PACKAGE.deb
set -euo pipefail
deb=$1
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
contents=$(dpkg-deb -c "$deb")
echo "Depends: $depends"
echo "Recommends: $recommends"
grep -q 'libqt6widgets6' <<<"$depends" || { echo "Qt Widgets missing from Depends" >&2; exit 1; }
grep -q 'libc6' <<<"$depends" || { echo "libc6 missing from Depends" >&2; exit 1; }
grep -q 'fonts-ipafont-gothic | fonts-noto-cjk' <<<"$depends" ||
    { echo "no Japanese font in Depends" >&2; exit 1; }
grep -q 'qt6-translations-l10n' <<<"$recommends" || { echo "translations not recommended" >&2; exit 1; }
for f in ./usr/bin/densimo ./usr/bin/densimo-cli \
         ./usr/share/applications/com.tavenor.Densimo.desktop \
         ./usr/share/metainfo/com.tavenor.Densimo.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/densimo.svg \
         ./usr/share/man/man1/densimo.1.gz ./usr/share/man/man1/densimo-cli.1.gz \
         ./usr/share/man/ja/man1/densimo.1.gz ./usr/share/man/ja/man1/densimo-cli.1.gz \
         ./usr/share/doc/densimo/manual-ja.html \
         ./usr/share/doc/densimo/copyright ./usr/share/doc/densimo/changelog.gz; do
    grep -q " $f\$" <<<"$contents" || { echo "missing from the package: $f" >&2; exit 1; }
done
echo "lintian:"
lintian_out=$(lintian --no-tag-display-limit "$deb" 2>&1 || true)
echo "${lintian_out:-(nothing to say)}"
if grep -qE '^[EW]: ' <<<"$lintian_out"; then
    echo "lintian reports errors or warnings" >&2
    exit 1
fi
echo "package ok: $deb"
