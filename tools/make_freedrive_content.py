#!/usr/bin/env python3
"""Writes the free drive's content: the scene "Free Drive" (content/scenes/free_drive.json), the
open city it stands in (the template "FreeDriveCity", content/templates/free_city.json: the
career city's map content/maps/new_city1.tmj with every district open), and the free-drive level
object (the template "FreeDriveLevel", content/templates/free_drive_level.json with
content/maps/free_drive.tmj: the coins, the checkpoints, the pick-up area with its four route
boxes and the driver's routes; the route markers, the destinations' volumes under their markers
and the gates sit in the template).

The outputs are the designers' files from then on: they are meant to be read and edited by hand
or in the map editor. Run this again only to start them afresh.

    python3 tools/make_freedrive_content.py [CONTENT_DIR] [--listing]

Coordinates are the city's world metres, as in tools/make_career_content.py: x east, z north
(the map's y), the ground at 651.5, a yaw of 0 faces +z and 90 faces +x.

A passenger route, as the bus's trigger handler plays it: the bus comes north up Mill Avenue
(x 500) in the lane of its route, where the route's box ("P1Box".."P4Box") shows its selection
marker while the bus stays in it, and on into its lane's boarding volume ("FPickCut", "Boarding
0".."Boarding 3", each at the head of its lane inside the lane's box, where the avenue meets
Market Street). The bus's handler hides the boarding volume it enters, so each lane boards once;
a bus straddling two lanes meets both volumes and boards both routes. The boarding scene holds
the bus, turned the way its route leaves the crossing (routes 0 and 1 west, route 2 east, route
3 straight on), and at its end every route whose selection marker is shown boards (destination
marker on, pick-up marker off). At route 0's destination the bus first meets the stop
("FBusStop2"), which docks it at the stop's middle and shows route 0's passenger, inside the drop
volume ("FNdrop"); routes 1 and 2 have the drop volume alone. The drop shows the route's passengers
and lets the bus go after its hold; each passenger gets off and walks to the pavement (the bus's
alighting walkers), and at the end of the walk the driving controls come back and the route's
destination marker goes (route 0's also shows the after-drop marker). Only route 0 docks: the stop
shows route 0's passenger wherever it stands, and that passenger is gone after its walk. Route 3's
destination has the alighting volume ("FDropCut") alone, at its stop's middle: the
alighting scene turns the bus along the street, shows the after-drop marker, hides the destination
marker and gives the controls back. No destination has both a walk and the alighting scene: that
scene hides the first destination marker shown, which would be another route's. A destination's
volumes are children of its route's destination marker, so they are there only while that
route's passengers ride: a bus that reaches a destination first (or again) drives through.

The driver's routes ("Route 0".."Route 3") run one after the other: route 0 from the spawn, each
next one from where the one before ends (past its alighting volume) back round the blocks to its
own lane of the pick-up area, without turning back on the spot; route 1 goes the coin route's way
round the south-west blocks, through its coins and checkpoints.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_career_content import (  # noqa: E402
    AVENUE, BUS_Y, BUSES, CANVAS_W, CANVAS_H, GROUND, STREET, MapWriter, bind, button, control,
    end_buttons, image, nav, obj, panel, r2, rect, renderer, settings_button, show,
    sound_settings, text, visual, write_json)

# The streets and avenues the free drive uses (see content/maps/new_city1.tmj).
S_CENTRAL, S_PARK, S_HARBOUR, S_NORTH = 0, 200, 524.2, 673.6
S_SOUTH = -352.3
A_WEST, A_MID, A_MILL, A_EAST, A_FAR = -58.5, 260, 500, 564.1, 711.8

# The bus starts on Central Street, facing east.
SPAWN = (20.0, S_CENTRAL, 90.0)
# The pick-up area: four 4 m lanes up Mill Avenue (16 m wide) into Market Street, by route from
# the west: the routes that turn left keep left. The route boxes cover the lanes from PICK_FROM
# to PICK_TO; each lane's boarding volume lies at its head inside its box, in the crossing, where
# the bus has the street's width to stand turned in.
LANE = 4
LANE_X = {0: A_MILL - 6, 1: A_MILL - 2, 3: A_MILL + 2, 2: A_MILL + 6}
PICK_FROM, PICK_TO = 340, 432
PICK_CUT_DEPTH = 6
# The boarding turns the bus about its middle, and the turned bus reaches across the lanes
# beside its own: so that it stands in no other route's box then, the heads are staggered. The
# lanes of routes 1 and 2 reach on 16 m further into the crossing than those of routes 0 and 3
# (a bus turned there reaches across lanes whose boxes have ended); the boxes of routes 1 and 3
# begin north of where a bus turned in route 0's lane reaches.
HEAD_FAR = 16
PICK = {k: (PICK_FROM, PICK_TO + (HEAD_FAR if k in (1, 2) else 0)) for k in range(4)}
for k in (1, 3):
    PICK[k] = (PICK_TO - 9, PICK[k][1])


def head(k):
    """Where route k turns out of its lane: a bus heading for it has its front in the lane's
    boarding volume as its middle comes to it (the first bus's front is 4.1 m ahead, the coach's
    6.25 m), and leaves the crossing from there the way the boarding turns it."""
    return PICK[k][1] - PICK_CUT_DEPTH - 1


def pick_cut_z(k):
    return head(k) + PICK_CUT_DEPTH / 2

# The destinations: the street, the direction the bus comes along it (+1 east, -1 west; the
# alighting scene turns the bus west on routes 0 and 2, east on 1 and 3) and the middle of the
# stop. Route 0's stop is 20 m long and the drop volumes 12 m about the middle; route 3's alighting
# volume stands at its middle. A route runs on CUT_AHEAD past the middle before it turns away.
STOP_LENGTH, DROP_LENGTH, CUT_AHEAD, CUT_DEPTH = 20, 12, 30, 6
DESTINATIONS = [
    (S_HARBOUR, -1, 235),  # route 0: Harbour Street, west of the middle avenue
    (S_PARK, +1, 320),     # route 1: Park Street, east of the middle avenue
    (S_HARBOUR, -1, 670),  # route 2: Harbour Street, west of the far avenue
    (S_NORTH, +1, 610),    # route 3: North Road, east of the east avenue
]
DEST_NAMES = ["Harbour Street West", "Park Street", "Harbour Street East", "North Road"]
# The avenue each route takes from Market Street to its destination's street.
CORNER = [A_MID, A_MID, A_FAR, A_MILL]


# How each route comes to Mill Avenue at Central Street: route 0 from the spawn; the others from
# where the route before ends (see route_end), heading on the way it ends.
APPROACH = [
    [(SPAWN[0], SPAWN[1])],
    # from Harbour Street west: down the west avenue and round the coin route's south-west
    # blocks, up the middle avenue and east along Central Street
    [(A_WEST, S_HARBOUR), (A_WEST, S_SOUTH), (A_MID, S_SOUTH), (A_MID, S_CENTRAL)],
    # from Park Street east: on to Mill Avenue, where the lane begins
    [(A_MILL, S_PARK)],
    # from Harbour Street east, heading west: down the east avenue, west along Central Street
    [(A_EAST, S_HARBOUR), (A_EAST, S_CENTRAL)],
]


def route_end(k):
    street, way, stop = DESTINATIONS[k]
    return (stop + way * (CUT_AHEAD + 15), street)


def route_points(k):
    """From the spawn (route 0) or the end of route k - 1, to Mill Avenue and up it in route k's
    lane, through its box into its boarding, then along Market Street (or on up the avenue) and
    the avenue to the destination's street, through its destination's volumes and a little
    on."""
    x = LANE_X[k]
    street, way, stop = DESTINATIONS[k]
    cut = stop + way * CUT_AHEAD
    points = [route_end(k - 1)] if k else []
    points += APPROACH[k]
    if k != 2:
        points += [(A_MILL, S_CENTRAL)]
    points += [(A_MILL, S_PARK + 40), (x, PICK_FROM - 40), (x, head(k))]
    if CORNER[k] == A_MILL:  # straight on up the avenue
        points += [(A_MILL, head(k) + 40)]
    else:
        points += [(CORNER[k], head(k))]
    return points + [(CORNER[k], street), (stop - way * STOP_LENGTH, street), (cut, street),
                     route_end(k)]


# The coin route: from the spawn west, round the south-west blocks and back north to Central
# Street; the coins stand on its middle line, the checkpoints across its roads.
COIN_ROUTE = [(SPAWN[0], S_CENTRAL), (A_WEST, S_CENTRAL), (A_WEST, S_SOUTH), (A_MID, S_SOUTH),
              (A_MID, S_CENTRAL - 40)]
COIN_SPACING = 45
CORNER_CLEAR = 15
# Checkpoints: (x, z, along x?) ; the gates are opened by the bus, the plain ones only counted.
CHECKPOINTS = [(A_WEST, -150, False), (100, S_SOUTH, True)]
GATES = [(A_WEST, -280, False), (200, S_SOUTH, True)]


def coins():
    out = []
    for i in range(len(COIN_ROUTE) - 1):
        (ax, az), (bx, bz) = COIN_ROUTE[i], COIN_ROUTE[i + 1]
        length = math.hypot(bx - ax, bz - az)
        t = CORNER_CLEAR if i else 40
        while t < length - CORNER_CLEAR:
            out.append((ax + (bx - ax) * t / length, az + (bz - az) * t / length))
            t += COIN_SPACING
    return out


def road_width(x, z):
    for sz, w in STREET.items():
        if abs(z - sz) <= w / 2:
            return w, True
    for ax, w in AVENUE.items():
        if abs(x - ax) <= w / 2:
            return w, False
    raise ValueError("(%s, %s) is not on a road" % (x, z))


class CityMap(MapWriter):
    def doc(self):
        d = super().doc()
        d["width"], d["height"] = 0, 0
        return d


def level_map():
    m = CityMap()
    layer = m.layer("coins")
    for i, (x, z) in enumerate(coins()):
        m.rect(layer, "Coin %d" % (i + 1), "FCoins", x, z, 2, 2,
               visual("coin", "#ffd700", height=2))
    layer = m.layer("checkpoints")
    for i, (x, z, along_x) in enumerate(CHECKPOINTS):
        w, _ = road_width(x, z)
        sx, sz = (4, w) if along_x else (w, 4)
        m.rect(layer, "Checkpoint %d" % (i + 1), "FCheckpointx", x, z, sx, sz,
               visual("checkpoint", "#00d2ffaa", height=4))
    layer = m.layer("pickup")
    for k in range(len(DESTINATIONS)):
        m.rect(layer, "Route %d Box" % k, "P%dBox" % (k + 1), LANE_X[k],
               (PICK[k][0] + PICK[k][1]) / 2, LANE, PICK[k][1] - PICK[k][0],
               visual("lane", "#2ecc7133", height=4))
    for k in range(len(DESTINATIONS)):
        m.rect(layer, "Boarding %d" % k, "FPickCut", LANE_X[k], pick_cut_z(k), LANE,
               PICK_CUT_DEPTH, visual("stop_marker", "#2ecc7166", height=4))
    layer = m.layer("routes")
    for k in range(len(DESTINATIONS)):
        m.polyline(layer, "Route %d" % k, "", route_points(k))
    m.polyline(layer, "Coin Route", "", COIN_ROUTE)
    return m.doc()


def marker(name, x, z, shape, color, shown):
    return obj(name, [renderer(shape, color, [6, 0.05, 6])], active=shown,
               position=[r2(x), GROUND + 0.05, r2(z)])


def gate(i, x, z, along_x):
    w, _ = road_width(x, z)
    size = [4, 3, w] if along_x else [w, 3, 4]
    bar = [0.4, 3, w] if along_x else [w, 3, 0.4]
    return obj("Gate %d" % (i + 1), [
        renderer("gate", "#7f8c8d", bar),
        {"type": "Collider", "isTrigger": True, "center": [0, 1.5, 0], "size": size},
        {"type": "Animator", "states": [
            {"name": "Closed", "loop": True},
            {"name": "Open GAte", "length": 1.5, "loop": False},
            {"name": "CloseGate", "length": 1.5, "next": "Closed"}],
         "transitions": [{"trigger": "open", "to": "Open GAte"}]},
        {"type": "ParkingGate"}], tag="FCheckpointz", position=[r2(x), GROUND, r2(z)])


def volume(name, tag, sx, sz, color):
    """A destination's trigger volume, standing on the ground under its destination marker."""
    return obj(name, [renderer("stop_marker", color, [r2(sx), 4, r2(sz)]),
                      {"type": "Collider", "isTrigger": True, "center": [0, 2, 0],
                       "size": [r2(sx), 4, r2(sz)]}],
               tag=tag, position=[0, -0.05, 0])


def destination_volumes(k):
    """What route k's destination has, in the order the bus meets it. They are the children of
    the route's destination marker, so they are there only while its passengers ride: a bus
    driven through a destination before its route boards meets nothing there."""
    street, way, stop = DESTINATIONS[k]
    w = STREET[street]
    out = []
    if k == 0:
        out.append(volume("Stop %d" % k, "FBusStop2", STOP_LENGTH, w, "#3498db44"))
    if k != 3:
        out.append(volume("Drop %d" % k, "FNdrop", DROP_LENGTH, w, "#e74c3c44"))
    else:
        out.append(volume("Alighting %d" % k, "FDropCut", CUT_DEPTH, w, "#e74c3c66"))
    return out


def level_template():
    children = []
    lane_z = (PICK_FROM + PICK_TO) / 2
    for k in range(len(DESTINATIONS)):
        street, way, stop = DESTINATIONS[k]
        # 3k: selection, 3k+1: destination, 3k+2: pick-up
        children.append(marker("Route %d Selection" % k, LANE_X[k], lane_z, "lane",
                               "#f1c40fcc", False))
        destination = marker("Route %d Destination" % k, stop, street, "stop_marker",
                             "#e74c3ccc", False)
        destination["children"] = destination_volumes(k)
        children.append(destination)
        children.append(marker("Route %d Pick-up" % k, LANE_X[k], lane_z, "stop_marker",
                               "#2ecc71cc", True))
    # 12 to 17: the stop shelters and the pick-up area's signs
    for k, (street, way, stop) in enumerate(DESTINATIONS):
        w = STREET[street]
        children.append(obj("Shelter %s" % DEST_NAMES[k], [
            renderer("shelter", "#95a5a6", [STOP_LENGTH / 2, 3, 2])],
            position=[r2(stop), GROUND, r2(street - way * (w / 2 + 2))]))
    children.append(obj("Pick-up Shelter", [renderer("shelter", "#95a5a6", [2, 3, 20])],
                        position=[r2(A_MILL + 4 * LANE / 2 + 10), GROUND, r2(lane_z)]))
    children.append(obj("Pick-up Sign", [renderer("sign", "#27ae60", [0.2, 4, 1])],
                        position=[r2(A_MILL - 4 * LANE / 2 - 10), GROUND, PICK_FROM]))
    # 18: shown after a drop, at the foot of the pick-up lanes
    children.append(marker("After Drop", A_MILL, PICK_FROM - 40, "arrow", "#f1c40fcc", False))
    for i, (x, z, along_x) in enumerate(GATES):
        children.append(gate(i, x, z, along_x))
    return {"objects": [obj("Free Drive Level", None, children, map="maps/free_drive.tmj")]}


def city_template():
    return {"objects": [obj("City", [{"type": "Light", "color": "#fff4d6", "intensity": 0.6}],
                            map="maps/new_city1.tmj")]}


# ---------------------------------------------------------------------------------- the scene

FM = "FreeDriveManager"
TOP = 170


def fm(op, arg=None):
    return bind(FM, "FreeGamePlayManager", op, arg)


def canvas():
    c = "Canvas/"
    h = c + "HUD/"
    hud = [
        text("ModeCaption", rect(20, TOP, 300, 54), "Free Drive", 30, "#ffd700"),
        image("Coins", rect(20, TOP + 60, 200, 50), "#00000088", [
            text("CoinLabel", rect(28, TOP + 64, 100, 42), "Coins", 24, "#ffd700"),
            text("FcoinScore", rect(128, TOP + 64, 84, 42), "0", 28),
        ]),
        image("Checkpoint", rect(230, TOP + 60, 240, 50), "#00000088", [
            text("CheckpointLabel", rect(238, TOP + 64, 150, 42), "Checkpoints", 24,
                 "#00d2ff"),
            text("CheckpointScore", rect(388, TOP + 64, 74, 42), "0", 28),
        ]),
        image("CLK", rect(540, TOP, 200, 64), "#000000aa", [
            text("Minutes", rect(550, TOP + 6, 80, 52), "4", 40),
            text("Colon", rect(630, TOP + 6, 20, 52), ":", 40),
            text("Seconds", rect(650, TOP + 6, 80, 52), "59", 40),
        ], active=False),
        button("PauseButton", rect(1140, TOP, 120, 54), "Pause",
               [show(c + "PausePanel", True), show(h + "PauseButton", False), nav("pause")],
               "#34495e"),
        image("MiniMapFrame", rect(1080, 304, 180, 180), "#00000055", [
            text("MiniMapLabel", rect(1080, 456, 180, 26), "MAP", 18, "#c8d6ff"),
        ]),
        text("SpeedMeter", rect(1090, 250, 170, 44), "0", 34),
        # the passenger routes' hints, shown by the manager in the city
        text("Transport1", rect(360, TOP + 70, 560, 36), "Passengers wait on Mill Avenue",
             24, "#2ecc71", active=False),
        text("Transport2", rect(360, TOP + 106, 560, 36), "Choose a lane to choose a route",
             22, "#c8d6ff", active=False),
        # starting the engine puts the overview and the briefing away and hands the bus over
        button("Engine", rect(1090, 494, 170, 56), "Start Engine",
               [fm("skipCutScene"), fm("StartGamePlay"), fm("Music"),
                show(h + "Controllers", True), show(h + "Objective", False),
                show(h + "Engine", False)], "#c0392b", 24),
        button("SkipCutScene", rect(560, 640, 160, 60), "Skip", [fm("skipCutScene")],
               "#7f8c8d"),
        image("Objective", rect(20, 304, 330, 164), "#102040cc", [
            text("ObjectiveTitle", rect(32, 308, 306, 30), "Objectives", 24, "#ffd700"),
            text("Boxtext", rect(32, 340, 306, 124), "", 20),
        ], active=False),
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
    overlays = [
        image("Fade", rect(0, 0, CANVAS_W, CANVAS_H), "#000000dd", active=False),
    ]
    # Free drive has no end: the pause panel is the way out (restart or the main menu).
    pause = [panel("PausePanel", rect(440, 316, 400, 318), "Paused", [
        button("Resume", rect(560, 392, 160, 56), "Resume",
               [show(c + "PausePanel", False), show(h + "PauseButton", True), nav("resume")],
               "#27ae60"),
        settings_button(464),
    ] + end_buttons(536)), sound_settings("LevelNavigation")]
    screens = [
        image("LoadingScreen", rect(0, 0, CANVAS_W, CANVAS_H), "#1d2a44", [
            text("LoadingTitle", rect(340, 240, 600, 80), "Free Drive", 60),
            text("LoadingBar", rect(340, 400, 600, 50), "", 30, "#c8d6ff"),
        ]),
    ]
    return obj("Canvas", [{"type": "Canvas", "mode": "overlay"}],
               [obj("HUD", None, hud)] + overlays + pause + screens)


def scene():
    c = "Canvas/"
    h = c + "HUD/"
    sx, sz, syaw = SPAWN
    manager = {
        "type": "FreeGamePlayManager",
        "Level_Index": 0,
        "Missions": ["FreeDriveLevel"],
        "Environment": "FreeDriveCity",
        "buses": ["Bus%d" % i for i in range(len(BUSES))],
        "PlayerPosition": ["StartPoints/Start 0"],
        "DriveCamera": "DriveCamera", "controllers": h + "Controllers", "fade": c + "Fade",
        "Engine": h + "Engine", "objective": h + "Objective",
        "Boxtext": h + "Objective/Boxtext", "loadingscreen": c + "LoadingScreen",
        "loadingbar": c + "LoadingScreen/LoadingBar", "SpeedMeter": h + "SpeedMeter",
        "Transport1": h + "Transport1", "Transport2": h + "Transport2",
        "checkpoint": h + "CLK", "FcoinScore": h + "Coins/FcoinScore",
        "checkpointScore": h + "Checkpoint/CheckpointScore", "ButtonSound": "LevelNavigation",
        "SkipCutScene": h + "SkipCutScene", "CutScene": "CutScene", "timerr": "LevelClock",
        "PromoGameA": "https://busgame.example.org/games/old-bus",
    }
    objects = [
        obj("Main Camera", [{"type": "Camera", "depth": -1}], tag="MainCamera",
            position=[0, 900, 0], rotation=[90, 0, 0]),
        obj("Sun", [{"type": "Light", "color": "#808080", "intensity": 1.0}],
            position=[0, 1000, 0], rotation=[50, -30, 0]),
        obj("SoundHandler", [
            {"type": "AudioSource", "clip": "CityTheme2", "volume": 0.3, "loop": True,
             "playOnAwake": True},
            {"type": "SoundHandler", "BGAudio": "SoundHandler", "CoinsCollect": "CoinsCollect",
             "MinorAccident": "MinorAccident",
             "TrafficHit": ["TrafficHit1", "TrafficHit2", "TrafficHit3"],
             "BGSounds": ["CityTheme1", "CityTheme2", "CityTheme3"]},
        ]),
        obj("MiniMapCamera", [{"type": "Camera", "fieldOfView": 40, "depth": 1},
                              {"type": "MiniMap"}], position=[0, GROUND + 120, 0],
            rotation=[90, 0, 0]),
        obj("DriveCamera", [{"type": "Camera", "fieldOfView": 60, "depth": 0}],
            position=[0, GROUND + 6, -14]),
        # the overview over the city until the engine starts or the player skips it
        obj("CutScene", [{"type": "Camera", "fieldOfView": 55, "depth": 2}],
            position=[r2(sx), GROUND + 60, r2(sz - 80)], rotation=[35, 0, 0]),
        obj("StartPoints", None, [obj("Start 0", position=[r2(sx), BUS_Y, r2(sz)],
                                      rotation=[0, r2(syaw), 0])]),
        obj("LevelNavigation", [
            {"type": "AudioSource", "clip": "Click", "volume": 1},
            {"type": "LoadNextLevel", "ButtonSound": "LevelNavigation"}]),
        canvas(),
        obj(FM, [manager, {"type": "RigidBody", "isKinematic": True},
                 {"type": "Animation", "clips": [{"name": "Intro", "length": 1.0}]}]),
        # the countdown the manager starts on its timed level only
        obj("LevelClock", [{"type": "clock", "enabled": False, "timersec": h + "CLK/Seconds",
                            "timermin": h + "CLK/Minutes", "Totalmin": 4, "totalsec": 59,
                            "TimeOver": h + "CLK"}]),
    ]
    return {"objects": objects}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    content = args[0] if args else os.path.join(here, "..", "content")
    write_json(os.path.join(content, "scenes", "free_drive.json"), scene())
    write_json(os.path.join(content, "templates", "free_city.json"), city_template())
    write_json(os.path.join(content, "templates", "free_drive_level.json"), level_template())
    write_json(os.path.join(content, "maps", "free_drive.tmj"), level_map())
    listing = {
        "scenes": [{"name": "Free Drive", "file": "scenes/free_drive.json"}],
        "templates": [{"name": "FreeDriveCity", "file": "templates/free_city.json"},
                      {"name": "FreeDriveLevel", "file": "templates/free_drive_level.json"}],
    }
    if "--listing" in sys.argv:
        print(json.dumps(listing, indent=2))


if __name__ == "__main__":
    main()
