#!/usr/bin/env bash
# The main job: builds the add-on bundle and korvex-sim, plays the example session (examples/session.json:
# an architect receives the example batch, imports the north section onto a worksheet and the layout onto
# a story, Sorvane later removes the section, the architect takes that back) in the simulated Archicad,
# and prints the report's summary and where the pictures are. Then the second tool, korvex-inspect, shows
# what the add-on makes of the same batch.
#   scripts/demo.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" dev korvex-sim korvex-inspect >/dev/null

out="$root/build/demo"
echo "==> korvex-sim examples/session.json --out build/demo" >&2
status=0
"$root/build/dev/tools/korvex-sim/korvex-sim" "$root/examples/session.json" --out "$out" || status=$?

if [ -f "$out/report.md" ]; then
    # The summary: from its heading up to the first step.
    sed -n '/^## Summary/,/^## Steps/p' "$out/report.md" | sed '$d'
    echo "Report:   $out/report.md"
    echo "Pictures (open them in a browser):"
    find "$out" -name '*.svg' -not -path '*/sandbox/*' | sort | sed 's/^/  /'
fi

echo >&2
echo "==> korvex-inspect korvexplexa.vsq (in examples/): what the add-on queues from the batch, one JSON" >&2
echo "    line per element (cut to 150 characters here)" >&2
# The example's paths are relative to its folder, as the add-on resolves them against the working directory.
(cd "$root/examples" && "$root/build/dev/tools/korvex-inspect/korvex-inspect" korvexplexa.vsq) | cut -c1-150
exit "$status"
