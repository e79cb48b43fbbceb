#!/usr/bin/env bash
# The dashboard and PDF figures of bench/page_reports.mjs, in a virtual display of full-HD size.
set -euo pipefail
cd "$(dirname "$0")/.."
exec xvfb-run -a -s "-screen 0 1920x1080x24" node bench/page_reports.mjs
