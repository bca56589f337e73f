#!/usr/bin/env python3
"""Writes content/maps/new_city1.tmj, the career city: a grid of roads with solid buildings in the
blocks between them, short bays where a stop turns the bus off the grid's directions, and a route
for each level with fixed stops for the autopilot.

The map's pixels are metres and its x and y are the world's x and z, so that the positions the
game places the bus at can be looked up in the editor directly. Run it once to start the map; from
then on the map is the designers' and is edited in the editor (run it again only to start afresh).

    python3 tools/make_city_map.py [OUTPUT]
"""

import json
import math
import sys

ELEVATION = 651.5  # the world height of the city's ground

# Roads along z (x fixed) and along x (z fixed): (centre, width).
AVENUES_X = [(-617, 16), (-154.5, 16), (-58.5, 16), (182, 16), (260, 16), (500, 16),
             (564.1, 16), (711.8, 16), (780, 16)]
STREETS_Z = [(-637.2, 16), (-352.3, 32), (0, 16), (200, 16), (431.7, 40), (524.2, 20),
             (673.6, 32)]
WEST, EAST, NORTH, SOUTH = -690, 850, -710, 750  # the city's edges (x, then z)
SIDEWALK = 6  # between a road's edge and the buildings

# Where the game stops the bus, with the heading it gives it (yaw, degrees): the stops must lie
# on a road, clear of every building.
POSES = {
    "Pick 0": (492.16, 683.02, -55.71), "Pick 2": (-58.54, -637.24, 90),
    "Pick 3": (780.09, 311.34, 0), "Pick 4": (-154.48, 400.43, 133),
    "Pick 5": (182.1, 419.91, 90),
    "Drop 0": (272.88, 664.23, -139.6), "Drop 2": (248.84, -364.6, 90),
    "Drop 3": (531.54, 527.34, -101.7), "Drop 4": (182.5, 420.3, 89.26),
    "Drop 5": (523.96, 520.99, 78),
    "Fuel 1": (711.83, 443.49, -90.5), "Fuel 5": (-182, -340, -90),
    "Checkpoint": (564.1, 598.63, -21), "Wash": (-617, 591, 0),
    # the night mode's fuel station, on a lane of its own through the block
    "Fuel H": (405.93, 562.73, 156.03),
}
# The bays: a stretch of road along the heading of each stop that the grid does not run along.
BAYS = ["Pick 0", "Pick 4", "Drop 0", "Drop 3", "Drop 5", "Checkpoint"]
BAY_WIDTH, BAY_LENGTH = 14, 44
# Lanes through a block: a stop whose heading runs from one street to the next gets a road along
# that heading from the middle of the one to the middle of the other (pose, street, street).
LANES = {"Fuel H": (673.6, 524.2)}

# The autopilot's routes, corner by corner along the roads' centres (x, z).
ROUTES = {
    0: [(640, 673.6), (492.16, 676), (272.88, 668)],
    2: [(-300, -637.2), (-58.54, -637.2), (182, -637.2), (182, -364.6), (248.84, -364.6),
        (300, -364.6)],
    3: [(780, 150), (780, 311.34), (780, 524.2), (531.54, 524.2), (480, 524.2)],
    4: [(-154.5, 250), (-154.5, 420), (182.5, 420.3), (230, 420.3)],
    5: [(60, 420), (182.1, 420), (500, 420), (500, 524.2), (523.96, 524.2), (560, 524.2)],
}


def rect(cx, cz, w, h, yaw=0.0):
    """The editor's rectangle (top-left corner, turned clockwise about it) covering a box centred
    at (cx, cz), w across and h along a heading of `yaw`."""
    rot = -yaw
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    x = cx - (w / 2 * c - h / 2 * s)
    y = cz - (w / 2 * s + h / 2 * c)
    return {"x": round(x, 3), "y": round(y, 3), "width": w, "height": h, "rotation": round(rot, 3) + 0.0}


def corners(r):
    c, s = math.cos(math.radians(r["rotation"])), math.sin(math.radians(r["rotation"]))
    out = []
    for a, b in ((0, 0), (r["width"], 0), (r["width"], r["height"]), (0, r["height"])):
        out.append((r["x"] + a * c - b * s, r["y"] + a * s + b * c))
    return out


def inside(r, px, pz, margin=0.0):
    c, s = math.cos(math.radians(r["rotation"])), math.sin(math.radians(r["rotation"]))
    dx, dz = px - r["x"], pz - r["y"]
    a, b = dx * c + dz * s, -dx * s + dz * c
    return -margin <= a <= r["width"] + margin and -margin <= b <= r["height"] + margin


def overlap(r1, r2):
    """Separating axes of two turned rectangles."""
    for r in (r1, r2):
        c, s = math.cos(math.radians(r["rotation"])), math.sin(math.radians(r["rotation"]))
        for ax in ((c, s), (-s, c)):
            p1 = [x * ax[0] + z * ax[1] for x, z in corners(r1)]
            p2 = [x * ax[0] + z * ax[1] for x, z in corners(r2)]
            if max(p1) <= min(p2) or max(p2) <= min(p1):
                return False
    return True


def prop(name, kind, value):
    return {"name": name, "type": kind, "value": value}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "content/maps/new_city1.tmj"
    next_id = [1]

    def obj(name, tag, shape, props=()):
        o = {"id": next_id[0], "name": name, "type": tag, "visible": True}
        next_id[0] += 1
        o.update(shape)
        if "rotation" not in o:
            o["rotation"] = 0
        if props:
            o["properties"] = list(props)
        return o

    road_props = [prop("renderShape", "string", "road"), prop("collider", "bool", False)]
    roads = []
    for x, w in AVENUES_X:
        roads.append(obj("Avenue %g" % x, "road",
                         rect(x, (NORTH + SOUTH) / 2, w, SOUTH - NORTH), road_props))
    for z, w in STREETS_Z:
        roads.append(obj("Street %g" % z, "road",
                         rect((WEST + EAST) / 2, z, EAST - WEST, w), road_props))
    bays = []
    for name in BAYS:
        x, z, yaw = POSES[name]
        bays.append(obj("Bay " + name, "road", rect(x, z, BAY_WIDTH, BAY_LENGTH, yaw), road_props))
    for name, (za, zb) in LANES.items():
        x, z, yaw = POSES[name]
        fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        ta, tb = (za - z) / fz, (zb - z) / fz
        cx, cz = x + fx * (ta + tb) / 2, z + fz * (ta + tb) / 2
        bays.append(obj("Lane " + name, "road",
                        rect(round(cx, 2), round(cz, 2), BAY_WIDTH, round(abs(tb - ta), 2), yaw),
                        road_props))

    # Buildings fill the blocks between the roads, a sidewalk away from them; a block that a bay
    # runs into is left open.
    xs = sorted([(WEST, 0)] + AVENUES_X + [(EAST, 0)])
    zs = sorted([(NORTH, 0)] + STREETS_Z + [(SOUTH, 0)])
    buildings = []
    for (x0, w0), (x1, w1) in zip(xs, xs[1:]):
        for (z0, h0), (z1, h1) in zip(zs, zs[1:]):
            left, right = x0 + w0 / 2 + SIDEWALK, x1 - w1 / 2 - SIDEWALK
            top, bottom = z0 + h0 / 2 + SIDEWALK, z1 - h1 / 2 - SIDEWALK
            if right - left < 8 or bottom - top < 8:
                continue
            shape = rect((left + right) / 2, (top + bottom) / 2, round(right - left, 3),
                         round(bottom - top, 3))
            if any(overlap(shape, b) for b in bays):
                continue
            height = 8 + (len(buildings) * 7) % 25
            buildings.append(obj("Block %d" % (len(buildings) + 1), "building", shape, [
                prop("renderShape", "string", "building"), prop("solid", "bool", True),
                prop("height", "float", height)]))

    stops = [obj(name, "", {"x": x, "y": z, "point": True, "rotation": -yaw + 0.0})
             for name, (x, z, yaw) in POSES.items()]
    routes = []
    for level, pts in ROUTES.items():
        x0, z0 = pts[0]
        routes.append(obj("Route %d" % level, "", {
            "x": x0, "y": z0,
            "polyline": [{"x": round(x - x0, 3), "y": round(z - z0, 3)} for x, z in pts]}))

    # Every stop on a road and clear of the buildings; every route clear of them too.
    for name, (x, z, _) in POSES.items():
        assert any(inside(r, x, z) for r in roads + bays), name + " is off the roads"
        assert not any(inside(b, x, z, 8) for b in buildings), name + " is beside a building"
    for level, pts in ROUTES.items():
        for (ax, az), (bx, bz) in zip(pts, pts[1:]):
            n = int(math.hypot(bx - ax, bz - az) // 2) + 1
            for k in range(n + 1):
                px, pz = ax + (bx - ax) * k / n, az + (bz - az) * k / n
                assert any(inside(r, px, pz) for r in roads + bays), "route %d leaves the road" % level
                assert not any(inside(b, px, pz, 3) for b in buildings), "route %d hits a building" % level

    def layer(lid, name, objects):
        return {"id": lid, "name": name, "type": "objectgroup", "draworder": "topdown",
                "opacity": 1, "visible": True, "x": 0, "y": 0, "objects": objects}

    doc = {
        "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
        "renderorder": "right-down", "infinite": True, "width": 0, "height": 0,
        "tilewidth": 10, "tileheight": 10, "compressionlevel": -1,
        "nextlayerid": 6, "nextobjectid": next_id[0],
        "properties": [prop("metresPerPixel", "float", 1), prop("elevation", "float", ELEVATION)],
        "tilesets": [],
        "layers": [layer(1, "roads", roads), layer(2, "bays", bays),
                   layer(3, "buildings", buildings), layer(4, "stops", stops),
                   layer(5, "routes", routes)],
    }
    with open(out, "w") as f:
        f.write(to_text(doc))
        f.write("\n")


def to_text(doc):
    """The editor's layout: one object to a line, so that a change shows as a change of lines."""
    head = {k: v for k, v in doc.items() if k != "layers"}
    lines = ["{"]
    for k, v in head.items():
        lines.append(" %s: %s," % (json.dumps(k), json.dumps(v)))
    lines.append(' "layers": [')
    for li, layer in enumerate(doc["layers"]):
        meta = {k: v for k, v in layer.items() if k != "objects"}
        lines.append("  " + json.dumps(meta)[:-1] + ', "objects": [')
        objs = layer["objects"]
        for oi, o in enumerate(objs):
            lines.append("    " + json.dumps(o) + ("," if oi + 1 < len(objs) else ""))
        lines.append("  ]}" + ("," if li + 1 < len(doc["layers"]) else ""))
    lines.append(" ]")
    lines.append("}")
    return "\n".join(lines)


if __name__ == "__main__":
    main()
