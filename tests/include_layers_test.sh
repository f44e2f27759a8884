#!/usr/bin/env bash
# The folders under src/ read bottom-up: a folder includes only from itself and the folders
# listed before it. The two storages of Bedrock never include the Java storage.
set -euo pipefail
src="$(cd "$(dirname "$0")/../src" && pwd)"
layers=(common io nbt chunk render anvil leveldb bedrock world cli app)
status=0
for ((i = 0; i < ${#layers[@]}; i++)); do
  folder=${layers[$i]}
  [ -d "$src/$folder" ] || continue
  for ((j = i + 1; j < ${#layers[@]}; j++)); do
    above=${layers[$j]}
    if hits=$(grep -rnE "#include \"$above/" "$src/$folder"); then
      echo "$folder/ includes $above/, which lies above it:"; echo "$hits"; status=1
    fi
  done
done
for folder in leveldb bedrock; do
  if [ -d "$src/$folder" ] && hits=$(grep -rnE '#include "anvil/' "$src/$folder"); then
    echo "$folder/ includes the Java storage:"; echo "$hits"; status=1
  fi
done
# The picture encoding knows pixels, not maps: of render/ it includes only the pixel type.
if hits=$(grep -rnE '#include "render/' "$src/render/png" | grep -vE '"render/(png/[^"]+|RGBA\.h)"'); then
  echo "render/png/ includes the map code of render/:"; echo "$hits"; status=1
fi
[ $status -eq 0 ] && echo "every folder includes only from the folders below it"
exit $status
