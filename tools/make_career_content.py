#!/usr/bin/env python3
"""Writes the career city's content: the scene "New City1" (content/scenes/new_city1.json), the
six bus templates (content/templates/bus_N.json), the twenty level templates
(content/templates/level_NN.json) and each level's layout drawn as a map of the editor
(content/maps/level_NN.tmj: trigger volumes, points, props and the route a driver follows).

The outputs are the designers' files from then on: they are meant to be read and edited by hand
or in the map editor. Run this again only to start them afresh.

    python3 tools/make_career_content.py [CONTENT_DIR]

Coordinates are the city's world metres: x east, z along the map's y, heights y (the ground of the
city lies at 651.5). A yaw of 0 faces +z, 90 faces +x.
"""

import json
import math
import os
import sys

GROUND = 651.5  # the city's ground
BUS_Y = 651.8  # where a bus stands on it
LEVELS = 20

# The city's roads (see content/maps/new_city1.tmj): avenues run along z at these x, streets
# along x at these z, with their widths.
AVENUE = {-617: 16, -154.5: 16, -58.5: 16, 182: 16, 260: 16, 500: 16, 564.1: 16, 711.8: 16,
          780: 16}
STREET = {-637.2: 16, -352.3: 32, 0: 16, 200: 16, 431.7: 40, 524.2: 20, 673.6: 32}

CANVAS_W, CANVAS_H = 1280, 720

RANKS = ["Rookie", "Learner", "Trainee", "Apprentice", "Junior Driver", "Driver",
         "Skilled Driver", "Senior Driver", "Expert Driver", "City Driver", "Route Master",
         "Road Captain", "Veteran", "Elite Driver", "Pro Driver", "Master Driver", "Champion",
         "Grand Master", "Legend", "Bus King"]

CLIPS = {
    "Click": 0.3, "CityTheme1": 124.0, "CityTheme2": 142.0, "CityTheme3": 118.0,
    "MinorAccident": 2.6, "TrainPassing": 7.2, "DepartureTime": 3.8, "ArrivingSoon": 2.4,
    "CoinsCollect": 0.4, "CopInspect": 4.5, "TollTax": 3.1, "PleaseFillTank": 1.8,
    "HowManyLitters": 2.2, "litter5": 1.1, "Pay100": 1.6, "Belongging": 3.4,
    "TrafficHit1": 1.2, "TrafficHit2": 1.0, "TrafficHit3": 1.5,
}
MATERIALS = {
    "SkyboxSimple": {"color": "#87b5e8", "floats": {"_Rotation": 0.0, "_Exposure": 1.0}},
    "SkyboxRain": {"color": "#4b5563", "floats": {"_Rotation": 0.0, "_Exposure": 0.55}},
}


# ----------------------------------------------------------------------------------- helpers

def fwd(yaw):
    r = math.radians(yaw)
    return math.sin(r), math.cos(r)


def right(yaw):
    r = math.radians(yaw)
    return math.cos(r), -math.sin(r)


def r2(v):
    return round(v, 2)


def rect(x, y, w, h):
    return {"x": x, "y": y, "w": w, "h": h}


def obj(name, components=None, children=None, **keys):
    o = {"name": name}
    for k in ("tag", "active", "position", "rotation", "scale", "map"):
        if k in keys:
            o[k] = keys.pop(k)
    if keys:
        raise ValueError("unknown keys " + str(keys))
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def text(name, r, t, size=28, color="#ffffff", active=None, extra=None):
    comps = [{"type": "Text", "rect": r, "text": t, "fontSize": size, "color": color}]
    if extra:
        comps += extra
    o = obj(name, comps)
    if active is not None:
        o["active"] = active
    return o


def image(name, r, color, children=None, active=None, sprite=None, extra=None):
    c = {"type": "Image", "rect": r, "color": color}
    if sprite:
        c["sprite"] = sprite
    comps = [c] + (extra or [])
    o = obj(name, comps, children)
    if active is not None:
        o["active"] = active
    return o


def bind(target, component, operation, arg=None):
    b = {"target": target, "component": component, "operation": operation}
    if arg is not None:
        b["arg"] = arg
    return b


def button(name, r, label, bindings, color="#2f6fdb", size=26):
    """A button with its label: at least 120 x 50."""
    assert r["w"] >= 120 and r["h"] >= 50, name
    return obj(name, [
        {"type": "Image", "rect": r, "color": color},
        {"type": "Button", "rect": r, "onClick": bindings},
    ], [text("Label", r, label, size)])


def control(name, r, color, sprite, drives):
    """An on-screen driving control: a button that gives one driving input while held."""
    return obj(name, [
        {"type": "DrivingControl", "input": drives},
        {"type": "Image", "rect": r, "color": color, "sprite": sprite},
        {"type": "Button", "rect": r},
    ])


# The driving lesson's steps: the controls in the order they are taught, and their lines.
LESSON = ["SteerLeft", "SteerRight", "Brake", "Accelerate"]
LESSON_TEXT = {
    "SteerLeft": "Press the left arrow to steer left",
    "SteerRight": "Press the right arrow to steer right",
    "Brake": "Press the brake to slow down or back up",
    "Accelerate": "Press the pedal to drive",
}


def renderer(shape, color, size=None):
    c = {"type": "Renderer", "shape": shape, "color": color}
    if size:
        c["size"] = size
    return c


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


# --------------------------------------------------------------------------------------- buses

BUSES = [
    # name, colour, length, height, top speed, acceleration
    ("City Bus", "#f2c230", 12.0, 3.2, 85, 16),
    ("Coach", "#d9452b", 12.5, 3.6, 95, 15),  # stands higher than the others
    ("Midi Bus", "#3b8ee8", 10.0, 3.1, 90, 19),
    ("Express", "#3fbf6a", 12.0, 3.3, 100, 18),
    ("Double Decker", "#c43bd1", 11.5, 4.3, 80, 14),
    ("Electric", "#f5f5f5", 12.0, 3.2, 95, 22),
]


# Where a free-drive passenger walks when it gets off, in the bus's space: out of the middle door
# and on to the pavement.
ALIGHTING_WAYPOINTS = [[4.0, 0, -1.5], [6.5, 0, -1.5]]


def alighting(root, route, color):
    """A free-drive route's passenger who gets off at its drop: shown by the drop, it steps out a
    second later and walks to the pavement; at the end of its walk the driving controls come
    back. Only the free drive shows these figures."""
    op = "FmovePassenger" + (str(route) if route else "")
    return [
        renderer("person", color, [0.6, 1.75, 0.4]),
        {"type": "dropassengers", "moveSpeed": 2,
         "waypoints": [root + "/Alighting Waypoint %d" % (i + 1)
                       for i in range(len(ALIGHTING_WAYPOINTS))]},
        {"type": "Animator", "states": [
            {"name": "GetOff", "length": 1.5, "next": "Walk",
             "events": [{"time": 1.0, "operation": op}]},
            {"name": "Walk", "loop": True}]},
    ]


def bus_template(i):
    name, color, length, height, top, accel = BUSES[i]
    root = "Bus %d" % i
    half = length / 2
    cams = [
        # 0: the pick-up scene, looking at the front door from the kerb
        ("PickUpCamera", [7.5, 2.2, half - 1.0], [8, -70, 0]),
        # 1: the drop-off scene, from the kerb behind the middle door
        ("DropOffCamera", [7.0, 2.0, -1.5], [8, -110, 0]),
        # 2: the view after the drop, high behind the bus
        ("AfterDropCamera", [0, 7.5, -16.0], [18, 0, 0]),
        # 3: the checkpoint scene, in front and to the left
        ("CheckpointCamera", [-6.0, 2.4, half + 6.0], [6, 150, 0]),
    ]
    children = [obj(n, [{"type": "Camera", "fieldOfView": 55}], active=False, position=p,
                     rotation=r) for n, p, r in cams]
    children += [
        # 4: the doors; their animator stops when passengers have boarded
        obj("Doors", [{"type": "Animator", "states": [
            {"name": "Closed", "loop": True}, {"name": "Opening", "length": 1.0,
                                               "next": "Open"},
            {"name": "Open", "loop": True}],
            "transitions": [{"trigger": "open", "to": "Opening"},
                            {"trigger": "close", "to": "Closed"}]}],
            position=[1.3, 1.2, half - 1.5]),
        # 5: the passenger who gets off at a drop
        obj("Passenger", alighting(root, 0, "#2d7dd2"), active=False, position=[2.6, 0, -1.5]),
        # 6: the attendant who fills the tank
        obj("FuelAttendant", [renderer("person", "#e06c1f", [0.6, 1.8, 0.4])], active=False,
            position=[2.8, 0, -half + 2.0], rotation=[0, -90, 0]),
        obj("Headlights", [{"type": "Light", "color": "#fff4d6", "intensity": 0.8}],
            position=[0, 1.0, half]),
    ]
    # 8 to 10: the passengers of the free drive's routes 1 to 3 who get off at their drop
    # (route 0's is the Passenger above)
    children += [obj("Passenger%d" % k, alighting(root, k, color_k), active=False,
                     position=[2.6, 0, -1.5 - 0.8 * k])
                 for k, color_k in ((1, "#27ae60"), (2, "#d35400"), (3, "#8e44ad"))]
    # 11 on: the free-drive passengers' path from the middle door to the pavement
    children += [obj("Alighting Waypoint %d" % (i + 1), position=p, rotation=[0, 90, 0])
                 for i, p in enumerate(ALIGHTING_WAYPOINTS)]
    comps = [
        {"type": "RigidBody", "mass": 11000 + 500 * i, "drag": 0, "angularDrag": 0.5},
        {"type": "Collider", "center": [0, height / 2, 0], "size": [2.55, height, length]},
        renderer("bus", color, [2.55, height, length]),
        {"type": "VehicleController", "maxSpeedKmh": top, "accelerationKmhPerSecond": accel,
         "brakingKmhPerSecond": 40, "maxSteerDegreesPerSecond": 60},
        {"type": "AudioSource", "clip": "", "volume": 1},
        {"type": "TriggerEnter", "Anouncements": root, "Cam": root + "/PickUpCamera",
         "passenger": root + "/Passenger", "passenger1": root + "/Passenger1",
         "passenger2": root + "/Passenger2", "passenger3": root + "/Passenger3",
         "Man": root + "/FuelAttendant",
         "anim": root + "/Doors", "ParkingCam": root + "/AfterDropCamera"},
        # the driving lesson's volumes and scheme
        {"type": "TutorialLevel"},
    ]
    return {"objects": [obj(root, comps, children, tag="Player")]}


# ------------------------------------------------------------------------------ level layouts
#
# Each level: the start (x, z, yaw), the route corners (x, z), and what stands along it. Volumes
# are (tag, x, z) across the road they stand on; the generator sizes them to the road.

def on_street(z):
    return z in STREET


def road_width_at(x, z):
    for sz, w in STREET.items():
        if abs(z - sz) <= w / 2 + 0.5:
            return w, "street"
    for ax, w in AVENUE.items():
        if abs(x - ax) <= w / 2 + 0.5:
            return w, "avenue"
    raise ValueError("(%s, %s) is not on a road" % (x, z))


def across(x, z, depth=6.0, prefer=None):
    """A volume across the road at (x, z): (width along x, depth along z)."""
    w, kind = road_width_at(x, z)
    if prefer:
        kind = prefer
        w = STREET.get(z) if kind == "street" else AVENUE.get(x)
    return (depth, w) if kind == "street" else (w, depth)


S1, S2, S3, S4, S5, S6, S7 = -637.2, -352.3, 0, 200, 431.7, 524.2, 673.6
A1, A2, A3, A4, A5, A6, A7, A8, A9 = -617, -154.5, -58.5, 182, 260, 500, 564.1, 711.8, 780

# The stops where passengers board: the bus's pose there (x, z, yaw), and the walker class.
LEVELS_DEF = {
    0: dict(start=(700, S7, -90), route=[(700, S7), (492.16, S7), (272.88, S7), (240, S7)],
            vols=[("PickCut", 510, S7), ("Stop", 600, S7), ("Arriving", 370, S7),
                  ("DropCut", 292, S7),
                  # the driving lesson's steps along the first street
                  ("tutorial", 670, S7), ("tutorial", 560, S7), ("tutorial", 440, S7)],
            stop=dict(pose=(492.16, 683.02, -55.71), walker="pickPassenegers"),
            traffic=[(620, S7 + 12, 90), (420, S7 - 12, -90)]),
    1: dict(start=(835, S5, -90), route=[(835, S5), (711.83, S5), (564.1, S5), (564.1, 500)],
            vols=[("fuel", 728, S5), ("Interaction", 640, S5, "street"),
                  ("PickCut", 564.1, 470, "avenue")],
            stop=dict(pose=(564.1, 478, 0), walker="pickPassenegers", terminal=True),
            station=(711.83, 443.49, -90.5)),
    2: dict(start=(-300, S1, 90),
            route=[(-300, S1), (-58.54, S1), (182, S1), (182, S2), (248.84, S2), (290, S2)],
            vols=[("PickCut", -75, S1), ("TrackBox", 0, S1), ("eTrainScene", 22, S1),
                  ("train", 42, S1), ("sTrainScene", 78, S1), ("Arriving", 182, -450),
                  ("DropCut", 232, S2)],
            stop=dict(pose=(-58.54, -637.24, 90), walker="pickPassenegers")),
    3: dict(start=(780, 120, 0), route=[(780, 120), (780, 311.34), (780, S6), (531.54, S6),
                                        (490, S6)],
            vols=[("PickCut", 780, 296, "avenue"), ("Stop", 780, 505, "avenue"),
                  ("Arriving", 650, S6), ("DropCut", 548, S6)],
            stop=dict(pose=(780.09, 311.34, 0), walker="pickPassenegers"),
            arrows=[(780, 200, 0), (780, 420, 0), (700, S6, -90), (600, S6, -90)],
            hits=[(790, 380)]),
    4: dict(start=(-154.5, 120, 0),
            route=[(-154.5, 120), (-154.5, 400.43), (-154.5, S5), (182.5, S5), (225, S5)],
            vols=[("Interaction", -154.5, 320, "avenue"), ("PickCut", -154.5, 385, "avenue"),
                  ("Arriving", 100, S5), ("DropCut", 168, S5)],
            stop=dict(pose=(-154.48, 400.43, 133), walker="pickPassenegers"),
            toll=(-154.5, 250)),
    5: dict(start=(-100, S2, -90),
            route=[(-100, S2), (-182, -340), (A1, S2), (A1, S5), (182.1, S5), (A6, S5),
                   (A6, S6), (523.96, S6), (560, S6)],
            vols=[("fuel", -168, S2), ("PickCut", 165, S5), ("Arriving", A6, 480, "avenue"),
                  ("DropCut", 512, S6)],
            stop=dict(pose=(182.1, 419.91, 90), walker="pickPassenegers"),
            station=(-182, -340, -90)),
    6: dict(start=(564.1, 450, 0), route=[(564.1, 450), (564.1, 598.63), (564.1, S7),
                                          (700, S7)],
            vols=[("LevelComplete", 690, S7)],
            checking=(564.1, 585),
            arrows=[(564.1, 480, 0), (564.1, 640, 0), (620, S7, 90)]),
    7: dict(start=(-58.5, -500, 0), route=[(-58.5, -500), (-58.5, S3), (A6, S3), (A6, S4),
                                           (A6, 300)],
            vols=[("LevelComplete", A6, 290, "avenue")],
            coins=[(-58.5, z) for z in range(-460, -20, 40)] + [(x, S3) for x in range(
                -20, 480, 40)] + [(A6, z) for z in range(40, 280, 40)]),
    8: dict(start=(182, -600, 0), route=[(182, -600), (182, S4), (A6, S4), (A6, S5),
                                         (A7, S5), (A7, 480)],
            vols=[("Checkpointx", 182, z, "avenue") for z in (-520, -400, -280, -160, -40,
                                                              100)]
            + [("Checkpointx", x, S4, "street") for x in (260, 380)]
            + [("Checkpointx", A6, 320, "avenue"), ("Checkpointx", 530, S5, "street"),
               ("PickCut", A7, 465, "avenue")],
            stop=dict(pose=(A7, 470, 0), walker=None)),
    9: dict(start=(260, -600, 0), route=[(260, -600), (260, S3), (A6, S3), (A6, 190)],
            vols=[("Arriving", A6, 100, "avenue"), ("DropCut", A6, 170, "avenue")],
            arrows=[(260, -450, 0), (260, -200, 0), (380, S3, 90), (A6, 60, 0)],
            hits=[(270, -300)]),
    10: dict(start=(-400, S3, 90), route=[(-400, S3), (-200, S3), (100, S3), (350, S3),
                                          (380, S3)],
             vols=[("PickCut", -215, S3), ("tour", 100, S3), ("Arriving", 300, S3),
                   ("DropCut", 345, S3)],
             stop=dict(pose=(-205, S3, 90), walker="pickPassenegers"),
             landmark=(100, -30)),
    11: dict(start=(-600, S2, 90), route=[(-600, S2), (700, S2)],
             vols=[("Camera", -300, S2), ("Camera", 100, S2), ("Click", 300, S2),
                   ("Camera", 450, S2), ("LevelComplete", 690, S2)],
             arrows=[(-450, S2, 90), (-100, S2, 90), (250, S2, 90), (600, S2, 90)],
             cameras=[(-300, S2 - 20), (100, S2 - 20), (450, S2 - 20)]),
    12: dict(start=(-400, S4, -90), route=[(-400, S4), (A1, S4), (A1, 591)],
             vols=[("Arriving", A1, 450, "avenue"), ("Water", A1, 575, "avenue")],
             wash=(A1, 591)),
    13: dict(start=(-400, S5, 90), route=[(-400, S5), (-290, S5), (A3, S5), (A3, S6),
                                          (-300, S6), (-330, S6)],
             vols=[("PickCut", -305, S5), ("Arriving", -200, S6), ("DropCut", -285, S6)],
             stop=dict(pose=(-295, S5, 90), walker="pickPassenegers")),
    14: dict(start=(711.8, -600, 0), route=[(711.8, -600), (711.8, S3), (182, S3), (182, S4),
                                            (182, 300)],
             vols=[("LevelComplete", 182, 290, "avenue")],
             coins=[(711.8, z) for z in range(-560, -20, 45)] + [(x, S3) for x in range(
                 660, 200, -45)] + [(182, z) for z in range(40, 280, 45)]),
    15: dict(start=(A6, -600, 0), route=[(A6, -600), (A6, 100), (A6, 130)],
             vols=[("fuel", A6, -450, "avenue"), ("PickCut", A6, 85, "avenue")],
             stop=dict(pose=(A6, 92, 0), walker="dropassengers"),
             station=(A6, -446, 0)),
    16: dict(start=(780, S4, -90), route=[(780, S4), (650, S4), (400, S4), (195, S4)],
             vols=[("puncture", 650, S4), ("PickCut", 415, S4), ("LevelComplete", 205, S4)],
             stop=dict(pose=(405, S4, -90), walker="pickPassenegers")),
    17: dict(start=(700, S1, -90), route=[(700, S1), (550, S1), (300, S1), (140, S1),
                                          (110, S1)],
             vols=[("PickCut", 565, S1), ("Arriving", 260, S1), ("DropCut", 152, S1)],
             stop=dict(pose=(555, S1, -90), walker="pickPassenegers"),
             transport=[(450, S1 + 5, -90), (330, S1 - 5, 90), (220, S1 + 5, -90)],
             trainstation=(140, S1 - 22)),
    18: dict(start=(-154.5, -600, 0), route=[(-154.5, -600), (-154.5, -450), (-154.5, S3),
                                             (-400, S3), (-430, S3)],
             vols=[("PickCut", -154.5, -465, "avenue"), ("Arriving", -300, S3),
                   ("DropCut", -385, S3)],
             stop=dict(pose=(-154.5, -458, 0), walker="pickPassenegers"),
             accident=(-144, -250), hits=[(-164, -100)]),
    19: dict(start=(-600, S4, 90), route=[(-600, S4), (-450, S4), (182, S4), (182, S5),
                                          (400, S5), (430, S5)],
             vols=[("PickCut", -465, S4), ("Arriving", 300, S5), ("DropCut", 385, S5)],
             stop=dict(pose=(-455, S4, 90), walker="pickPassenegers"),
             transport=[(-200, S4 + 5, -90), (50, S4 - 5, 90), (182 + 5, 320, 180),
                        (280, S5 + 12, -90)]),
}

# Levels whose intro has a cut-scene (level 19 has none).
INTRO_LEVELS = [lv for lv in range(LEVELS) if lv != 19]


class MapWriter:
    """One level's map of the editor: object layers in the order they are added."""

    def __init__(self):
        self.layers = []
        self.next_id = 1

    def layer(self, name):
        layer = {"id": len(self.layers) + 1, "name": name, "type": "objectgroup",
                 "visible": True, "opacity": 1, "x": 0, "y": 0, "draworder": "topdown",
                 "objects": []}
        self.layers.append(layer)
        return layer["objects"]

    def _id(self):
        i = self.next_id
        self.next_id += 1
        return i

    def rect(self, objects, name, tag, cx, cz, w, d, props=None):
        o = {"id": self._id(), "name": name, "type": tag, "x": r2(cx - w / 2),
             "y": r2(cz - d / 2), "width": r2(w), "height": r2(d), "rotation": 0,
             "visible": True}
        if props:
            o["properties"] = props
        objects.append(o)

    def point(self, objects, name, x, z, yaw=0):
        objects.append({"id": self._id(), "name": name, "type": "", "x": r2(x), "y": r2(z),
                        "point": True, "rotation": r2(-yaw) if yaw else 0, "visible": True})

    def polyline(self, objects, name, tag, pts):
        x0, z0 = pts[0]
        objects.append({"id": self._id(), "name": name, "type": tag, "x": r2(x0), "y": r2(z0),
                        "rotation": 0, "visible": True,
                        "polyline": [{"x": r2(x - x0), "y": r2(z - z0)} for x, z in pts]})

    def doc(self):
        return {"type": "map", "version": "1.10", "tiledversion": "1.10.2",
                "orientation": "orthogonal", "renderorder": "right-down", "infinite": False,
                "width": 154, "height": 146, "tilewidth": 10, "tileheight": 10,
                "compressionlevel": -1, "nextlayerid": len(self.layers) + 1,
                "nextobjectid": self.next_id,
                "properties": [{"name": "metresPerPixel", "type": "float", "value": 1},
                               {"name": "elevation", "type": "float", "value": GROUND}],
                "tilesets": [], "layers": self.layers}


def prop(name, typ, value):
    return {"name": name, "type": typ, "value": value}


def visual(shape, color, height=None, solid=None, collider=None):
    p = [prop("renderShape", "string", shape), prop("color", "string", color)]
    if height is not None:
        p.append(prop("height", "float", height))
    if solid is not None:
        p.append(prop("solid", "bool", solid))
    if collider is not None:
        p.append(prop("collider", "bool", collider))
    return p


VOLUME_LOOK = {
    "PickCut": ("stop_marker", "#2ecc7166"), "DropCut": ("stop_marker", "#e74c3c66"),
    "fuel": ("stop_marker", "#f39c1266"), "LevelComplete": ("finish", "#ffffff88"),
    "Checkpointx": ("checkpoint", "#00d2ffaa"), "Water": ("stop_marker", "#3fa9f566"),
    "tour": ("stop_marker", "#9b59b666"),
}


def level_map(lv, d):
    m = MapWriter()
    counts = {}

    def label(tag):
        counts[tag] = counts.get(tag, 0) + 1
        return "%s %d" % (tag, counts[tag])

    vols = m.layer("volumes")
    for v in d["vols"]:
        tag, x, z = v[0], v[1], v[2]
        w, dd = across(x, z, 4.0 if tag == "Checkpointx" else 6.0,
                       v[3] if len(v) > 3 else None)
        look = VOLUME_LOOK.get(tag)
        props = visual(*look, height=4) if look else [prop("height", "float", 4)]
        m.rect(vols, label(tag), tag, x, z, w, dd, props)
    for x, z in d.get("coins", []):
        m.rect(vols, label("Coins"), "Coins", x, z, 3, 3,
               visual("coin", "#ffd700", height=2))
    for x, z in d.get("hits", []):
        m.rect(vols, label("Hit"), "Hit", x, z, 2, 2, visual("cone", "#ff7f00", height=1))

    traffic = m.layer("traffic")
    for i, (x, z, yaw) in enumerate(d.get("traffic", []) + d.get("transport", [])):
        fx, fz = fwd(yaw)
        w, dd = (4.6 * abs(fx) + 1.9 * abs(fz), 4.6 * abs(fz) + 1.9 * abs(fx))
        m.rect(traffic, "Car %d" % (i + 1), "Traffic", x, z, w, dd,
               visual("car", ["#5d6d7e", "#a93226", "#1f618d", "#117864"][i % 4], height=1.5,
                      solid=True))
        # The bus feels a bump only through a trigger volume: a thin one around the car's body
        # plays the crash sound as the bus runs into it.
        m.rect(traffic, "Car %d Bumper" % (i + 1), "Traffic", x, z, w + 0.8, dd + 0.8,
               [prop("height", "float", 1.6)])
    for i, (x, z, yaw) in enumerate(d.get("transport", [])):
        fx, fz = fwd(yaw)
        w, dd = (6.0 * abs(fx) + 3.2 * abs(fz), 6.0 * abs(fz) + 3.2 * abs(fx))
        m.rect(traffic, "Car %d Zone" % (len(d.get("traffic", [])) + i + 1), "transport", x, z,
               w, dd, [prop("height", "float", 2)])

    props = m.layer("props")
    for i, (x, z, yaw) in enumerate(d.get("arrows", [])):
        fx, fz = fwd(yaw)
        w, dd = (5 * abs(fx) + 2 * abs(fz), 5 * abs(fz) + 2 * abs(fx))
        m.rect(props, "Arrow %d" % (i + 1), "Untagged", x, z, w, dd,
               visual("arrow", "#ffe066", height=0.05, collider=False))
    if "station" in d:
        x, z, yaw = d["station"]
        rx, rz = right(yaw)
        m.rect(props, "Fuel Pump", "Untagged", x + rx * 4.5, z + rz * 4.5, 1.2, 1.2,
               visual("pump", "#c0392b", height=2.2, solid=True))
        m.rect(props, "Fuel Canopy", "Untagged", x, z, 14, 14,
               visual("canopy", "#ecf0f133", height=6, collider=False))
    if "landmark" in d:
        x, z = d["landmark"]
        m.rect(props, "Clock Tower", "Untagged", x, z, 10, 10,
               visual("monument", "#d4ac0d", height=40, solid=True))
    for i, (x, z) in enumerate(d.get("cameras", [])):
        m.rect(props, "Camera Pole %d" % (i + 1), "Untagged", x, z, 0.6, 0.6,
               visual("camera_pole", "#7f8c8d", height=5, solid=True))
    if "trainstation" in d:
        x, z = d["trainstation"]
        m.rect(props, "Train Station", "Untagged", x, z, 60, 12,
               visual("platform", "#95a5a6", height=4, collider=False))

    points = m.layer("points")
    sx, sz, syaw = d["start"]
    m.point(points, "Start", sx, sz, syaw)
    if "stop" in d:
        x, z, yaw = d["stop"]["pose"]
        m.point(points, "Stop Pose", x, z, yaw)
    m.polyline(m.layer("route"), "Route", "Route", d["route"])
    return m.doc()


# ------------------------------------------------------------------------------ level objects

def pose_of(lv, d):
    return d["stop"]["pose"]


def stop_group(root, d):
    """The bus stop where passengers board: a shelter, the passengers and their path to the
    front door. The passengers wave as the bus pulls in and walk aboard a few seconds later."""
    x, z, yaw = d["stop"]["pose"]
    fx, fz = fwd(yaw)
    rx, rz = right(yaw)
    door = (x + fx * 4.0 + rx * 1.5, z + fz * 4.0 + rz * 1.5)
    base = (door[0] + rx * 7.0, door[1] + rz * 7.0)  # the stop, on the pavement

    def local(px, pz):
        return [r2(px - base[0]), 0, r2(pz - base[1])]

    walk_yaw = r2(math.degrees(math.atan2(-rx, -rz)))
    children = [obj("Shelter", [renderer("shelter", "#34495e", [4, 2.6, 1.5])],
                    position=local(base[0] + rx * 1.5, base[1] + rz * 1.5),
                    rotation=[0, r2(yaw), 0])]
    walker = d["stop"]["walker"]
    group = root + "/Bus Stop"
    if walker:
        start = (door[0] + rx * 6.0, door[1] + rz * 6.0)
        wps = [(door[0] + rx * 3.0, door[1] + rz * 3.0),
               (door[0] + rx * 0.8, door[1] + rz * 0.8)]
        bus_area = local(x, z)
        here = local(*start)
        centre = [r2(bus_area[0] - here[0]), 1.5, r2(bus_area[2] - here[2])]
        children.append(obj("Passengers", [
            renderer("person_group", "#27ae60", [1.6, 1.75, 0.8]),
            {"type": walker, "moveSpeed": 1.2,
             "waypoints": [group + "/Waypoint %d" % (i + 1) for i in range(len(wps))]},
            {"type": "Animator", "states": [
                {"name": "Idle", "loop": True},
                {"name": "open", "length": 6.0, "next": "Walk",
                 "events": [{"time": 5.0, "operation": "movePassenger"}]},
                {"name": "Walk", "loop": True}]},
            {"type": "Collider", "isTrigger": True, "center": centre, "size": [26, 3, 26]},
            {"type": "CheeringAnimation"},
        ], position=here, rotation=[0, walk_yaw, 0]))
        for i, (wx, wz) in enumerate(wps):
            children.append(obj("Waypoint %d" % (i + 1), position=local(wx, wz),
                                rotation=[0, walk_yaw, 0]))
    else:
        children.append(obj("Waiting Passenger", [renderer("person", "#27ae60",
                                                           [0.6, 1.75, 0.4])],
                            position=local(door[0] + rx * 4.0, door[1] + rz * 4.0)))
    return obj("Bus Stop", None, children, position=[r2(base[0]), GROUND, r2(base[1])])


def security_checkpoint(x, z):
    """The police check across the road: its volume ("Checking") and the gate's animator."""
    return obj("Security Checkpoint", [
        renderer("checkpost", "#1f3a93", [16, 0.2, 6]),
        {"type": "Collider", "isTrigger": True, "center": [0, 2, 0], "size": [16, 4, 6]},
        {"type": "Animator", "states": [
            {"name": "Closed", "loop": True},
            {"name": "Open GAte", "length": 2.0, "next": "Opened"},
            {"name": "Opened", "loop": True}]},
    ], [obj("Police Booth", [renderer("booth", "#2c3e50", [3, 3, 3])], position=[-11, 0, 12]),
        obj("Officer", [renderer("person", "#154360", [0.6, 1.8, 0.4])],
            position=[-5, 0, 14])], tag="Checking", position=[x, GROUND, z])


def cutscene(d):
    """The intro camera: high over the start, looking along the first stretch of the route."""
    sx, sz, _ = d["start"]
    (ax, az), (bx, bz) = d["route"][0], d["route"][1]
    heading = math.degrees(math.atan2(bx - ax, bz - az))
    fx, fz = fwd(heading)
    return obj("CutScene", [
        {"type": "Camera", "fieldOfView": 50, "depth": 2},
        {"type": "Animation", "playAutomatically": True,
         "clips": [{"name": "Flyover", "length": 12.0}]},
    ], position=[r2(sx - fx * 25), GROUND + 18, r2(sz - fz * 25)],
        rotation=[25, r2(heading), 0])


def railway(root):
    """The crossing of level 2 (children 0 to 9 of the level, by index)."""
    rail_x = 60.0
    return [
        # 0: the train, shown when the bus waits at the crossing; its animator drives it past
        obj("Train", [renderer("train", "#7b241c", [3.2, 4.2, 60]),
                      {"type": "Animator", "enabled": False, "states": [
                          {"name": "Crossing", "length": 7.0, "next": "Gone"},
                          {"name": "Gone", "loop": True}]}],
            active=False, position=[rail_x, GROUND, S1 + 60]),
        # 1: the barrier; its animator lifts it once the train has passed
        obj("Crossing Barrier", [renderer("barrier", "#e74c3c", [8, 1.2, 0.3]),
                                 {"type": "Animator", "enabled": False, "states": [
                                     {"name": "Lifting", "length": 2.0, "next": "Up"},
                                     {"name": "Up", "loop": True}]}],
            position=[rail_x - 9, GROUND, S1]),
        obj("Rails", [renderer("rails", "#566573", [3, 0.2, 600])],
            position=[rail_x, GROUND, S1]),
        obj("Crossing Sign West", [renderer("sign", "#f4d03f", [1, 2.5, 0.2])],
            position=[rail_x - 30, GROUND, S1 - 10]),
        obj("Crossing Sign East", [renderer("sign", "#f4d03f", [1, 2.5, 0.2])],
            position=[rail_x + 30, GROUND, S1 + 10]),
        obj("Barrier Post", [renderer("post", "#ecf0f1", [0.4, 1.5, 0.4])],
            position=[rail_x - 9, GROUND, S1 - 9]),
        obj("Signal Box", [renderer("building", "#a04000", [4, 4, 4])],
            position=[rail_x + 12, GROUND, S1 - 16]),
        obj("Far Barrier", [renderer("barrier", "#e74c3c", [8, 1.2, 0.3])],
            position=[rail_x + 9, GROUND, S1]),
        # 8: the red warning light while the train passes
        obj("Warning Light", [renderer("light", "#ff0000", [0.5, 0.5, 0.5]),
                              {"type": "Light", "color": "#ff2020", "intensity": 1.5}],
            active=False, position=[rail_x - 9, GROUND + 3, S1 - 9]),
        # 9: the green light when the way is clear
        obj("Clear Light", [renderer("light", "#00ff40", [0.5, 0.5, 0.5]),
                            {"type": "Light", "color": "#20ff40", "intensity": 1.5}],
            active=False, position=[rail_x - 9, GROUND + 2.4, S1 - 9]),
    ]


def level_template(lv):
    d = LEVELS_DEF[lv]
    root = "Level %d" % lv
    children = []
    if lv == 2:
        children += railway(root)
    if lv == 10:
        # 0: the tour's view of the clock tower, shown while the bus stands at the tour stop
        x, z = d["landmark"]
        children.append(obj("Tour View", [{"type": "Camera", "fieldOfView": 45, "depth": 2}],
                            active=False, position=[x + 30, GROUND + 12, z + 35],
                            rotation=[15, -140, 0]))
    if lv in INTRO_LEVELS:
        children.append(cutscene(d))
    if "stop" in d:
        children.append(stop_group(root, d))
    if "toll" in d:
        x, z = d["toll"]
        children.append(obj("Toll Plaza", None, [
            obj("TollBarrier", [
                renderer("barrier", "#f1c40f", [12, 1.2, 0.4]),
                {"type": "Collider", "isTrigger": True, "center": [0, 1.5, -6],
                 "size": [16, 3, 8]},
                {"type": "Animator", "states": [
                    {"name": "Closed", "loop": True},
                    {"name": "Opening", "length": 1.5, "next": "Open"},
                    {"name": "Open", "loop": True},
                    {"name": "Closing", "length": 1.5, "next": "Closed"}],
                 "transitions": [{"trigger": "open", "to": "Opening"},
                                 {"trigger": "close", "from": "Open", "to": "Closing"}]},
                {"type": "TollBarrier"},
            ], tag="Toll"),
            obj("Toll Booth", [renderer("booth", "#bdc3c7", [3, 3, 4]),
                               {"type": "Collider", "center": [0, 1.5, 0],
                                "size": [3, 3, 4]}], position=[11, 0, 0]),
        ], position=[x, GROUND, z]))
    if "checking" in d:
        x, z = d["checking"]
        children.append(security_checkpoint(x, z))
    if "wash" in d:
        x, z = d["wash"]
        children.append(obj("Bus Station", None, [
            obj("Bus Wash", [renderer("wash", "#5dade2", [6, 5, 16]),
                             {"type": "Animator", "enabled": False, "states": [
                                 {"name": "Washing", "length": 5.0, "loop": True}]}],
                tag="wash"),
            obj("Depot Gate", [
                renderer("gate", "#7f8c8d", [16, 3, 0.4]),
                {"type": "Collider", "isTrigger": True, "center": [0, 1.5, 0],
                 "size": [16, 3, 4]},
                {"type": "Animator", "states": [
                    {"name": "Closed", "loop": True},
                    {"name": "Open GAte", "length": 1.5, "loop": False},
                    {"name": "CloseGate", "length": 1.5, "next": "Closed"}],
                 "transitions": [{"trigger": "open", "to": "Open GAte"}]},
                {"type": "ParkingGate"}], tag="Gate", position=[0, 0, -40]),
        ], position=[x, GROUND, z]))
    if d.get("stop", {}).get("terminal"):
        x, z, _ = d["stop"]["pose"]
        children.append(obj("Terminal", None, [
            obj("Terminal Building", [renderer("building", "#d5dbdb", [10, 6, 30])],
                position=[14, 0, 10]),
            obj("Terminal Gate", [
                renderer("gate", "#7f8c8d", [16, 3, 0.4]),
                {"type": "Collider", "isTrigger": True, "center": [0, 1.5, 0],
                 "size": [16, 3, 4]},
                {"type": "Animator", "states": [
                    {"name": "Closed", "loop": True},
                    {"name": "Open GAte", "length": 1.5, "loop": False},
                    {"name": "CloseGate", "length": 1.5, "next": "Closed"}],
                 "transitions": [{"trigger": "open", "to": "Open GAte"}]},
                {"type": "ParkingGate"}], tag="Gate", position=[0, 0, -30]),
        ], position=[x, GROUND, z]))
    if "accident" in d:
        x, z = d["accident"]
        children.append(obj("AccidentBus", [renderer("bus", "#6e2c00", [2.55, 3.2, 12])],
                            position=[x, BUS_Y, z], rotation=[0, 20, 8]))
    if lv in (1, 5, 15):
        sx, sz, syaw = d["station"]
        rx, rz = right(syaw)
        children.append(obj("Fuel men Idle", [renderer("person", "#e06c1f",
                                                       [0.6, 1.8, 0.4])],
                            position=[r2(sx + rx * 6), GROUND, r2(sz + rz * 6)],
                            rotation=[0, r2(syaw - 90), 0]))
    return {"objects": [obj(root, None, children, map="maps/level_%02d.tmj" % lv)]}


# --------------------------------------------------------------------------------------- scene

GM = "GameManager"


def gm(op, arg=None):
    return bind(GM, "GamePlayManager", op, arg)


def nav(op):
    return bind("LevelNavigation", "LoadNextLevel", op)


def show(target, shown):
    """Shows (or hides) the target object itself."""
    return bind(target, "GameObject", "SetActive", 1 if shown else 0)


def end_buttons(y, cx=640, gap=10):
    """Restart and Home side by side, gap pixels either side of the centre cx."""
    return [button("Restart", rect(cx - gap - 130, y, 130, 56), "Restart",
                   [nav("RestartLevel")], "#e67e22"),
            button("Home", rect(cx + gap, y, 130, 56), "Home", [nav("MainMenu")], "#7f8c8d")]


def panel(name, r, title, children, color="#102040e6", active=False, title_size=34):
    kids = [text("Title", rect(r["x"] + 20, r["y"] + 16, r["w"] - 40, 50), title,
                 title_size)] + children
    return image(name, r, color, kids, active=active)


SETTINGS = "Canvas/SoundSettings"


def sound_settings(sound, clicks=(), music="SoundHandler"):
    """The level's settings panel, opened from the pause panel: the steering scheme and the
    music and sound levels. Its holder is active from the start, so that the stored levels
    reach the sources as the level loads (and a manager that hands the settings its own
    effects source finds them); the panel itself shows only while it is opened. sound is the
    effects source the sound slider sets, clicks the bindings that play the close button's
    click."""
    p = SETTINGS
    handler = "SliderSettings"

    def slider(name, y, operation):
        return obj(name, [{"type": "Slider", "rect": rect(560, y, 340, 28), "minValue": 0,
                           "maxValue": 1, "value": 1,
                           "onValueChanged": [bind(p, handler, operation)]}])

    return obj("SoundSettings", [
        {"type": handler, "Music": music, "Sound": sound,
         "M_Slider": p + "/Panel/MusicSlider", "S_Slider": p + "/Panel/SoundSlider"},
    ], [panel("Panel", rect(340, 250, 600, 420), "Settings", [
        text("ControlsCaption", rect(360, 316, 560, 36), "Steering", 24, "#ffd700"),
        button("Buttons", rect(370, 356, 170, 56), "Buttons", [bind(p, handler,
                                                                    "SetMobileController", 0)]),
        button("Tilt", rect(555, 356, 170, 56), "Tilt", [bind(p, handler,
                                                              "SetMobileController", 1)]),
        button("Wheel", rect(740, 356, 170, 56), "Wheel", [bind(p, handler,
                                                                "SetMobileController", 2)]),
        text("MusicCaption", rect(380, 440, 160, 40), "Music", 28),
        slider("MusicSlider", 446, "OnMusicSliderValueChange"),
        text("SoundCaption", rect(380, 510, 160, 40), "Sound", 28),
        slider("SoundSlider", 516, "OnSoundSliderValueChange"),
        button("Close", rect(560, 590, 160, 56), "Close",
               list(clicks) + [show(p + "/Panel", False), show("Canvas/PausePanel", True)],
               "#7f8c8d"),
    ])])


def settings_button(y, clicks=()):
    """The pause panel's button that puts the pause panel away and opens the settings."""
    return button("Settings", rect(560, y, 160, 56), "Settings",
                  list(clicks) + [show("Canvas/PausePanel", False),
                                  show(SETTINGS + "/Panel", True)], "#2f6fdb")


# The interface is laid out on the 1280 x 720 canvas around what the advert network puts on top
# of it: the standard banner spans the whole top of the screen (about 157 px), so nothing sits
# above TOP while the game is played; the rectangle that comes with the level-complete popup
# takes the bottom left corner (up to RECT_RIGHT, from RECT_TOP down), so that popup keeps to
# its right. The player's things keep to columns: the left one holds the score, the briefing,
# the stage and the fuel above the steering; the right one the pause button, the speed and the
# mini-map above the pedals; the middle one the clock, the info line, and under them the
# messages and the panels that stop the play.
TOP = 170
RECT_RIGHT, RECT_TOP = 530, 283
# The mini-map's left edge: the panels of the middle column keep left of it.
MINI_MAP_LEFT = 1080


def canvas():
    h = "Canvas/HUD/"
    hud = [
        # the speed, in the right column under the pause button; it turns red past the limit
        text("SpeedMeter", rect(1100, 232, 160, 44), "0", 40, extra=[
            {"type": "Animator", "enabled": False,
             "states": [{"name": "Pulse", "length": 0.6, "loop": True}]}]),
        text("SpeedUnit", rect(1100, 274, 160, 22), "km/h", 18, "#c8d6ff"),
        image("FuelFrame", rect(30, 524, 260, 36), "#00000088", [
            text("FuelLabel", rect(36, 528, 60, 28), "FUEL", 20),
            image("FuelGauge", rect(100, 532, 180, 20), "#ffffff", sprite="FuelGreen",
                  extra=[]),
        ]),
        image("CLK", rect(540, TOP, 200, 64), "#000000aa", [
            text("Minutes", rect(550, TOP + 6, 80, 52), "4", 40),
            text("Colon", rect(630, TOP + 6, 20, 52), ":", 40),
            text("Seconds", rect(650, TOP + 6, 80, 52), "59", 40),
        ], active=False),
        # a level counts either coins or checkpoints, never both, so they share a place
        image("Coins", rect(20, TOP, 200, 54), "#000000aa", [
            image("CoinIcon", rect(28, TOP + 7, 40, 40), "#ffd700", sprite="Coin"),
            text("CoinScore", rect(76, TOP + 4, 136, 46), "0", 32),
        ], active=False),
        image("Checkpoint", rect(20, TOP, 200, 54), "#000000aa", [
            text("CheckpointLabel", rect(28, TOP + 4, 90, 46), "CP", 28, "#00d2ff"),
            text("CheckpointScore", rect(112, TOP + 4, 100, 46), "0/10", 32),
        ], active=False),
        # and a level has either the speed limit or the traffic warning
        image("LimitUI", rect(20, 230, 200, 64), "#ffffffdd", [
            text("LimitText", rect(28, 234, 184, 56), "Speed Limit 70", 24, "#c0392b"),
        ], active=False),
        image("Transport2", rect(20, 230, 320, 54), "#000000aa", [
            text("TrafficText", rect(28, 234, 304, 46), "Don't hit the traffic!", 24,
                 "#ff6b6b"),
        ], active=False),
        button("InfoButton", rect(230, TOP, 120, 54), "Info", [gm("CheckInfo")], "#16a085"),
        # the info line, under the clock: it may stay up to the end of the level
        image("Info_Box", rect(360, 240, 560, 64), "#102040e6", [
            text("Information", rect(372, 244, 536, 56), "", 24),
        ], active=False),
        text("InfoYes", rect(360, TOP + 2, 170, 50), "Good luck!", 24, "#2ecc71",
             active=False),
        text("InfoNo", rect(360, TOP + 2, 170, 50), "Maybe later", 24, "#e67e22",
             active=False),
        image("MissionPanel", rect(20, 476, 270, 40), "#00000066", [
            text("MissionFirstHalf", rect(28, 480, 254, 32), "Stage 1 of 2", 22),
            text("MissionSecondHalf", rect(28, 480, 254, 32), "Stage 2 of 2", 22,
                 active=False),
        ]),
        image("MiniMapFrame", rect(1080, 304, 180, 180), "#00000055", [
            text("MiniMapLabel", rect(1080, 456, 180, 26), "MAP", 18, "#c8d6ff"),
        ]),
        # the pause button opens the pause panel and holds the bus and the clocks; it is put
        # away while the panel is open
        button("PauseButton", rect(1140, TOP, 120, 54), "Pause",
               [show("Canvas/PausePanel", True), show("Canvas/HUD/PauseButton", False),
                nav("pause")], "#34495e"),
        # starting the engine puts the briefing and the advert notice away with the button
        button("Engine", rect(1090, 494, 170, 56), "Start Engine",
               [gm("startTimer"), gm("StartGamePlay"), gm("UIcontroller"), gm("Music"),
                show("Canvas/HUD/Objective", False), show("Canvas/HUD/AdLoading", False),
                show("Canvas/HUD/Engine", False)], "#c0392b", 24),
        button("SkipCutScene", rect(560, 640, 160, 60), "Skip", [gm("skipCutScene")],
               "#7f8c8d"),
        # the briefing, in the left column until the engine starts
        image("Objective", rect(20, 304, 330, 164), "#102040cc", [
            text("ObjectiveTitle", rect(32, 308, 306, 30), "Objectives", 24, "#ffd700"),
            text("Boxtext", rect(32, 340, 306, 124), "", 20),
        ], active=False),
        # the messages while driving, in the middle under the info line
        text("SpeedCameraReading", rect(490, 316, 300, 56), "", 40, "#ffffff",
             active=False),
        text("OverSpeed", rect(440, 376, 400, 56), "Over speed! Slow down", 34, "#ff3b30",
             active=False),
        text("TrainTrack", rect(390, 316, 500, 56), "Railway crossing ahead!", 34,
             "#ffd700", active=False),
        text("MinorAccident", rect(390, 376, 500, 56), "Minor accident! Drive carefully.",
             30, "#ff9500", active=False),
        text("ACtext", rect(360, 496, 560, 50), "Passenger: \"Could you turn on the AC?\"",
             26, "#ffffff", active=False),
        text("DrinkText", rect(360, 496, 560, 50),
             "Passenger: \"Can I have a cold drink, please?\"", 26, "#ffffff", active=False),
        # the on-screen driving controls, and the driving lesson over them: the lesson's
        # fader lies at the place given by the number of controls (4), and the control being
        # taught comes right above it, the others under it
        obj("Controllers", None, [
            control("SteerRight", rect(170, 580, 120, 120), "#ffffff44", "ArrowRight",
                    "steerRight"),
            control("Brake", rect(990, 580, 120, 120), "#ff000044", "Brake", "brake"),
            control("Accelerate", rect(1130, 560, 130, 140), "#00ff0044", "Pedal",
                    "accelerate"),
            obj("Tutorials", [{
                "type": "Tutorials",
                "btns": [h + "Controllers/" + n for n in LESSON],
                "Fader": h + "Controllers/Tutorialz/Fader",
                "Text": h + "Controllers/Tutorialz/Instruction",
                "ButtonText": [LESSON_TEXT[n] for n in LESSON],
                "Hand": [h + "Controllers/Tutorialz/Hand" + n for n in LESSON],
                "Tutorialz": h + "Controllers/Tutorialz"}]),
            obj("Tutorialz", None, [
                image("Fader", rect(0, 0, CANVAS_W, CANVAS_H), "#000000b0", active=False),
                text("Instruction", rect(290, 250, 700, 60), LESSON_TEXT[LESSON[0]], 34,
                     "#ffe066"),
            ] + [image("Hand" + n, rect(x, 470, 80, 90), "#ffffffdd", sprite="Hand",
                       active=n == LESSON[0])
                 for n, x in zip(LESSON, (50, 190, 1010, 1155))]),
            control("SteerLeft", rect(30, 580, 120, 120), "#ffffff44", "ArrowLeft",
                    "steerLeft"),
        ]),
        text("AdLoading", rect(540, 496, 200, 40), "Ad loading...", 22, "#c8d6ff",
             active=False),
    ]
    # The fuel station's talk, its offers and the refill come one after the other, in the
    # middle of the screen: the offers are popups of one size.
    def offer(name, title, price, amount, button_name, label, bindings):
        return panel(name, rect(390, 316, 500, 246), title, [
            text("Price", rect(410, 384, 460, 34), price, 26),
            text("BalanceLabel", rect(410, 420, 200, 34), "Your coins:", 26),
            text(amount, rect(610, 420, 260, 34), "0", 26, "#ffd700"),
            button(button_name, rect(560, 494, 160, 56), label, bindings, "#27ae60"),
        ])

    dialogs = [
        image("FuelConversation", rect(360, 400, 560, 80), "#000000cc", [
            text("Line", rect(376, 408, 528, 64), "", 30),
        ], active=False),
        offer("FuelPopup", "Fill the tank?", "Full tank: 100 coins", "CoinAmountOnFuel",
              "FillButton", "Fill", [gm("StartFuelFilling")]),
        offer("PaidFuel", "Low fuel!", "Refuel for 100 coins", "CoinsAmountOnFuel2",
              "RefuelButton", "Refuel", [gm("paidRepair"), gm("resumeFuel")]),
        # shown with the low-fuel popup, on it between the coins and the button
        text("Reward", rect(410, 456, 460, 32), "Refuel now to keep driving", 22, "#ffd700",
             active=False),
        offer("Puncture", "Puncture!", "Repair the tyre for 50 coins",
              "CoinAmountOnPuncture", "RepairButton", "Repair", [gm("paidRepair")]),
        offer("TollTax", "Toll plaza", "Toll: 100 coins", "CoinAmountOnTollTax", "PayButton",
              "Pay", [gm("paidRepair")]),
        obj("FillingBar", [
            {"type": "Slider", "rect": rect(440, 444, 400, 30), "minValue": 0, "maxValue": 1,
             "value": 0.5, "interactable": False}],
            [text("FillingLabel", rect(440, 400, 400, 36), "Filling the tank...", 26)],
            active=False),
    ]
    pause_panel = [
        # the pause panel: resume lets the bus and the clocks go and closes it; restart and home
        # leave the level
        panel("PausePanel", rect(440, 316, 400, 318), "Paused", [
            button("Resume", rect(560, 392, 160, 56), "Resume",
                   [show("Canvas/PausePanel", False), show("Canvas/HUD/PauseButton", True),
                    nav("resume")], "#27ae60"),
            settings_button(464),
        ] + end_buttons(536)),
        # its sound slider sets the click source, whose level the bus's announcements take
        sound_settings("LevelNavigation"),
    ]
    overlays = [
        image("Waterdrop", rect(0, 0, CANVAS_W, CANVAS_H), "#5dade255", [
            text("WashLabel", rect(440, 330, 400, 60), "Washing the bus...", 34),
        ], active=False),
        image("Snap", rect(0, 0, CANVAS_W, CANVAS_H), "#ffffffbb", active=False),
        image("Fade", rect(0, 0, CANVAS_W, CANVAS_H), "#000000dd", active=False),
        image("FadeCS", rect(0, 0, CANVAS_W, CANVAS_H), "#000000aa", [
            text("CheckLabel", rect(390, 330, 500, 50), "Security check in progress", 28),
        ], active=False),
    ]
    # The level's end keeps right of the rectangle advert and left of the mini-map; the parking
    # offer (on a level where the standard banner comes back instead) takes the place of the
    # steering, which the end puts away, and its advert notice the place of the briefing.
    end_x, end_w = 540, 530
    assert end_x >= RECT_RIGHT and end_x + end_w <= MINI_MAP_LEFT
    # The popup's controls in a row: again, home, the level list and the next level.
    row_w, row_gap = 120, 10
    row_x = [end_x + row_gap + k * (row_w + row_gap) for k in range(4)]
    ends = [
        obj("LevelComplete", [{"type": "Partyy", "UnlockParkingMode":
                               "Canvas/LevelComplete/UnlockParkingMode",
                               "RewardLoading": "Canvas/LevelComplete/RewardLoading",
                               "RewardText": "Canvas/LevelComplete/RewardLoading/RewardText"}],
            [
                # 0: the celebration while the bus stands at the end; it stays over the popup
                text("Celebration", rect(end_x, 316, end_w, 84), "Level Complete!", 52,
                     "#ffd700"),
                # 1: the popup with the rewards, shown after the celebration
                panel("Popup", rect(end_x, 408, end_w, 302), "Level Complete", [
                    text("RewardLabel", rect(575, 476, 220, 32), "Reward:", 26),
                    text("CoinText", rect(795, 476, 240, 32), "0", 26, "#ffd700"),
                    text("TimeLabel", rect(575, 510, 220, 32), "Time taken:", 26),
                    text("TimerTaken", rect(795, 510, 240, 32), "", 26),
                    text("TimeRewardLabel", rect(575, 544, 220, 32), "Time bonus:", 26),
                    text("TotalReward", rect(795, 544, 240, 32), "", 26, "#ffd700"),
                    text("RankLabel", rect(575, 578, 460, 34), "", 24, "#c8d6ff"),
                    button("Restart", rect(row_x[0], 634, row_w, 56), "Restart",
                           [nav("RestartLevel")], "#e67e22"),
                    button("Home", rect(row_x[1], 634, row_w, 56), "Home", [nav("MainMenu")],
                           "#7f8c8d"),
                    # back to the menu's career level list, to choose the next level there
                    button("Levels", rect(row_x[2], 634, row_w, 56), "Levels",
                           [nav("NextLevel")], "#2f6fdb"),
                    button("Next", rect(row_x[3], 634, row_w, 56), "Next",
                           [nav("NextCareerLevel")], "#27ae60"),
                ], title_size=30),
                # 2: the offer to unlock the parking mode
                panel("UnlockParkingMode", rect(20, 570, 500, 140), "Parking Mode", [
                    text("Offer", rect(36, 640, 300, 56), "Watch an ad to unlock it!", 22),
                    button("Claim", rect(350, 640, 150, 56), "Unlock",
                           [bind("Canvas/LevelComplete", "Partyy", "ClaimParkingMode")],
                           "#8e44ad"),
                ], title_size=28),
                image("RewardLoading", rect(20, 320, 330, 100), "#000000dd", [
                    text("RewardText", rect(30, 330, 310, 80), "", 30),
                ], active=False),
            ], active=False),
    ] + [panel(name, rect(360, 316, 560, 246), title, [
        text("Reason", rect(380, 386, 520, 40), reason, 28),
    ] + end_buttons(470), color="#401010e6") for name, title, reason in (
        ("Fail", "Level Failed", "You hit the traffic."),
        ("TimeOver", "Time Over", "You ran out of time."),
        ("OutOfFuel", "Level Failed", "The tank is empty."))]
    screens = [
        image("Pick_Drop_fader", rect(0, 0, CANVAS_W, CANVAS_H), "#000000"),
        image("LoadingScreen", rect(0, 0, CANVAS_W, CANVAS_H), "#1d2a44", [
            text("LoadingTitle", rect(340, 240, 600, 80), "City Bus", 60),
            text("LoadingLevel", rect(340, 330, 600, 60), "Level 1", 40, "#ffd700"),
            text("LoadingBar", rect(340, 400, 600, 50), "", 30, "#c8d6ff"),
        ]),
    ]
    return obj("Canvas", [{"type": "Canvas", "mode": "overlay"}],
               [obj("HUD", None, hud)] + dialogs + overlays + ends + pause_panel + screens)


def scene():
    c = "Canvas/"
    h = c + "HUD/"
    start_points = []
    for lv in range(LEVELS):
        x, z, yaw = LEVELS_DEF[lv]["start"]
        start_points.append(obj("Start %d" % lv, position=[x, BUS_Y, z],
                                rotation=[0, yaw, 0]))
    manager = {
        "type": "GamePlayManager",
        "Missions": ["Level%d" % lv for lv in range(LEVELS)],
        "PlayerPosition": ["StartPoints/Start %d" % lv for lv in range(LEVELS)],
        "buses": ["Bus%d" % i for i in range(len(BUSES))],
        "loadingscreen": c + "LoadingScreen",
        "loading_level": c + "LoadingScreen/LoadingLevel",
        "loadingbar": c + "LoadingScreen/LoadingBar",
        "objective": h + "Objective", "Boxtext": h + "Objective/Boxtext",
        "Information": h + "Info_Box/Information", "Info_Box": h + "Info_Box",
        "InfoYes": h + "InfoYes", "InfoNo": h + "InfoNo",
        "CLK": h + "CLK", "SkipCutScene": h + "SkipCutScene", "Engine": h + "Engine",
        "AdLoadingScreen": h + "AdLoading", "controllers": h + "Controllers",
        "SpeedMeter": h + "SpeedMeter", "coinScore": h + "Coins/CoinScore",
        "Coins": h + "Coins", "checkpoint": h + "Checkpoint",
        "checkpointScore": h + "Checkpoint/CheckpointScore", "LimitUI": h + "LimitUI",
        "Transport2": h + "Transport2",
        "TollTaxBtn": c + "TollTax", "PaidFuelbutton": c + "PaidFuel",
        "Pbutton": c + "Puncture", "Reward": c + "Reward",
        "Pick_Drop_fader": c + "Pick_Drop_fader",
        "skyboxSimple": "SkyboxSimple", "skyboxRain": "SkyboxRain",
        "lightColor": "Sun", "Rain": "Rain",
        "DriveCamera": "DriveCamera", "fade": c + "Fade", "fadeCS": c + "FadeCS",
        "slider": c + "FillingBar", "FuelPopup": c + "FuelPopup",
        "fuelconversation": c + "FuelConversation",
        "CoinAmountOnFuel": c + "FuelPopup/CoinAmountOnFuel",
        "CoinsAmountOnFuel2": c + "PaidFuel/CoinsAmountOnFuel2",
        "CoinAmountOnPuncture": c + "Puncture/CoinAmountOnPuncture",
        "CoinAmountOnTollTax": c + "TollTax/CoinAmountOnTollTax",
        "SpeedCamera": h + "SpeedCameraReading", "OverSpeedC": h + "OverSpeed",
        "Snap": c + "Snap", "TrainTrack": h + "TrainTrack", "Waterdrop": c + "Waterdrop",
        "MinorAccident": h + "MinorAccident", "ACtext": h + "ACtext",
        "DrinkText": h + "DrinkText", "comp": c + "LevelComplete",
        "coinText": c + "LevelComplete/Popup/CoinText", "Fail": c + "Fail",
        "PromoGameA": "https://busgame.example.org/games/old-bus",
        "PromoGameB": "https://busgame.example.org/games/coach-tour",
    }
    objects = [
        obj("Main Camera", [{"type": "Camera", "depth": -1}], tag="MainCamera",
            position=[0, 900, 0], rotation=[90, 0, 0]),
        obj("Sun", [{"type": "Light", "color": "#808080", "intensity": 1.0}],
            position=[0, 1000, 0], rotation=[50, -30, 0]),
        obj("Rank", [{"type": "Rank", "ranks": RANKS,
                      "rank": "Canvas/LevelComplete/Popup/RankLabel"}]),
        obj("SoundHandler", [
            {"type": "AudioSource", "clip": "CityTheme1", "volume": 0.3, "loop": True,
             "playOnAwake": True},
            {"type": "SoundHandler", "BGAudio": "SoundHandler",
             "MinorAccident": "MinorAccident", "TrainPassing": "TrainPassing",
             "DepartureTime": "DepartureTime", "ArrivingSoon": "ArrivingSoon",
             "CoinsCollect": "CoinsCollect", "CopInspect": "CopInspect", "TollTax": "TollTax",
             "PleaseFillTank": "PleaseFillTank", "HowManyLitters": "HowManyLitters",
             "litter5": "litter5", "Pay100": "Pay100", "Belongging": "Belongging",
             "TrafficHit": ["TrafficHit1", "TrafficHit2", "TrafficHit3"],
             "BGSounds": ["CityTheme1", "CityTheme2", "CityTheme3"]},
        ]),
        obj("MiniMapCamera", [{"type": "Camera", "fieldOfView": 40, "depth": 1},
                              {"type": "MiniMap"}], position=[0, GROUND + 120, 0],
            rotation=[90, 0, 0]),
        obj("MissionDisplay", [{"type": "MissionHandler", "Parts": [
            h + "MissionPanel/MissionFirstHalf", h + "MissionPanel/MissionSecondHalf"]}]),
        obj("Weather", [{"type": "WeatherController", "skybox": "SkyboxSimple",
                         "rotationSpeed": 1}]),
        obj("Rain", [renderer("rain", "#aab7c4"),
                     {"type": "AudioSource", "clip": "", "volume": 0.5}], active=False),
        obj("SpeedWarning", [{"type": "SpeedChecker", "text": h + "SpeedMeter"}]),
        obj("DriveCamera", [{"type": "Camera", "fieldOfView": 60, "depth": 0}],
            position=[0, GROUND + 6, -14]),
        obj("StartPoints", None, start_points),
        obj("City", map="maps/new_city1.tmj"),
        obj("LevelNavigation", [
            {"type": "AudioSource", "clip": "Click", "volume": 1},
            {"type": "LoadNextLevel", "ButtonSound": "LevelNavigation"}]),
        obj("LevelEndScreen", [{"type": "GoToMainMenu",
                                "TimerTaken": c + "LevelComplete/Popup/TimerTaken",
                                "TotalReward": c + "LevelComplete/Popup/TotalReward"}]),
        canvas(),
        obj(GM, [manager, {"type": "RigidBody", "isKinematic": True},
                 {"type": "Animation", "clips": [{"name": "Intro", "length": 1.0}]}]),
        # these read the level the manager has set up, so they come after it
        obj("FuelTank", [{"type": "Fuel", "my": h + "FuelFrame/FuelGauge",
                          "Lvlfail": c + "OutOfFuel", "yellow": "FuelYellow",
                          "red": "FuelRed", "green": "FuelGreen"}]),
        obj("LevelClock", [{"type": "clock", "timersec": h + "CLK/Seconds",
                            "timermin": h + "CLK/Minutes", "Totalmin": 4, "totalsec": 59,
                            "TimeOver": c + "TimeOver"}]),
        obj("Stopwatch", [{"type": "Timer"}]),
    ]
    return {"objects": objects}


# ---------------------------------------------------------------------------------------- main

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    content = args[0] if args else os.path.join(here, "..", "content")
    write_json(os.path.join(content, "scenes", "new_city1.json"), scene())
    for i in range(len(BUSES)):
        write_json(os.path.join(content, "templates", "bus_%d.json" % i), bus_template(i))
    for lv in range(LEVELS):
        write_json(os.path.join(content, "templates", "level_%02d.json" % lv),
                   level_template(lv))
        write_json(os.path.join(content, "maps", "level_%02d.tmj" % lv),
                   level_map(lv, LEVELS_DEF[lv]))
    # What content/game.json must list for these files.
    listing = {
        "scenes": [{"name": "New City1", "file": "scenes/new_city1.json"}],
        "templates": [{"name": "Bus%d" % i, "file": "templates/bus_%d.json" % i}
                      for i in range(len(BUSES))]
        + [{"name": "Level%d" % lv, "file": "templates/level_%02d.json" % lv}
           for lv in range(LEVELS)],
        "materials": MATERIALS, "clips": CLIPS,
    }
    if "--listing" in sys.argv:
        print(json.dumps(listing, indent=2))


if __name__ == "__main__":
    main()
