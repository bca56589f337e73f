#!/usr/bin/env python3
"""Writes the parking mode's content: the scene "Parking Mode" (content/scenes/parking_mode.json),
the parking lot it stands in (the template "ParkingLot", content/templates/parking_lot.json, drawn
as content/maps/parking_lot.tmj: the lot's surface, kerbs, painted lines and walls), and the
twenty courses (content/templates/parking_NN.json with content/maps/parking_NN.tmj: the hurdles,
the coins and the start; the parking spot, the preview camera and the driver's route sit in the
template).

The outputs are the designers' files from then on: they are meant to be read and edited by hand
or in the map editor. Run this again only to start them afresh.

    python3 tools/make_parking_content.py [CONTENT_DIR] [--listing]

The lot's coordinates are world metres with the ground at 0: x east, z north (the map's y), a yaw
of 0 faces +z and 90 faces +x. Every course starts at the lot's south side and ends in a bay of
its own; the buses are the career's six templates ("Bus0" to "Bus5").
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_career_content import (  # noqa: E402
    CANVAS_W, CANVAS_H, MapWriter, bind, button, control, end_buttons, fwd, image, nav, obj,
    panel, prop, r2, rect, renderer, settings_button, show, sound_settings, text, visual,
    write_json, BUSES)

LEVELS = 20
GROUND = 0.0
BUS_Y = 0.3
# The lot: walls round x in [-LOT_X, LOT_X], z in [-LOT_Z, LOT_Z]; the courses keep inside the
# kerb that runs along the walls.
LOT_X, LOT_Z = 70, 62
KERB = 4
# The longest bus (the coach) and the widest one.
BUS_LENGTH, BUS_WIDTH = 12.5, 2.55
# Levels with a preview of the course before the bus comes (the manager plays it on 0 to 3 and
# hides it at once on 7).
PREVIEW_LEVELS = (0, 1, 2, 3, 7)
# The lane's far edge stays open across from a bay backed into, from this far before the bay's
# middle to this far past it (metres along the lane).
OPEN_BEFORE, OPEN_AFTER = 6, 18

# The parking rank's labels, by the highest parking level unlocked.
RANKS_P = ["Parking Novice", "Bay Finder", "Kerb Watcher", "Cone Dodger", "Careful Parker",
           "Steady Hand", "Tight Turner", "Bay Keeper", "Reverse Rookie", "Lane Master",
           "Mirror Reader", "Precise Parker", "Reverse Pro", "Gap Judge", "Bay Expert",
           "Parking Ace", "Inch Perfect", "Parking Master", "Bay Legend", "Parking King"]

CLIPS = {"ParkingTheme": 136.0, "EngineStart": 2.4, "HurdleHit": 1.1, "ParkAchieved": 2.8}
MATERIALS = {}

# -------------------------------------------------------------------------------- the courses
#
# Each course: the corners of the way from the start to the bay (the first is the start, facing
# the second), the lane's width (the cones stand on its edges), the bay's width and length, the
# room left between the spot and the bay's back barrier, the spacing of the lane's cones, and
# either a bay straight ahead of the last corner (forward) or one beside the last stretch, `back`
# metres before its end, on the `side` given, that the bus reverses into. Later levels add parked
# cars beside the bay and barriers that narrow the lane.

COURSES = [
    # 0: straight ahead into a wide bay
    dict(way=[(0, -42), (0, -2)], lane=11, bay=(5.4, 16), room=2.5, cones=10),
    # 1: one right turn
    dict(way=[(-25, -42), (-25, -12), (5, -12)], lane=10.5, bay=(5.2, 16), room=2.4, cones=9),
    # 2: one left turn
    dict(way=[(25, -42), (25, 8), (0, 8)], lane=10.5, bay=(5.0, 15.5), room=2.3, cones=9),
    # 3: an S-bend
    dict(way=[(-35, -42), (-35, -20), (-5, -20), (-5, 10)], lane=10, bay=(4.9, 15.5), room=2.2,
         cones=8),
    # 4: S-bend the other way, a narrower bay
    dict(way=[(40, -42), (40, -5), (15, -5), (15, 18)], lane=10, bay=(4.6, 15), room=2.0,
         cones=8),
    # 5: a hook back east
    dict(way=[(0, -42), (0, -25), (-30, -25), (-30, 5), (-10, 5)], lane=9.5, bay=(4.5, 15),
         room=1.9, cones=7),
    # 6: the long west side, then east between parked cars
    dict(way=[(-45, -42), (-45, 30), (-20, 30)], lane=9.5, bay=(4.4, 15), room=1.8, cones=7,
         parked=1),
    # 7: three turns to a bay in the middle
    dict(way=[(45, -42), (45, -25), (15, -25), (15, -5), (-10, -5)], lane=9, bay=(4.3, 14.5),
         room=1.7, cones=5.5, parked=1),
    # 8: the first reverse, into a bay on the left
    dict(way=[(-40, -42), (-40, -15), (20, -15)], lane=10, bay=(4.8, 15), room=1.8, cones=5.5,
         reverse=dict(side="left", back=13), parked=1),
    # 9: a winding lane with barriers narrowing it
    dict(way=[(30, -42), (30, -30), (-20, -30), (-20, 0), (10, 0), (10, 20)], lane=9,
         bay=(4.2, 14.5), room=1.6, cones=6, parked=1, chicane=True),
    # 10: reverse into a bay on the left of a westward lane
    dict(way=[(45, -42), (45, 25), (-5, 25)], lane=9.5, bay=(4.5, 14.5), room=1.6, cones=6,
         reverse=dict(side="left", back=13), parked=1),
    # 11: the long zigzag, forward
    dict(way=[(-10, -42), (-10, -30), (40, -30), (40, 10), (10, 10), (10, 30), (-10, 30)],
         lane=8.5, bay=(4.0, 14), room=1.4, cones=5.5, parked=2, chicane=True),
    # 12 onwards: every bay is reversed into
    dict(way=[(-45, -42), (-45, 40), (0, 40)], lane=9, bay=(4.3, 14.5), room=1.4, cones=5.5,
         reverse=dict(side="right", back=13), parked=2, chicane=True),
    dict(way=[(0, -42), (0, -30), (40, -30), (40, -10), (-40, -10)], lane=9, bay=(4.2, 14),
         room=1.3, cones=5, reverse=dict(side="right", back=13), parked=2, chicane=True),
    dict(way=[(40, -42), (40, -20), (0, -20), (0, 20), (-30, 20)], lane=8.5, bay=(4.1, 14),
         room=1.2, cones=5, reverse=dict(side="left", back=13), parked=2, chicane=True),
    dict(way=[(-40, -42), (-40, 0), (-10, 0), (-10, 35), (35, 35)], lane=8.5, bay=(4.0, 14),
         room=1.1, cones=4.5, reverse=dict(side="right", back=12.5), parked=2, chicane=True),
    dict(way=[(45, -42), (45, 10), (15, 10), (15, -15), (-40, -15)], lane=8, bay=(3.9, 13.8),
         room=1.0, cones=4.5, reverse=dict(side="left", back=12.5), parked=2, chicane=True),
    dict(way=[(-45, -42), (-45, -25), (-15, -25), (-15, 15), (30, 15), (30, 40)], lane=8,
         bay=(3.8, 13.8), room=0.9, cones=4, reverse=dict(side="left", back=12.5), parked=2,
         chicane=True),
    dict(way=[(0, -42), (0, -30), (40, -30), (40, 0), (-20, 0), (-20, 28), (20, 28)], lane=7.5,
         bay=(3.6, 13.6), room=0.8, cones=4, reverse=dict(side="left", back=12), parked=2,
         chicane=True),
    dict(way=[(-45, -42), (-45, 40), (-15, 40), (-15, -5), (25, -5), (25, 20)], lane=7.5,
         bay=(3.5, 13.5), room=0.7, cones=4, reverse=dict(side="right", back=12), parked=2,
         chicane=True),
]
assert len(COURSES) == LEVELS


def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def add(p, d, k):
    return (p[0] + d[0] * k, p[1] + d[1] * k)


def unit(a, b):
    n = math.hypot(b[0] - a[0], b[1] - a[1])
    return ((b[0] - a[0]) / n, (b[1] - a[1]) / n)


def seg_distance(p, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    t = ((p[0] - ax) * dx + (p[1] - az) * dz) / (dx * dx + dz * dz)
    t = max(0.0, min(1.0, t))
    return math.hypot(p[0] - ax - t * dx, p[1] - az - t * dz)


def route_distance(p, pts):
    return min(seg_distance(p, pts[i], pts[i + 1]) for i in range(len(pts) - 1))


def layout(lv):
    """Everything a course holds, in world metres: the bay, the route, hurdles, coins."""
    c = COURSES[lv]
    way = c["way"]
    lane = c["lane"]
    bay_w, bay_l = c["bay"]
    room = c["room"]
    last = unit(way[-2], way[-1])
    rev = c.get("reverse")
    if rev:
        # The bay opens on the lane's edge beside the last stretch; the bus drives past it to the
        # end of the way and backs in.
        end = way[-1]
        front = add(end, last, -rev["back"])  # the lane's point in front of the bay
        r = (last[1], -last[0])  # right of the last stretch
        side = r if rev["side"] == "right" else (-r[0], -r[1])
        into = side
        mouth = add(front, side, lane / 2)
        route = list(way) + [add(mouth, into, -1.5)]
        reverse_from = len(route) - 1
    else:
        into = last
        mouth = add(way[-1], last, 7)
        route = list(way) + [mouth]
        reverse_from = None
    yaw_in = math.degrees(math.atan2(into[0], into[1]))
    # The route's end is where the bus's leading end (its nose, or its tail when backing in)
    # stops, whatever the bus's length: a quarter of a metre short of the spot's middle, as a bus
    # rolls on a little while it brakes.
    spot_depth = bay_l - room - 0.5  # the spot's middle, from the mouth
    stop = add(mouth, into, spot_depth - 0.25)
    # The spot's volume, a metre deep about its middle, reaches on towards the barrier far enough
    # that the longest bus can stand over it wholly inside the bay, half a metre to spare.
    spot_from = spot_depth - 0.5
    spot_to = max(spot_depth + 0.5, BUS_LENGTH + 0.5)
    assert spot_to <= bay_l - 0.5
    route.append(stop)
    reverse = list(range(reverse_from, len(route))) if rev else []

    across = (into[1], -into[0])
    hurdles = []  # (name, kind, x, z, size along x, size along z)

    def box(name, kind, p, along, width, direction):
        """A box `along` long in `direction` (an axis) and `width` across it."""
        if abs(direction[0]) > 0.5:
            hurdles.append((name, kind, p[0], p[1], along, width))
        else:
            hurdles.append((name, kind, p[0], p[1], width, along))

    # The bay's sides: cones from the mouth to the back, and the barrier across its back.
    n_side = max(3, int(bay_l // 3) + 1)
    for s, sign in (("Left", -1), ("Right", 1)):
        for i in range(n_side):
            depth = 1.0 + (bay_l - 1.0) * i / (n_side - 1)
            p = add(add(mouth, into, depth), across, sign * (bay_w / 2 + 0.25))
            box("Bay %s Cone %d" % (s, i + 1), "cone", p, 0.5, 0.5, into)
    box("Bay Barrier", "barrier", add(mouth, into, bay_l + 0.2), 0.4, bay_w + 1.0, into)
    # Parked cars in the bays either side.
    for k in range(c.get("parked", 0)):
        sign = -1 if k == 0 else 1
        p = add(add(mouth, into, bay_l / 2), across, sign * (bay_w / 2 + 2.6))
        box("Parked Car %d" % (k + 1), "car", p, 4.6, 2.0, into)

    def opposite(p):
        """On the far edge of the last stretch, across from a bay backed into: the lane opens
        there so that the bus's nose can swing out while its tail turns into the bay (a bus of
        twelve metres turning about its rear axle sweeps some eleven metres across)."""
        rel = (p[0] - mouth[0], p[1] - mouth[1])
        across_lane = rel[0] * into[0] + rel[1] * into[1]
        along = rel[0] * last[0] + rel[1] * last[1]
        return abs(across_lane + lane) < 1 and -OPEN_BEFORE < along < OPEN_AFTER

    # The lane's cones: both edges of every stretch, clear of the corners, the bay's mouth and
    # the way itself.
    lane_cones = []
    spacing = c["cones"]
    for i in range(len(way) - 1):
        a, b = way[i], way[i + 1]
        d = unit(a, b)
        n = (d[1], -d[0])
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        t = spacing / 2
        while t < length:
            for sign in (-1, 1):
                lane_cones.append((add(add(a, d, t), n, sign * lane / 2), d))
            t += spacing
    corners = way[1:-1]
    kept = []
    for p, d in lane_cones:
        if any(math.hypot(p[0] - q[0], p[1] - q[1]) < lane / 2 + 3 for q in corners):
            continue
        if math.hypot(p[0] - mouth[0], p[1] - mouth[1]) < bay_w / 2 + 5:
            continue
        if rev and opposite(p):
            continue
        if route_distance(p, route) < BUS_WIDTH / 2 + 1.2:
            continue
        if abs(p[0]) > LOT_X - KERB - 1 or abs(p[1]) > LOT_Z - KERB - 1:
            continue
        kept.append((p, d))
    for i, (p, d) in enumerate(kept):
        box("Cone %d" % (i + 1), "cone", p, 0.5, 0.5, d)

    # Barriers narrowing the longest stretch from alternate sides.
    if c.get("chicane"):
        i = max(range(len(way) - 1),
                key=lambda k: math.hypot(way[k + 1][0] - way[k][0], way[k + 1][1] - way[k][1]))
        a, b = way[i], way[i + 1]
        d = unit(a, b)
        n = (d[1], -d[0])
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        reach = lane / 2 - (BUS_WIDTH / 2 + 1.2)
        for k, f in enumerate((0.35, 0.65)):
            sign = 1 if k == 0 else -1
            p = add(add(a, d, length * f), n, sign * (lane / 2 - reach / 2))
            box("Lane Barrier %d" % (k + 1), "barrier", p, 0.4, reach, d)

    # Coins along the way, on its middle line.
    total = sum(math.hypot(way[k + 1][0] - way[k][0], way[k + 1][1] - way[k][1])
                for k in range(len(way) - 1))
    count = 3 + lv // 4
    coins = []
    for k in range(count):
        at = total * (k + 1) / (count + 1)
        for j in range(len(way) - 1):
            seg = math.hypot(way[j + 1][0] - way[j][0], way[j + 1][1] - way[j][1])
            if at <= seg:
                coins.append(add(way[j], unit(way[j], way[j + 1]), at))
                break
            at -= seg

    return dict(start=(way[0][0], way[0][1], heading(way[0], way[1])), route=route,
                reverse=reverse, mouth=mouth, into=into, yaw_in=yaw_in, bay_w=bay_w,
                bay_l=bay_l, spot_depth=spot_depth, spot_from=spot_from, spot_to=spot_to,
                hurdles=hurdles, coins=coins)


HURDLE_LOOK = {"cone": ("cone", "#ff7f00", 1.0), "barrier": ("barrier", "#f1c40f", 1.1),
               "car": ("car", "#5d6d7e", 1.5)}


class LotMap(MapWriter):
    def doc(self):
        d = super().doc()
        d["width"], d["height"] = 2 * LOT_X // 10 + 2, 2 * LOT_Z // 10 + 2
        d["properties"] = [{"name": "metresPerPixel", "type": "float", "value": 1},
                           {"name": "elevation", "type": "float", "value": GROUND}]
        return d


def course_map(lv, L):
    m = LotMap()
    hurdles = m.layer("hurdles")
    for name, kind, x, z, w, d in L["hurdles"]:
        shape, color, height = HURDLE_LOOK[kind]
        m.rect(hurdles, name, "EnemyH", x, z, w, d, visual(shape, color, height=height))
    coins = m.layer("coins")
    for i, (x, z) in enumerate(L["coins"]):
        m.rect(coins, "Coin %d" % (i + 1), "Coins", x, z, 2, 2,
               visual("coin", "#ffd700", height=2))
    points = m.layer("points")
    sx, sz, syaw = L["start"]
    m.point(points, "Start", sx, sz, syaw)
    return m.doc()


def course_template(lv, L):
    root = "Parking %d" % lv
    bay_w, bay_l = L["bay_w"], L["bay_l"]
    centre = add(L["mouth"], L["into"], bay_l / 2)
    # The spot's volume: its middle in the bay's frame, and its depth.
    spot_z = (L["spot_from"] + L["spot_to"]) / 2 - bay_l / 2
    spot_d = L["spot_to"] - L["spot_from"]
    children = [
        # 0: the parking spot: its volume completes the level; child 1 is the success mark
        obj("Parking Spot", [
            {"type": "Collider", "isTrigger": True, "center": [0, 1.5, r2(spot_z)],
             "size": [r2(bay_w - 0.8), 3, r2(spot_d)]},
        ], [
            obj("Bay Lines", [renderer("bay_lines", "#ffffff", [bay_w, 0.02, bay_l])],
                position=[0, 0.01, 0]),
            obj("Success Mark", [renderer("success_mark", "#2ecc71aa", [bay_w, 0.05, bay_l])],
                active=False, position=[0, 0.03, 0]),
            obj("Spot Marker", [renderer("stop_marker", "#36d16a66", [bay_w - 0.8, 0.02,
                                                                     r2(spot_d)])],
                position=[0, 0.02, r2(spot_z)]),
        ], tag="ParkLevelComplete", position=[r2(centre[0]), GROUND, r2(centre[1])],
            rotation=[0, r2(L["yaw_in"]), 0]),
    ]
    if lv in PREVIEW_LEVELS:
        # The preview: a camera high behind the start, looking over the course to the bay.
        sx, sz, _ = L["start"]
        look = heading((sx, sz), centre)
        back = fwd(look)
        children.append(obj("CutScene", [
            {"type": "Camera", "fieldOfView": 55, "depth": 2},
            {"type": "Animation", "playAutomatically": True,
             "clips": [{"name": "Flyover", "length": 10.0}]},
        ], position=[r2(sx - back[0] * 14), GROUND + 22, r2(sz - back[1] * 14)],
            rotation=[35, r2(look), 0]))
    route = {"type": "Route", "points": [[r2(x), 0, r2(z)] for x, z in L["route"]]}
    if L["reverse"]:
        route["reverse"] = L["reverse"]
    children.append(obj("Route", [route]))
    return {"objects": [obj(root, None, children, map="maps/parking_%02d.tmj" % lv)]}


# ------------------------------------------------------------------------------------ the lot

def lot_map():
    m = LotMap()
    ground = m.layer("ground")
    m.rect(ground, "Lot Surface", "Untagged", 0, 0, 2 * LOT_X, 2 * LOT_Z,
           visual("road", "#3d4045", collider=False))
    kerbs = m.layer("kerbs")
    w, d = 2 * LOT_X, 2 * LOT_Z
    for name, x, z, kw, kd in (("North", 0, LOT_Z - KERB / 2, w, KERB),
                               ("South", 0, -LOT_Z + KERB / 2, w, KERB),
                               ("West", -LOT_X + KERB / 2, 0, KERB, d - 2 * KERB),
                               ("East", LOT_X - KERB / 2, 0, KERB, d - 2 * KERB)):
        m.rect(kerbs, "Kerb " + name, "Untagged", x, z, kw, kd,
               visual("kerb", "#a6acaf", height=0.2, collider=False))
    lines = m.layer("lines")
    # Painted bays along the north and south kerbs.
    n = 0
    for z0, sign in ((LOT_Z - KERB, -1), (-LOT_Z + KERB, 1)):
        for x in range(-LOT_X + KERB + 4, LOT_X - KERB - 3, 5):
            n += 1
            m.rect(lines, "Line %d" % n, "Untagged", x, z0 + sign * 3, 0.15, 6,
                   visual("line", "#f5f5f5", collider=False))
    walls = m.layer("walls")
    for name, x, z, ww, wd in (("North", 0, LOT_Z + 0.5, w + 2, 1),
                               ("South", 0, -LOT_Z - 0.5, w + 2, 1),
                               ("West", -LOT_X - 0.5, 0, 1, d),
                               ("East", LOT_X + 0.5, 0, 1, d)):
        m.rect(walls, "Wall " + name, "Untagged", x, z, ww, wd,
               visual("wall", "#7f8c8d", height=2.5, solid=True))
    props = m.layer("props")
    for i, (x, z) in enumerate(((-LOT_X + 2, -LOT_Z + 2), (LOT_X - 2, -LOT_Z + 2),
                                (-LOT_X + 2, LOT_Z - 2), (LOT_X - 2, LOT_Z - 2))):
        m.rect(props, "Lamp Post %d" % (i + 1), "Untagged", x, z, 0.5, 0.5,
               visual("post", "#bdc3c7", height=8, solid=True))
    m.rect(props, "Booth", "Untagged", LOT_X - 8, -LOT_Z + 2, 4, 3,
           visual("booth", "#d5dbdb", height=3, solid=True))
    return m.doc()


def lot_template():
    return {"objects": [obj("Parking Lot", [
        {"type": "Light", "color": "#fff4d6", "intensity": 0.6}], map="maps/parking_lot.tmj")]}


# ---------------------------------------------------------------------------------- the scene

PM = "ParkingManager"


def pm(op):
    return bind(PM, "ParkingGamePlay", op)


def hidden(o):
    """The object, inactive where the scene starts."""
    return {"name": o["name"], "active": False, **{k: v for k, v in o.items() if k != "name"}}


# As in the career: the advert banner takes the top of the screen, so the play's things start
# below TOP; the left column holds the briefing over the steering, the right one the pause button
# over the pedals, the middle the clock and the panels that stop the play.
TOP = 170


def canvas():
    c = "Canvas/"
    h = c + "HUD/"
    hud = [
        image("CLK", rect(540, TOP, 200, 64), "#000000aa", [
            text("Minutes", rect(550, TOP + 6, 80, 52), "1", 40),
            text("Colon", rect(630, TOP + 6, 20, 52), ":", 40),
            text("Seconds", rect(650, TOP + 6, 80, 52), "59", 40),
        ]),
        text("ModeCaption", rect(20, TOP, 300, 54), "Parking Mode", 30, "#ffd700"),
        button("PauseButton", rect(1140, TOP, 120, 54), "Pause",
               [pm("ButtonCliked"), show(c + "PausePanel", True), show(h + "PauseButton", False),
                nav("pause")], "#34495e"),
        # the briefing, in the left column until the engine starts
        image("Objective", rect(20, 304, 330, 164), "#102040cc", [
            text("ObjectiveTitle", rect(32, 308, 306, 30), "Objectives", 24, "#ffd700"),
            text("Boxtext", rect(32, 340, 306, 124), "", 20),
        ], active=False),
        # starting the engine puts the briefing away and hands the bus to the player; it shows
        # with the bus
        hidden(button("Engine", rect(1090, 494, 170, 56), "Start Engine",
                      [pm("startTimer"), pm("Music"), show(h + "Controllers", True),
                       show(h + "Objective", False), show(h + "Engine", False)], "#c0392b", 24)),
        obj("Controllers", None, [
            control("SteerLeft", rect(30, 580, 120, 120), "#ffffff44", "ArrowLeft",
                    "steerLeft"),
            control("SteerRight", rect(170, 580, 120, 120), "#ffffff44", "ArrowRight",
                    "steerRight"),
            control("Brake", rect(990, 580, 120, 120), "#ff000044", "Brake", "brake"),
            control("Accelerate", rect(1130, 560, 130, 140), "#00ff0044", "Pedal",
                    "accelerate"),
        ], active=False),
    ]
    end_x, end_w = 540, 500
    end_cx = end_x + end_w // 2
    ends = [
        obj("LevelComplete", None, [
            # 0: the celebration while the bus stands in the bay
            text("Celebration", rect(end_x, 316, end_w, 84), "Parked!", 52, "#ffd700"),
            # 1: the popup with the rewards, 7 seconds later
            panel("Popup", rect(end_x, 408, end_w, 302), "Level Complete", [
                text("RewardLabel", rect(560, 476, 220, 32), "Reward:", 26),
                text("CoinText", rect(780, 476, 240, 32), "0", 26, "#ffd700"),
                text("TimeLabel", rect(560, 510, 220, 32), "Time taken:", 26),
                text("TimerTaken", rect(780, 510, 240, 32), "", 26),
                text("TimeRewardLabel", rect(560, 544, 220, 32), "Time bonus:", 26),
                text("TotalReward", rect(780, 544, 240, 32), "", 26, "#ffd700"),
                text("RankLabel", rect(560, 578, 460, 34), "", 24, "#c8d6ff"),
                button("Next", rect(end_cx - 70, 634, 140, 56), "Next",
                       [nav("ParkNextLevel")], "#27ae60"),
            ] + end_buttons(634, end_cx, 90), title_size=30),
        ], active=False),
    ] + [panel(name, rect(360, 316, 560, 246), title, [
        text("Reason", rect(380, 386, 520, 40), reason, 28),
    ] + end_buttons(470), color="#401010e6") for name, title, reason in (
        ("Fail", "Level Failed", "You hit an obstacle."),
        ("TimeOver", "Time Over", "You ran out of time."))]
    pause = [panel("PausePanel", rect(440, 316, 400, 318), "Paused", [
        button("Resume", rect(560, 392, 160, 56), "Resume",
               [pm("ButtonCliked"), show(c + "PausePanel", False), show(h + "PauseButton", True),
                nav("resume")], "#27ae60"),
        settings_button(464, [pm("ButtonCliked")]),
    ] + end_buttons(536)), sound_settings(PM, [pm("ButtonCliked")])]
    notices = [
        # the no-connection notice, left of the level's end so that both can show
        panel("ConnectionRetry", rect(20, 316, 330, 180), "No connection", [
            text("Notice", rect(36, 380, 298, 40), "Check your internet.", 22),
            button("Retry", rect(120, 428, 130, 56), "Retry", [pm("ConnectionAlert")],
                   "#2f6fdb"),
        ], title_size=28),
        text("AdLoading", rect(540, 496, 200, 40), "Ad loading...", 22, "#c8d6ff",
             active=False),
    ]
    screens = [
        image("LoadingScreen", rect(0, 0, CANVAS_W, CANVAS_H), "#1d2a44", [
            text("LoadingTitle", rect(340, 240, 600, 80), "Parking Mode", 60),
            text("LoadingLevel", rect(340, 330, 600, 60), "Level 1", 40, "#ffd700"),
        ]),
        image("ConnectionLoading", rect(0, 0, CANVAS_W, CANVAS_H), "#1d2a44", [
            text("ConnectingText", rect(340, 420, 600, 50), "Connecting...", 30, "#c8d6ff"),
        ], active=False),
    ]
    return obj("Canvas", [{"type": "Canvas", "mode": "overlay"}],
               [obj("HUD", None, hud)] + ends + pause + notices + screens)


def scene():
    c = "Canvas/"
    h = c + "HUD/"
    layouts = [layout(lv) for lv in range(LEVELS)]
    start_points = []
    for lv, L in enumerate(layouts):
        x, z, yaw = L["start"]
        start_points.append(obj("Start %d" % lv, position=[r2(x), BUS_Y, r2(z)],
                                rotation=[0, r2(yaw), 0]))
    manager = {
        "type": "ParkingGamePlay",
        "loadingscreen": c + "LoadingScreen", "ConnectionLoading": c + "ConnectionLoading",
        "AdLoadingScreen": c + "AdLoading", "ConnectionRetry": c + "ConnectionRetry",
        "controllers": h + "Controllers", "objective": h + "Objective",
        "Environment": "ParkingLot",
        "buses": ["Bus%d" % i for i in range(len(BUSES))],
        "loading_level": c + "LoadingScreen/LoadingLevel", "Boxtext": h + "Objective/Boxtext",
        "PlayerPosition": ["StartPoints/Start %d" % lv for lv in range(LEVELS)],
        "Missions": ["Parking%d" % lv for lv in range(LEVELS)],
        "Engine": h + "Engine", "Fail": c + "Fail", "comp": c + "LevelComplete",
        "coinText": c + "LevelComplete/Popup/CoinText", "DriveCamera": "DriveCamera",
        "bgSound": "SoundHandler", "Rain": "Rain",
        "HitSound": "HurdleHit", "EngineStart": "EngineStart", "ButtonSound": "Click",
        "Achieved": "ParkAchieved", "Audio": PM,
        "skyboxSimple": "SkyboxSimple", "skyboxRain": "SkyboxRain",
        "PromoGameA": "https://busgame.example.org/games/old-bus",
        "PromoGameB": "https://busgame.example.org/games/coach-tour",
    }
    objects = [
        obj("Main Camera", [{"type": "Camera", "depth": -1}], tag="MainCamera",
            position=[0, 90, 0], rotation=[90, 0, 0]),
        obj("Sun", [{"type": "Light", "color": "#808080", "intensity": 1.0}],
            position=[0, 100, 0], rotation=[50, -30, 0]),
        obj("ParkingRank", [{"type": "parkingRanks", "rankP": RANKS_P,
                             "rankp": c + "LevelComplete/Popup/RankLabel"}]),
        obj("SoundHandler", [
            {"type": "AudioSource", "clip": "ParkingTheme", "volume": 0.3, "loop": True},
            {"type": "SoundHandler", "BGAudio": "SoundHandler", "CoinsCollect": "CoinsCollect",
             "MinorAccident": "MinorAccident", "TrafficHit": ["TrafficHit1", "TrafficHit2"],
             "BGSounds": ["ParkingTheme"]},
        ]),
        obj("Rain", [renderer("rain", "#aab7c4"),
                     {"type": "AudioSource", "clip": "", "volume": 0.5}], active=False),
        # half the career's field of view: the bus and the lane round it, close up
        obj("DriveCamera", [{"type": "Camera", "fieldOfView": 30, "depth": 0}],
            position=[0, GROUND + 6, -14]),
        obj("StartPoints", None, start_points),
        obj("LevelNavigation", [
            {"type": "AudioSource", "clip": "Click", "volume": 1},
            {"type": "LoadNextLevel", "ButtonSound": "LevelNavigation"}]),
        obj("LevelEndScreen", [{"type": "GoToMainMenu",
                                "TimerTaken": c + "LevelComplete/Popup/TimerTaken",
                                "TotalReward": c + "LevelComplete/Popup/TotalReward"}]),
        canvas(),
        obj(PM, [manager, {"type": "AudioSource", "clip": "", "volume": 1}]),
        obj("LevelClock", [{"type": "clock", "timersec": h + "CLK/Seconds",
                            "timermin": h + "CLK/Minutes", "Totalmin": 1, "totalsec": 59,
                            "TimeOver": c + "TimeOver"}]),
        obj("Stopwatch", [{"type": "Timer"}]),
    ]
    return {"objects": objects}, layouts


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    content = args[0] if args else os.path.join(here, "..", "content")
    doc, layouts = scene()
    write_json(os.path.join(content, "scenes", "parking_mode.json"), doc)
    write_json(os.path.join(content, "templates", "parking_lot.json"), lot_template())
    write_json(os.path.join(content, "maps", "parking_lot.tmj"), lot_map())
    for lv, L in enumerate(layouts):
        write_json(os.path.join(content, "templates", "parking_%02d.json" % lv),
                   course_template(lv, L))
        write_json(os.path.join(content, "maps", "parking_%02d.tmj" % lv), course_map(lv, L))
    listing = {
        "scenes": [{"name": "Parking Mode", "file": "scenes/parking_mode.json"}],
        "templates": [{"name": "ParkingLot", "file": "templates/parking_lot.json"}]
        + [{"name": "Parking%d" % lv, "file": "templates/parking_%02d.json" % lv}
           for lv in range(LEVELS)],
        "clips": CLIPS,
    }
    if "--listing" in sys.argv:
        print(json.dumps(listing, indent=2))


if __name__ == "__main__":
    main()
