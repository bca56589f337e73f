#!/usr/bin/env python3
"""Writes the two deeply nested inputs that overflow the stack of the content loader (children
inside children) and of the map reader (group layers inside group layers), 8000 levels each
(about 200 KB, too big to keep): deep_scene.json for content_fuzz, deep_map.json for
tiled_map_fuzz.
    fuzz/known/deep_nesting.py OUT_DIR && build/fuzz/fuzz/content_fuzz OUT_DIR/deep_scene.json
"""
import pathlib
import sys

out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
out.mkdir(parents=True, exist_ok=True)
n = 8000
(out / "deep_scene.json").write_text(
    '{"objects": [' + '{"name": "a", "children": [' * n + '{"name": "b"}' + "]}" * n + "]}")
(out / "deep_map.json").write_text(
    '{"type": "map", "layers": [' + '{"type": "group", "layers": [' * n + "]}" * n + "]}")
