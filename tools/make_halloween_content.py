#!/usr/bin/env python3
"""Writes the Halloween mode's content: the scene "Halloween" (content/scenes/halloween.json: the
career city at night with the mode's manager, panels and sounds), the mode's bus (the template
"HalloweenBus", content/templates/halloween_bus.json) and its ten levels (the templates
"Halloween0" to "Halloween9", content/templates/halloween_NN.json, each with the map
content/maps/halloween_NN.tmj: its trigger volumes, hazards, pumpkins, arrows, start and the
route a driver follows).

The outputs are the designers' files from then on: they are meant to be read and edited by hand
or in the map editor. Run this again only to start them afresh.

    python3 tools/make_halloween_content.py [CONTENT_DIR] [--listing]

Coordinates are the career city's world metres (content/maps/new_city1.tmj): x east, z along the
map's y, the ground at 651.5 and a bus standing at 651.8; a yaw of 0 faces +z, 90 faces +x. The
places where the mode's stop scenes put the bus (boarding, alighting, the fuel station, the
police check) are poses of that map: the levels put their volumes on the road just before them.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_career_content import (  # noqa: E402
    A1, A2, A3, A6, A7, A8, BUS_Y, CANVAS_H, CANVAS_W, GROUND, S1, S2, S3, S4, S5, S6,
    S7, BUSES, MapWriter, across, bind, button, control, cutscene, fwd, image, obj, panel, r2,
    railway, rect, renderer, right, security_checkpoint, SETTINGS, show, sound_settings, text,
    visual, write_json)
from make_city_map import POSES, rect as turned_rect  # noqa: E402

LEVELS = 10
TOP = 170  # the advert banner takes the top of the screen

CLIPS = {"HalloweenTheme": 131.0, "Thunderclap": 3.6}
MATERIALS = {
    "SkyboxNight": {"color": "#0b1026", "floats": {"_Rotation": 0.0, "_Exposure": 0.25}},
}

# The fuel station's pose lies on its lane through the block between the streets S6 and S7.
FUEL = POSES["Fuel H"]


def on_lane(t):
    """The point t metres along the fuel lane from the station, in the lane's heading."""
    fx, fz = fwd(FUEL[2])
    return (r2(FUEL[0] + fx * t), r2(FUEL[1] + fz * t))


def lane_at(z):
    """The fuel lane's point on the middle of the street at z."""
    return on_lane((z - FUEL[1]) / fwd(FUEL[2])[1])


# ------------------------------------------------------------------------------ level layouts
#
# Each level: the start (x, z, yaw), the route's corners (x, z), the volumes along it in the
# order the bus reaches them ((tag, x, z) across the road there, or a dict for a volume turned
# with its road), the hazards beside the road (x, z), the pumpkins on it, the arrows (x, z, yaw)
# and, for levels 4 and 6, the toll plaza and the checkpoint (x, z).

LEVELS_DEF = {
    # "Follow the on Boarding": board at the first stop, alight at the second
    0: dict(start=(700, S7, -90), route=[(700, S7), (600, S7), (492.16, 676), (272.88, 668),
                                         (240, 668)],
            vols=[("PickCut", 515, S7), ("DropCut", 292, S7)],
            hazards=[(640, S7 + 12), (400, S7 - 12)]),
    # the fuel station on its lane, then the terminal on S6
    1: dict(start=(240, S7, 90), route=[(240, S7), lane_at(S7), lane_at(S6), (480, S6)],
            vols=[dict(tag="fuel", at=on_lane(-8), yaw=FUEL[2], size=(14, 6)),
                  ("LevelComplete", 470, S6)],
            hazards=[(300, S7 + 12), (450, S6 - 7)], terminal=(470, S6)),
    # board on S1, wait at the railway crossing, alight on S2
    2: dict(start=(-300, S1, 90), route=[(-300, S1), (-58.54, S1), (182, S1), (182, -364.6),
                                         (248.84, -364.6), (290, -364.6)],
            vols=[("PickCut", -75, S1), ("train", 42, S1), ("DropCut", 232, S2)],
            hazards=[(-200, S1 + 6), (120, S1 - 6), (182 + 6, -500)]),
    # up the east avenue following the arrows: board, then alight on S6
    3: dict(start=(780, 120, 0), route=[(780, 120), (780, 311.34), (780, S6), (531.54, S6),
                                        (490, S6)],
            vols=[("PickCut", 780, 296, "avenue"), ("DropCut", 548, S6)],
            hazards=[(786, 200), (700, S6 + 7)],
            arrows=[(780, 180, 0), (780, 420, 0), (700, S6, -90), (600, S6, -90)]),
    # the toll plaza, then board and alight in the city
    4: dict(start=(A2, 120, 0), route=[(A2, 120), (A2, 400.43), (A2, 420.3), (182.5, 420.3),
                                       (225, 420.3)],
            vols=[("PickCut", A2, 385, "avenue"), ("DropCut", 168, S5)],
            toll=(A2, 250), hazards=[(A2 - 6, 180), (0, S5 + 14)]),
    # drive to the city, board on S5, alight in the bay off S6
    5: dict(start=(A3, 250, 0), route=[(A3, 250), (A3, 420), (182.1, 420), (A6, 420),
                                       (A6, S6), (523.96, S6), (560, S6)],
            vols=[("PickCut", 165, 420), ("DropCut", 510, S6)],
            hazards=[(A3 + 6, 330), (340, 420 - 12), (A6 - 6, 480)]),
    # the security checkpoint on the avenue, then on to the end of S7
    6: dict(start=(A7, 450, 0), route=[(A7, 450), (A7, 598.63), (A7, S7), (700, S7)],
            vols=[("LevelComplete", 690, S7)], checking=(A7, 585),
            hazards=[(A7 + 6, 500), (640, S7 - 12)],
            arrows=[(A7, 480, 0), (A7, 640, 0), (620, S7, 90)]),
    # through the city hitting the pumpkins
    7: dict(start=(A2, -600, 0), route=[(A2, -600), (A2, S3), (182, S3), (182, S4),
                                        (182, 300)],
            vols=[("LevelComplete", 182, 290, "avenue")],
            pumpkins=[(A2, z) for z in range(-540, -40, 50)]
            + [(x, S3) for x in range(-100, 160, 50)] + [(182, z) for z in range(50, 270, 50)],
            hazards=[(A2 + 6, -300), (40, S3 - 6), (182 - 6, 120)]),
    # the checkpoints along the route, in the given time
    8: dict(start=(A8, -600, 0), route=[(A8, -600), (A8, S3), (A7, S3), (A7, S4), (A7, 350)],
            vols=[("Stop", A8, z, "avenue") for z in (-500, -350, -200, -60)]
            + [("Stop", 640, S3, "street")]
            + [("Stop", A7, z, "avenue") for z in (80, 260)]
            + [("LevelComplete", A7, 340, "avenue")],
            hazards=[(A8 + 6, -420), (A7 - 6, 150)]),
    # follow the arrows and drop the passenger on the avenue heading north
    9: dict(start=(A1, -600, 0), route=[(A1, -600), (A1, S3), (A2, S3), (A2, 190)],
            vols=[("DropCut", A2, 170, "avenue")],
            hazards=[(A1 + 6, -400), (-400, S3 + 6), (A2 - 6, 90)],
            arrows=[(A1, -450, 0), (A1, -150, 0), (-400, S3, 90), (A2, 60, 0)]),
}
assert len(LEVELS_DEF) == LEVELS

VOLUME_LOOK = {
    "PickCut": ("stop_marker", "#2ecc7166"), "DropCut": ("stop_marker", "#e74c3c66"),
    "fuel": ("stop_marker", "#f39c1266"), "LevelComplete": ("finish", "#ff8c0088"),
    "Stop": ("checkpoint", "#9b59b6aa"), "train": ("stop_marker", "#f1c40f44"),
}


def level_map(d):
    m = MapWriter()
    counts = {}

    def label(tag):
        counts[tag] = counts.get(tag, 0) + 1
        return "%s %d" % (tag, counts[tag])

    vols = m.layer("volumes")
    for v in d["vols"]:
        if isinstance(v, dict):
            tag, (x, z), (w, dd) = v["tag"], v["at"], v["size"]
            o = {"id": m._id(), "name": label(tag), "type": tag}
            o.update(turned_rect(x, z, w, dd, v["yaw"]))
            o["visible"] = True
            o["properties"] = visual(*VOLUME_LOOK[tag], height=4)
            vols.append(o)
            continue
        tag, x, z = v[0], v[1], v[2]
        w, dd = across(x, z, 6.0, v[3] if len(v) > 3 else None)
        m.rect(vols, label(tag), tag, x, z, w, dd, visual(*VOLUME_LOOK[tag], height=4))
    pumpkins = m.layer("pumpkins")
    for x, z in d.get("pumpkins", []):
        m.rect(pumpkins, label("Pumpkin"), "Coins", x, z, 2, 2,
               visual("pumpkin", "#ff7518", height=1.2))
    hazards = m.layer("hazards")
    looks = [("gravestone", "#7f8c8d"), ("pumpkin_lantern", "#e67e22"), ("scarecrow", "#8e6b3a")]
    for i, (x, z) in enumerate(d.get("hazards", [])):
        shape, color = looks[i % len(looks)]
        m.rect(hazards, label("Hazard"), "EnemyH", x, z, 1.5, 1.5,
               visual(shape, color, height=1.5))
    props = m.layer("props")
    for i, (x, z, yaw) in enumerate(d.get("arrows", [])):
        fx, fz = fwd(yaw)
        w, dd = (5 * abs(fx) + 2 * abs(fz), 5 * abs(fz) + 2 * abs(fx))
        m.rect(props, "Arrow %d" % (i + 1), "Untagged", x, z, w, dd,
               visual("arrow", "#ff8c00", height=0.05, collider=False))
    if "terminal" in d:
        x, z = d["terminal"]
        m.rect(props, "Terminal Canopy", "Untagged", x, z, 24, 20,
               visual("canopy", "#8e44ad33", height=6, collider=False))
    points = m.layer("points")
    sx, sz, syaw = d["start"]
    m.point(points, "Start", sx, sz, syaw)
    m.polyline(m.layer("route"), "Route", "Route", d["route"])
    return m.doc()


def level_template(lv):
    d = LEVELS_DEF[lv]
    root = "Halloween Level %d" % lv
    children = []
    if lv == 2:
        # 0 to 9: the railway crossing (0 the train, 1 the barrier, 8 and 9 the lights)
        children += railway(root)
    if "toll" in d:
        x, z = d["toll"]
        children.append(obj("Toll Plaza", None, [
            # the toll volume in front of the barrier; its animator lifts the barrier
            obj("TollBarrier", [
                renderer("barrier", "#f1c40f", [16, 1.2, 0.4]),
                {"type": "Collider", "isTrigger": True, "center": [0, 1.5, -6],
                 "size": [16, 3, 8]},
                {"type": "Animator", "states": [
                    {"name": "Closed", "loop": True},
                    {"name": "Opening", "length": 1.5, "next": "Open"},
                    {"name": "Open", "loop": True}],
                 "transitions": [{"trigger": "open", "to": "Opening"}]},
            ], tag="Toll"),
            obj("Toll Booth", [renderer("booth", "#bdc3c7", [3, 3, 4])], position=[12, 0, 0]),
        ], position=[x, GROUND, z]))
    if "checking" in d:
        x, z = d["checking"]
        children.append(security_checkpoint(x, z))
    children.append(cutscene(d))
    return {"objects": [obj(root, None, children, map="maps/halloween_%02d.tmj" % lv)]}


# ------------------------------------------------------------------------------------- the bus

def bus_template():
    _, _, length, height, top, accel = BUSES[0]  # the career's first bus, in the mode's colour
    root = "Halloween Bus"
    half = length / 2
    cam = [{"type": "Camera", "fieldOfView": 55}]
    children = [
        # 0: the boarding scene, from the kerb at the front door
        obj("PickCScene", cam, active=False, position=[7.5, 2.2, half - 1.0],
            rotation=[8, -70, 0]),
        # 1: the alighting scene, from the kerb behind the middle door
        obj("EndCScene", cam, active=False, position=[7.0, 2.0, -1.5], rotation=[8, -110, 0]),
        # 2: the level's end, high behind the bus
        obj("EndCam", cam, active=False, position=[0, 7.5, -16.0], rotation=[18, 0, 0]),
        # 3: the police check: the view from the front left and the officer at the door
        obj("CheckScene", None, [
            obj("CheckCamera", cam, position=[-6.0, 2.4, half + 6.0], rotation=[6, 150, 0]),
            obj("Inspector", [renderer("person", "#154360", [0.6, 1.8, 0.4])],
                position=[2.6, 0, half - 1.5]),
        ], active=False),
        # 4: the attendant at work at the tank
        obj("Man", [renderer("person", "#e06c1f", [0.6, 1.8, 0.4])], active=False,
            position=[2.8, 0, -half + 2.0], rotation=[0, -90, 0]),
        obj("Headlights", [{"type": "Light", "color": "#fff4d6", "intensity": 1.2}],
            position=[0, 1.0, half]),
    ]
    comps = [
        {"type": "RigidBody", "mass": 11000, "drag": 0, "angularDrag": 0.5},
        {"type": "Collider", "center": [0, height / 2, 0], "size": [2.55, height, length]},
        renderer("bus", "#e67e22", [2.55, height, length]),
        {"type": "VehicleController", "maxSpeedKmh": top, "accelerationKmhPerSecond": accel,
         "brakingKmhPerSecond": 40, "maxSteerDegreesPerSecond": 60},
        {"type": "AudioSource", "clip": "", "volume": 1},
        {"type": "ControlScript", "PickCScene": root + "/PickCScene",
         "EndCScene": root + "/EndCScene", "EndCam": root + "/EndCam",
         "Anouncements": root, "Man": root + "/Man"},
    ]
    return {"objects": [obj(root, comps, children, tag="Player")]}


# ---------------------------------------------------------------------------------- the scene

GM = "GameManager_H"


def gm(op):
    return bind(GM, "GamePlayManager_H", op)


def canvas():
    c = "Canvas/"
    h = c + "HUD/"
    hud = [
        image("FuelFrame", rect(30, 524, 260, 36), "#00000088", [
            text("FuelLabel", rect(36, 528, 60, 28), "FUEL", 20),
            image("FuelGauge", rect(100, 532, 180, 20), "#ffffff", sprite="FuelGreen"),
        ]),
        # the timer panel, shown once the briefing is written
        # the time the briefing gives: a countdown that runs by itself from when the panel
        # shows at the end of the briefing, and stops at zero (nothing fails in this mode)
        image("TimerObj", rect(540, TOP, 200, 64), "#000000aa", [
            text("Minutes", rect(550, TOP + 6, 80, 52), "4", 40),
            text("Colon", rect(630, TOP + 6, 20, 52), ":", 40),
            text("Seconds", rect(650, TOP + 6, 80, 52), "59", 40),
        ], active=False, extra=[{"type": "clock", "timersec": h + "TimerObj/Seconds",
                                 "timermin": h + "TimerObj/Minutes", "Totalmin": 4,
                                 "totalsec": 59, "playfirst": True}]),
        # the pumpkins hit, on level 7
        image("coin", rect(20, TOP, 200, 54), "#000000aa", [
            image("PumpkinIcon", rect(28, TOP + 7, 40, 40), "#ff7518", sprite="Pumpkin"),
            text("coinScore", rect(76, TOP + 4, 136, 46), "0", 32),
        ], active=False),
        text("Warning", rect(340, 240, 600, 56), "", 30, "#ff3b30"),
        image("MiniMapFrame", rect(1080, 304, 180, 180), "#00000055", [
            text("MiniMapLabel", rect(1080, 456, 180, 26), "MAP", 18, "#c8d6ff"),
        ]),
        button("PauseButton", rect(1140, TOP, 120, 54), "Pause",
               [show(c + "PausePanel", True), show(h + "PauseButton", False), gm("pause")],
               "#34495e"),
        # starting the engine puts the briefing and the advert notice away
        button("Engine", rect(1090, 494, 170, 56), "Start Engine",
               [gm("EngineStart"), show(h + "Objective", False), show(h + "AdLoading", False)],
               "#c0392b", 24),
        button("SkipCutScene", rect(560, 640, 160, 60), "Skip", [gm("skipCutScene")],
               "#7f8c8d"),
        image("Objective", rect(20, 304, 330, 164), "#2b1040cc", [
            text("ObjectiveTitle", rect(32, 308, 306, 30), "Objectives", 24, "#ff8c00"),
            text("Boxtext", rect(32, 340, 306, 124), "", 20),
        ], active=False),
        text("AdLoading", rect(540, 496, 200, 40), "Ad loading...", 22, "#c8d6ff",
             active=False),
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

    def offer(name, title, price, amount, extra, comps=None):
        o = panel(name, rect(390, 316, 500, 246), title, [
            text("Price", rect(410, 384, 460, 34), price, 26),
            text("BalanceLabel", rect(410, 420, 200, 34), "Your coins:", 26),
            text(amount, rect(610, 420, 260, 34), "0", 26, "#ffd700"),
        ] + extra, color="#2b1040e6")
        if comps:
            o["components"] += comps
        return o

    r = rect(390, 316, 500, 246)
    dialogs = [
        image("fuelconversation", rect(360, 400, 560, 80), "#000000cc", [
            text("Line", rect(376, 408, 528, 64), "", 30),
        ], active=False),
        offer("FuelPopup", "Fill the tank?", "Five litres: 100 coins", "CoinAmountOnFuel", [
            button("FillButton", rect(560, 494, 160, 56), "Fill", [gm("FuelFill")], "#27ae60"),
        ]),
        # the whole offer is the control: a tap pays the toll
        offer("TollTaxBtn", "Toll plaza", "Toll: 100 coins", "CoinAmountOnTollTax", [
            text("PayLabel", rect(560, 494, 160, 56), "Tap to pay", 26, "#27ae60"),
        ], [{"type": "Button", "rect": r, "onClick": [gm("PayTollTax")]}]),
        obj("FillingBar", [
            {"type": "Slider", "rect": rect(440, 444, 400, 30), "minValue": 0, "maxValue": 1,
             "value": 0.5, "interactable": False}],
            [text("FillingLabel", rect(440, 400, 400, 36), "Filling the tank...", 26)],
            active=False),
    ]

    def leave_buttons(y, prefix=""):
        return [button(prefix + "Restart", rect(500, y, 130, 56), "Restart",
                       [gm("RestartLevel")], "#e67e22"),
                button(prefix + "Home", rect(650, y, 130, 56), "Home", [gm("MainMenu")],
                       "#7f8c8d")]

    pause = [
        panel("PausePanel", rect(440, 316, 400, 330), "Paused", [
            button("Resume", rect(480, 392, 150, 56), "Resume",
                   [show(c + "PausePanel", False), show(h + "PauseButton", True),
                    gm("resume")], "#27ae60"),
            button("SettingsButton", rect(650, 392, 150, 56), "Settings",
                   [show(c + "PausePanel", False), show(SETTINGS + "/Panel", True)],
                   "#2f6fdb"),
        ] + leave_buttons(470), color="#2b1040e6"),
        # the sound and steering settings, opened from the pause panel
        sound_settings("ButtonSound"),
    ]
    end_x, end_w = 540, 530
    ends = [
        obj("LevelComplete", None, [
            # 0: the celebration while the end camera looks at the bus
            text("Celebration", rect(end_x, 316, end_w, 84), "Level Complete!", 52, "#ff8c00"),
            # 1: the popup, 7 seconds later
            panel("Popup", rect(end_x, 408, end_w, 302), "Level Complete", [
                text("RewardLabel", rect(575, 476, 220, 32), "Reward:", 26),
                text("CoinText", rect(795, 476, 240, 32), "0", 26, "#ffd700"),
                button("Next", rect(560, 634, 150, 56), "Next", [gm("NextHallooweenLevel")],
                       "#27ae60"),
                button("Restart", rect(730, 634, 150, 56), "Restart", [gm("RestartLevel")],
                       "#e67e22"),
                button("Home", rect(900, 634, 150, 56), "Home", [gm("MainMenu")], "#7f8c8d"),
            ], color="#2b1040e6", title_size=30),
        ], active=False),
    ]
    screens = [
        image("Pick_Drop_fader", rect(0, 0, CANVAS_W, CANVAS_H), "#000000"),
        image("LoadingScreen", rect(0, 0, CANVAS_W, CANVAS_H), "#140b26", [
            text("LoadingTitle", rect(340, 240, 600, 80), "Halloween Night", 60, "#ff8c00"),
            text("LoadingBar", rect(340, 400, 600, 50), "Loading...", 30, "#c8d6ff"),
        ]),
    ]
    return obj("Canvas", [{"type": "Canvas", "mode": "overlay"}],
               [obj("HUD", None, hud)] + dialogs + ends + pause + screens)


def scene():
    c = "Canvas/"
    h = c + "HUD/"
    spawns = []
    for lv in range(LEVELS):
        x, z, yaw = LEVELS_DEF[lv]["start"]
        spawns.append(obj("Spawn %d" % lv, position=[x, BUS_Y, z], rotation=[0, yaw, 0]))
    manager = {
        "type": "GamePlayManager_H",
        "controllers": h + "Controllers", "Pick_Drop_fader": c + "Pick_Drop_fader",
        "Missions": ["Halloween%d" % lv for lv in range(LEVELS)],
        "SpawnPoints": ["SpawnPoints/Spawn %d" % lv for lv in range(LEVELS)],
        "HalloweenBus": "HalloweenBus", "SkipCutScene": h + "SkipCutScene",
        "Engine": h + "Engine", "loadingscreen": c + "LoadingScreen",
        "AdLoadingScreen": h + "AdLoading", "objective": h + "Objective",
        "TimerObj": h + "TimerObj", "comp": c + "LevelComplete", "DriveCamera": "DriveCamera",
        "fuelconversation": c + "fuelconversation", "FuelPopup": c + "FuelPopup",
        "slider": c + "FillingBar", "Thunder": "Thunder", "TollTaxBtn": c + "TollTaxBtn",
        "coin": h + "coin", "Boxtext": h + "Objective/Boxtext",
        "coinText": c + "LevelComplete/Popup/CoinText",
        "CoinAmountOnFuel": c + "FuelPopup/CoinAmountOnFuel",
        "CoinAmountOnTollTax": c + "TollTaxBtn/CoinAmountOnTollTax",
        "Warning": h + "Warning", "coinScore": h + "coin/coinScore",
    }
    fx, fz, fyaw = FUEL
    rx, rz = right(fyaw)
    objects = [
        obj("Main Camera", [{"type": "Camera", "depth": -1}], tag="MainCamera",
            position=[0, 900, 0], rotation=[90, 0, 0]),
        obj("Moon", [{"type": "Light", "color": "#5a6b9a", "intensity": 0.35}],
            position=[0, 1000, 0], rotation=[60, 150, 0]),
        obj("Night Sky", [{"type": "WeatherController", "skybox": "SkyboxNight",
                           "rotationSpeed": 0.5}]),
        obj("Thunder", [{"type": "Light", "color": "#dfe6ff", "intensity": 2.0},
                        {"type": "AudioSource", "clip": "Thunderclap", "volume": 0.8,
                         "loop": True, "playOnAwake": True},
                        {"type": "Animation", "playAutomatically": True,
                         "clips": [{"name": "Flash", "length": 9.0, "loop": True}]}],
            active=False, position=[0, GROUND + 300, 0]),
        obj("SoundHandler", [
            {"type": "AudioSource", "clip": "HalloweenTheme", "volume": 0.3, "loop": True,
             "playOnAwake": True},
            {"type": "SoundHandler", "BGAudio": "SoundHandler",
             "TrainPassing": "TrainPassing", "CoinsCollect": "CoinsCollect",
             "CopInspect": "CopInspect", "TollTax": "TollTax",
             "PleaseFillTank": "PleaseFillTank", "HowManyLitters": "HowManyLitters",
             "litter5": "litter5", "Pay100": "Pay100", "BGSounds": ["HalloweenTheme"]},
        ]),
        obj("ButtonSound", [{"type": "AudioSource", "clip": "Click", "volume": 1}]),
        obj("MiniMapCamera", [{"type": "Camera", "fieldOfView": 40, "depth": 1},
                              {"type": "MiniMap"}], position=[0, GROUND + 120, 0],
            rotation=[90, 0, 0]),
        obj("DriveCamera", [{"type": "Camera", "fieldOfView": 60, "depth": 0}],
            position=[0, GROUND + 6, -14]),
        obj("SpawnPoints", None, spawns),
        obj("City", map="maps/new_city1.tmj"),
        # the fuel station on its lane: the pump beside the bus and the attendant waiting
        obj("Fuel Station", None, [
            obj("Fuel Pump", [renderer("pump", "#c0392b", [1.2, 2.2, 1.2])],
                position=[r2(rx * 5), 0, r2(rz * 5)]),
            obj("Fuel Canopy", [renderer("canopy", "#ecf0f133", [14, 6, 14])]),
            obj("Fuel men Idle", [renderer("person", "#e06c1f", [0.6, 1.8, 0.4])],
                position=[r2(rx * 6.2), 0, r2(rz * 6.2)], rotation=[0, r2(fyaw - 90), 0]),
        ], position=[fx, GROUND, fz]),
        canvas(),
        obj(GM, [manager]),
        obj("FuelTank", [{"type": "Fuel", "my": h + "FuelFrame/FuelGauge",
                          "yellow": "FuelYellow", "red": "FuelRed", "green": "FuelGreen"}]),
        obj("Stopwatch", [{"type": "Timer"}]),
    ]
    return {"objects": objects}


# ---------------------------------------------------------------------------------------- main

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    content = args[0] if args else os.path.join(here, "..", "content")
    write_json(os.path.join(content, "scenes", "halloween.json"), scene())
    write_json(os.path.join(content, "templates", "halloween_bus.json"), bus_template())
    for lv in range(LEVELS):
        write_json(os.path.join(content, "templates", "halloween_%02d.json" % lv),
                   level_template(lv))
        write_json(os.path.join(content, "maps", "halloween_%02d.tmj" % lv),
                   level_map(LEVELS_DEF[lv]))
    listing = {
        "scenes": [{"name": "Halloween", "file": "scenes/halloween.json"}],
        "templates": [{"name": "HalloweenBus", "file": "templates/halloween_bus.json"}]
        + [{"name": "Halloween%d" % lv, "file": "templates/halloween_%02d.json" % lv}
           for lv in range(LEVELS)],
        "materials": MATERIALS, "clips": CLIPS,
    }
    if "--listing" in sys.argv:
        print(json.dumps(listing, indent=2))


if __name__ == "__main__":
    main()
