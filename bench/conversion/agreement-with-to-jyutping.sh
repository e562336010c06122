#!/usr/bin/env bash
# How often read-all speaks the reading that the npm package to-jyutping gives in context.
# The text is a real written corpus: the Chinese manual pages of Debian's manpages-zh,
# traditional (zh_TW, the default) or simplified (zh_CN); or Hong Kong written Chinese (zh_HK),
# the Hong Kong translations of the programs and libraries installed here (needs gettext's
# msgunfmt; which catalogues there are depends on what is installed).
# Usage: bench/conversion/agreement-with-to-jyutping.sh BUILD_DIR [zh_TW|zh_CN|zh_HK]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
variant=${2:-zh_TW}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$build/bench-scratch/to-jyutping
mkdir -p "$scratch"
[ -d "$scratch/node_modules/to-jyutping" ] || npm install --silent --prefix "$scratch" to-jyutping >/dev/null

if [ "$variant" = zh_HK ]; then
  corpus=$scratch/messages-$variant.txt
  for catalogue in $(ls /usr/share/locale/zh_HK/LC_MESSAGES/*.mo | sort); do msgunfmt "$catalogue"; done >"$corpus"
  name="the zh_HK message catalogues"
else
  corpus=$scratch/manpages-$variant.txt
  # The pages' text with the font escapes taken out, so that they do not split words.
  zcat $(ls /usr/share/man/"$variant"/man*/*.gz | sort) 2>/dev/null | sed -e 's/\\f[BIRP]//g; s/\\f(..//g' >"$corpus"
  name="manpages-zh $variant"
fi
"$build/voxlinga-dict" annotate --read-all --dict "$build/tongue.mdb" <"$corpus" >"$scratch/read-all-$variant.tsv"
echo "corpus: $name, $(wc -m <"$corpus") characters"
NODE_PATH="$scratch/node_modules" node "$here/agreement-with-to-jyutping.js" "$corpus" "$scratch/read-all-$variant.tsv"
