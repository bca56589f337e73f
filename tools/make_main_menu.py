#!/usr/bin/env python3
"""Writes the main menu scene "MainMenu" (content/scenes/main_menu.json): the menu canvas with its
pages (opening page, mode page, the three level lists, garage, settings, daily reward, exit
confirmation) and the overlays the menu's behaviours show and hide.

The output is the designers' file from then on; run this again only to start it afresh.

    python3 tools/make_main_menu.py [CONTENT_DIR]

The canvas is 1280 x 720. Every page is a child object of the canvas (or of the mission page)
with a background panel of its own; the scene's activity is what a player sees on first entry:
the opening page shown, every other page and overlay hidden.
"""

import json
import os
import sys

CAREER_LEVELS = 20
PARKING_LEVELS = 20
SEASONAL_LEVELS = 10
BUSES = 6

# ------------------------------------------------------------------------------------ colours

PAGE = "#1d2a44"
PANEL = "#0d1526"
DIM = "#000000b4"
BLUE = "#2f6fdb"
GREEN = "#27ae60"
ORANGE = "#e67e22"
GREY = "#7f8c8d"
RED = "#c0392b"
GOLD = "#f1c40f"
LOCK = "#111827"
SOFT = "#c8d6ff"

# The ad manager's banner takes the top of the screen: every page starts below it.
TOP = 165

MENU = "PopUpMenus"
OBJECT = "GameObject"


# ----------------------------------------------------------------------------------- helpers

def rect(x, y, w, h):
    return {"x": x, "y": y, "w": w, "h": h}


def obj(name, components=None, children=None, active=None, position=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = position
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def text(name, r, t, size=28, color="#ffffff", active=None):
    return obj(name, [{"type": "Text", "rect": r, "text": t, "fontSize": size, "color": color}],
               active=active)


def image(name, r, color, children=None, active=None, extra=None):
    return obj(name, [{"type": "Image", "rect": r, "color": color}] + (extra or []), children,
               active=active)


def bind(target, component, operation, arg=None):
    b = {"target": target, "component": component, "operation": operation}
    if arg is not None:
        b["arg"] = arg
    return b


def show(path, on=True):
    return bind(path, OBJECT, "SetActive", 1 if on else 0)


def menu(operation, arg=None):
    return bind("Canvas", MENU, operation, arg)


def button(name, r, label, bindings, color=BLUE, size=26, children=None, interactable=None,
           active=None):
    """A button with its label."""
    b = {"type": "Button", "rect": r, "onClick": bindings}
    if interactable is not None:
        b["interactable"] = interactable
    return obj(name, [{"type": "Image", "rect": r, "color": color}, b],
               [text("Label", r, label, size)] + (children or []), active=active)


def full(name, color, children, active=None, extra=None):
    """A page: a panel over the whole canvas and what it holds."""
    return image(name, rect(0, 0, 1280, 720), color, children, active, extra)


def coin_box(name, x, y):
    """The coin balance: a caption and the number (the number is the text the menu writes)."""
    return image(name + "Box", rect(x, y, 260, 56), PANEL, [
        text("Caption", rect(x + 8, y + 8, 90, 40), "Coins", 22, GOLD),
        text(name, rect(x + 100, y + 8, 150, 40), "0", 30, GOLD),
    ])


def title(t, x=40, y=TOP, w=600):
    return text("Title", rect(x, y, w, 64), t, 44)


# --------------------------------------------------------------------------------- the pages

def opening_page():
    return full("MainMenuPopup", PAGE, [
        text("Title", rect(340, TOP, 600, 80), "City Bus", 64),
        text("Subtitle", rect(340, TOP + 80, 600, 40), "Drive the city", 28, SOFT),
        coin_box("Coins", 1000, TOP),
        button("Play", rect(490, 300, 300, 100), "Play", [
            menu("MissionSelection"),
            show("Canvas/MissionMenu"),
            show("Canvas/MissionMenu/ModeSelection"),
            show("Canvas/MissionMenu/LevelSelection", False),
            show("Canvas/MissionMenu/LevelSelectionParking", False),
        ], GREEN, 48),
        button("Garage", rect(330, 440, 190, 70), "Garage",
               [menu("PlayGame"), show("Canvas/Garage")]),
        button("DailyReward", rect(545, 440, 190, 70), "Daily Reward",
               [show("Canvas/DailyReward"), show("Canvas/DailyReward/Panel")], ORANGE),
        button("Settings", rect(760, 440, 190, 70), "Settings", [show("Canvas/Settings")]),
        button("RateUs", rect(40, 620, 180, 60), "Rate Us", [menu("RateUs")], GREY),
        button("Privacy", rect(240, 620, 180, 60), "Privacy", [menu("privacy")], GREY),
        button("Promotion", rect(440, 620, 200, 60), "More Games", [menu("Openlink")], GREY),
        button("Exit", rect(1100, 620, 140, 60), "Exit", [menu("QuitGame")], RED),
    ])


MODES = [
    # name, title, description, lock (name, ad text name, count, operation), onClick
    ("CareerMode", "Career", "Drive the city's routes, 20 levels", None, [
        menu("ModeClick"),
        show("Canvas/MissionMenu/ModeSelection", False),
        show("Canvas/MissionMenu/LevelSelection"),
    ]),
    ("ParkingMode", "Parking", "Park the bus, 20 levels", ("ParkingLock", "ParkingAd", 3,
                                                          "UnlockParkingMode"), [
        menu("ModeClickP"),
        show("Canvas/MissionMenu/ModeSelection", False),
        show("Canvas/MissionMenu/LevelSelectionParking"),
    ]),
    ("FreeMode", "Seasonal", "Night drives, 10 levels", ("FreeLock", "freeAd", 5,
                                                         "UnlockFreeMode"), [
        menu("ModeClickF"),
        show("Canvas/MissionMenu", False),
        show("Canvas/LevelSelectionHalloween"),
    ]),
    ("ModePack", "Mode Pack", "Parking, seasonal and a new bus", ("PackLock", "PackAd", 6,
                                                                  "UnclockPack"), None),
]


def mode_card(i, name, head, desc, lock, on_click):
    x, y, w, h = 60 + i * 300, 245, 260, 250
    r = rect(x, y, w, h)
    inner = [
        text("Name", rect(x + 10, y + 20, w - 20, 60), head, 36),
        text("About", rect(x + 10, y + 90, w - 20, 90), desc, 24, SOFT),
    ]
    if on_click is not None:
        card = obj(name, [{"type": "Image", "rect": r, "color": BLUE},
                          {"type": "Button", "rect": r, "onClick": on_click}], inner)
    else:
        inner.append(text("Owned", rect(x + 10, y + 185, w - 20, 50), "Unlocked", 28, GOLD))
        card = obj(name, [{"type": "Image", "rect": r, "color": "#2c3e50"}], inner)
    cover = None
    if lock:
        lock_name, ad_name, count, op = lock
        cover = obj(lock_name, [
            {"type": "Image", "rect": r, "color": LOCK},
            {"type": "Button", "rect": r,
             "onClick": [bind("Canvas/MissionMenu/ModeSelection", "ModeSelection", op)]},
        ], [
            text("Name", rect(x + 10, y + 20, w - 20, 60), head, 36, GREY),
            text("Locked", rect(x + 10, y + 80, w - 20, 50), "Locked", 30, GOLD),
            text("Caption", rect(x + 10, y + 140, w - 20, 40), "Adverts to watch", 24),
            text(ad_name, rect(x + 10, y + 180, w - 20, 55), str(count), 44, GOLD),
        ])
    return card, cover


def onboarding():
    """The onboarding overlays of the mode page (the onboarding marks them done and hides them)."""
    dim = rect(0, 0, 1280, 720)
    return [
        obj("OnBoardCareer1", [{"type": "Image", "rect": dim, "color": DIM}], [
            text("Hint", rect(60, 470, 560, 80), "Start your career here", 32),
            button("OnBoardCareerComplete", rect(60, 560, 200, 60), "Got it", []),
        ], active=False),
        image("OnBoardCareer2", rect(150, 460, 80, 30), GOLD, active=False),
        obj("OnBoardParking", [{"type": "Image", "rect": dim, "color": DIM}], [
            text("Hint", rect(360, 470, 560, 80), "Park the bus in the parking mode", 32),
            button("OnBoardParkingComplete", rect(360, 560, 200, 60), "Got it", []),
        ], active=False),
    ]


def mode_page():
    m = "Canvas/MissionMenu/ModeSelection"
    cards, covers = [], []
    for i, (name, head, desc, lock, on_click) in enumerate(MODES):
        card, cover = mode_card(i, name, head, desc, lock, on_click)
        cards.append(card)
        if cover:
            covers.append(cover)
    children = [title("Select Mode"), coin_box("Coins", 1000, TOP)] + cards + covers + [
        button("FreeDrive", rect(490, 525, 300, 70), "Free Drive",
               [menu("Loadbar", "Free Drive")], GREEN, 32),
        button("Back", rect(40, 640, 180, 60), "Back",
               [show("Canvas/MissionMenu", False), menu("MainMenu")], GREY),
        text("Granted", rect(840, 640, 400, 60), "Reward granted!", 30, GOLD, active=False),
    ] + onboarding()
    return full("ModeSelection", PAGE, children, active=False, extra=[{
        "type": "ModeSelection",
        "FreeLock": m + "/FreeLock", "ParkingLock": m + "/ParkingLock",
        "PackLock": m + "/PackLock",
        "freeAd": m + "/FreeLock/freeAd", "ParkingAd": m + "/ParkingLock/ParkingAd",
        "PackAd": m + "/PackLock/PackAd", "Granted": m + "/Granted"}])


def level_tile(page_x, k, color, label, select, decor):
    x, y, w, h = page_x, 245, 120, 110
    r = rect(x, y, w, h)
    children = [
        text("Label", rect(x, y + 20, w, 70), label, 28, active=False),
        image("Lock", rect(x + 8, y + 12, w - 16, h - 24), LOCK,
              [text("Caption", rect(x + 8, y + 30, w - 16, 50), "Locked", 22, GREY)]),
        image("Selector", rect(x, y, w, 10), GOLD),
        image("GreenSelector", rect(x, y + h - 10, w, 10), "#2ecc71"),
    ]
    if decor:
        children.append(image("Decor", rect(x + w - 26, y + 14, 16, 16), "#ff7b00", active=False))
    return obj("Level%d" % (k + 1), [
        {"type": "Image", "rect": r, "color": color},
        {"type": "Button", "rect": r, "interactable": False,
         "onClick": [menu(select, k)]},
    ], children)


PAGE_WIDTH = 150
FIRST_PAGE_X = 580  # the page the list rests on sits in the middle of the canvas


def level_page(name, parent, head, count, cls, fields, color, select, play, objective,
               decor=False):
    path = parent + "/" + name
    # The scroll list is named after its mode, so that a script can name it alone.
    lst = head + "List"
    content = path + "/" + lst + "/Content"
    tiles = [level_tile(FIRST_PAGE_X, k, color, "Level %d" % (k + 1), select,
                        decor) for k in range(count)]
    level_paths = ["%s/Level%d" % (content, k + 1) for k in range(count)]
    coin = "Coins"
    comp = {"type": cls}
    comp[fields[0]] = level_paths
    comp[fields[1]] = [p + "/Lock" for p in level_paths]
    comp["levelText"] = [p + "/Label" for p in level_paths]
    comp[fields[2]] = [p + "/Selector" for p in level_paths]
    comp["GreenSelector"] = [p + "/GreenSelector" for p in level_paths]
    if decor:
        comp["Halloween"] = [p + "/Decor" for p in level_paths]
    comp[fields[3]] = path + "/CoinsBox/" + coin
    snap = {"type": "ScrollSnap", "Content": content, "PageWidth": PAGE_WIDTH, "SnapSpeed": 4,
            "OpensOn": "FurthestUnlockedLevel"}
    if parent == "Canvas":
        back = [show(path, False), show("Canvas/MissionMenu"),
                show("Canvas/MissionMenu/ModeSelection")]
    else:
        back = [show(path, False), show(parent + "/ModeSelection")]
    children = [
        title(head),
        coin_box(coin, 1000, TOP),
        obj(lst, [snap], [obj("Content", children=tiles)]),
        button("PreviousPage", rect(40, 375, 160, 50), "< Prev",
               [bind(path + "/" + lst, "ScrollSnap", "PreviousScreen")], GREY),
        button("NextPage", rect(1080, 375, 160, 50), "Next >",
               [bind(path + "/" + lst, "ScrollSnap", "NextScreen")], GREY),
    ]
    if objective:
        box_name, text_name, active = objective
        children.append(image(box_name, rect(40, 440, 760, 170), PANEL, [
            text("Caption", rect(60, 445, 720, 40), "Objective", 28, GOLD),
            text(text_name, rect(60, 485, 720, 120), "", 24),
        ], active=active))
    else:
        children.append(image("About", rect(40, 440, 760, 170), PANEL, [
            text("Caption", rect(60, 445, 720, 40), "Seasonal drives", 28, GOLD),
            text("Text", rect(60, 485, 720, 120),
                 "Ten night routes through the decorated city. One more unlocks with each "
                 "level you finish.", 24),
        ]))
    children += [
        button("PlayLevel", rect(860, 440, 380, 80), "Play", [menu(play)], GREEN, 40),
        button("UnlockNext", rect(860, 540, 380, 64), "Unlock next level (advert)",
               [bind(path, cls, "unlockLevel")], ORANGE, 24),
        button("Back", rect(40, 640, 180, 60), "Back", back, GREY),
    ]
    return full(name, PAGE, children, active=False, extra=[comp])


def mission_menu():
    p = "Canvas/MissionMenu"
    return obj("MissionMenu", [{"type": "Image", "rect": rect(0, 0, 1280, 720), "color": PAGE}], [
        mode_page(),
        level_page("LevelSelection", p, "Career", CAREER_LEVELS, "LevelSelection",
                   ("level", "lockimage", "selector", "Coinzshow"), BLUE, "LevelControler",
                   "playLevel", ("LevelTexts", "CareerBoxtext", True)),
        level_page("LevelSelectionParking", p, "Parking", PARKING_LEVELS,
                   "LevelSelectionParking", ("levels", "lockimage1", "selector1", "Coin"),
                   "#16a085", "LevelControlerPark", "playLevelP",
                   ("LevelTextP", "ParkingBoxtext", False)),
    ], active=False)


def seasonal_page():
    return level_page("LevelSelectionHalloween", "Canvas", "Seasonal", SEASONAL_LEVELS,
                      "LevelSelectionHalloween", ("levels", "lockimage1", "selector1", "Coin"),
                      "#8e44ad", "LevelControlerHalloween", "FreeMode", None, decor=True)


BUS_LOOK = [
    # name, body colour, speed, seats, handling
    ("City Runner", "#f5f5f5", "90 km/h", "40 seats", "Easy"),
    ("Yellow Liner", "#f1c40f", "100 km/h", "45 seats", "Easy"),
    ("Red Express", "#e74c3c", "110 km/h", "50 seats", "Medium"),
    ("Blue Coach", "#3498db", "115 km/h", "55 seats", "Medium"),
    ("Green Shuttle", "#2ecc71", "120 km/h", "60 seats", "Hard"),
    ("Night Cruiser", "#34495e", "130 km/h", "65 seats", "Hard"),
]
PRICES = [0, 5000, 8000, 9000, 10000, 12000]
PRICE_LABELS = ["yelPrice", "redPrice", "Price4", "Price5", "Price6"]


def garage():
    p = "Canvas/Garage"
    models, details, notices, prices = [], [], [], []
    for k, (name, body, speed, seats, handling) in enumerate(BUS_LOOK):
        models.append(obj("Bus%d" % k, [{"type": "Image", "rect": rect(190, 280, 480, 130),
                                         "color": body}], [
            image("Windows", rect(210, 295, 440, 45), "#1f2d3d"),
            image("FrontWheel", rect(250, 395, 60, 36), "#111111"),
            image("BackWheel", rect(550, 395, 60, 36), "#111111"),
        ], active=(k == 0), position=[0, 653, 0]))
        details.append(image("Detail%d" % k, rect(860, 240, 380, 200), PANEL, [
            text("Name", rect(870, 245, 360, 44), name, 32, GOLD),
            text("Speed", rect(870, 290, 360, 36), "Top speed: " + speed, 24),
            text("Seats", rect(870, 325, 360, 36), seats, 24),
            text("Handling", rect(870, 360, 360, 36), "Handling: " + handling, 24),
            text("Number", rect(870, 398, 360, 36), "Bus %d of %d" % (k + 1, BUSES), 22, SOFT),
        ], active=(k == 0)))
        if k >= 1:
            notices.append(obj("Notice%d" % (k + 1), [
                {"type": "Text", "rect": rect(40, 460, 460, 50),
                 "text": "Adverts to watch for this bus:", "fontSize": 26, "color": "#ffffff"}
            ], [text("Count", rect(500, 460, 120, 50), str(k + 2), 34, GOLD)], active=False))
            prices.append(text(PRICE_LABELS[k - 1], rect(860, 455, 380, 50),
                               "Price: %d coins" % PRICES[k], 30, GOLD, active=False))
    buttons = [
        button("Back", rect(40, 300, 130, 80), "<", [bind(p, "BusSelectionNew", "Back")], GREY,
               44),
        button("Next", rect(690, 300, 130, 80), ">", [bind(p, "BusSelectionNew", "Next")], GREY,
               44),
        button("WatchAd", rect(440, 620, 260, 70), "Watch Advert",
               [bind(p, "BusSelectionNew", "watchAdToUnlock")], ORANGE),
        button("Select", rect(900, 620, 300, 70), "Select",
               [bind(p, "BusSelectionNew", "SelectedBus")], GREEN),
        # Over the choose control while the bus on show is not owned.
        button("Buy", rect(900, 620, 300, 70), "Buy",
               [bind(p, "BusSelectionNew", "BuyBusses")], BLUE, active=False),
        button("Home", rect(40, 630, 180, 60), "Home",
               [show(p, False), menu("MainMenu")], GREY),
    ]
    comp = {
        "type": "BusSelectionNew",
        "busModels": ["%s/Models/Bus%d" % (p, k) for k in range(BUSES)],
        "specs": ["%s/Details/Detail%d" % (p, k) for k in range(BUSES)],
        "Coinrshow": p + "/CoinsBox/Coins",
        "BuyBuuton": p + "/Buy",
        "WarningText": p + "/WarningText",
        "rewardNo": ["%s/Notices/Notice%d/Count" % (p, k + 1) for k in range(1, BUSES)],
        "play": p + "/Select",
        "buy": p + "/Buy",
        "unlockbus": p + "/WatchAd",
        "mainCam": "Main Camera",
        "BusPosition": p + "/Stand",
        "BusIns": p + "/Hint",
    }
    for k in range(1, BUSES):
        comp["bus%d" % (k + 1)] = "%s/Notices/Notice%d" % (p, k + 1)
        comp[PRICE_LABELS[k - 1]] = "%s/Prices/%s" % (p, PRICE_LABELS[k - 1])
    return full("Garage", PAGE, [
        title("Garage"),
        coin_box("Coins", 1000, TOP),
        text("Hint", rect(190, 235, 480, 40), "Press > to see the other buses", 24, SOFT),
        image("Stand", rect(170, 432, 520, 16), "#95a5a6"),
        obj("Models", children=models),
        obj("Details", children=details),
        obj("Notices", children=notices),
        obj("Prices", children=prices),
        text("WarningText", rect(860, 510, 380, 50), "Not enough coins!", 28, "#ff6b6b",
             active=False),
    ] + buttons, active=False, extra=[comp])


DAY_PRIZES = [500, 750, 1000, 1250, 1500, 2000, 3000]


def daily_reward():
    p = "Canvas/DailyReward"
    slots = []
    for d, prize in enumerate(DAY_PRIZES):
        x = 190 + d * 130
        slots.append(image("Day%d" % (d + 1), rect(x, 250, 120, 130), "#2c3e50", [
            text("Day", rect(x, 258, 120, 36), "Day %d" % (d + 1), 26),
            text("Prize", rect(x, 298, 120, 44), str(prize), 30, GOLD),
            text("Unit", rect(x, 342, 120, 30), "coins", 20, SOFT),
        ]))
    panel = image("Panel", rect(160, TOP, 960, 545), PANEL, [
        text("Title", rect(180, TOP + 10, 560, 64), "Daily Reward", 44),
        coin_box("Coins", 840, TOP + 14),
        obj("Slots", children=slots),
        text("Message", rect(190, 395, 900, 60),
             "A prize a day: come back tomorrow for the next one.", 26, SOFT),
        button("Claim", rect(490, 470, 300, 70), "Claim",
               [bind(p + "/Panel", "DailyRewards", "ClaimPrize")], GREEN, 32),
        button("Close", rect(490, 560, 300, 60), "Close", [show(p, False)], GREY),
    ], active=False, extra=[{"type": "DailyRewards"}])
    return obj("DailyReward", [{"type": "Image", "rect": rect(0, 0, 1280, 720), "color": DIM},
                               {"type": "IntegrationDailyRewards"}], [panel], active=False)


def settings():
    p = "Canvas/Settings"
    return obj("Settings", [
        {"type": "Image", "rect": rect(0, 0, 1280, 720), "color": DIM},
        {"type": "SliderSettings", "Music": "MenuAudio/Music", "Sound": "MenuAudio/ButtonSound",
         "M_Slider": p + "/Panel/MusicSlider", "S_Slider": p + "/Panel/SoundSlider"},
    ], [image("Panel", rect(290, TOP, 700, 540), PANEL, [
        text("Title", rect(310, TOP + 10, 660, 60), "Settings", 44),
        text("ControlsCaption", rect(310, 240, 660, 40), "Steering", 26, GOLD),
        button("Buttons", rect(330, 285, 190, 60), "Buttons",
               [bind(p, "SliderSettings", "SetMobileController", 0)]),
        button("Tilt", rect(545, 285, 190, 60), "Tilt",
               [bind(p, "SliderSettings", "SetMobileController", 1)]),
        button("Wheel", rect(760, 285, 190, 60), "Wheel",
               [bind(p, "SliderSettings", "SetMobileController", 2)]),
        text("MusicCaption", rect(330, 390, 150, 40), "Music", 28),
        obj("MusicSlider", [{"type": "Slider", "rect": rect(500, 400, 440, 28), "minValue": 0,
                             "maxValue": 1, "value": 1,
                             "onValueChanged": [bind(p, "SliderSettings",
                                                     "OnMusicSliderValueChange")]}]),
        text("SoundCaption", rect(330, 470, 150, 40), "Sound", 28),
        obj("SoundSlider", [{"type": "Slider", "rect": rect(500, 480, 440, 28), "minValue": 0,
                             "maxValue": 1, "value": 1,
                             "onValueChanged": [bind(p, "SliderSettings",
                                                     "OnSoundSliderValueChange")]}]),
        button("Close", rect(540, 610, 200, 60), "Close", [show(p, False)], GREY),
    ])], active=False)


def exit_popup():
    p = "Canvas/ExitPopup"
    return obj("ExitPopup", [{"type": "Image", "rect": rect(0, 0, 1280, 720), "color": DIM}], [
        image("Panel", rect(390, 220, 500, 280), PANEL, [
            text("Question", rect(410, 250, 460, 100), "Do you want to quit the game?", 34),
            button("Yes", rect(440, 400, 180, 64), "Yes", [menu("yes")], RED),
            button("Cancel", rect(660, 400, 180, 64), "Cancel", [menu("cancel")], GREY),
        ]),
    ], active=False)


def overlays():
    dim = rect(0, 0, 1280, 720)
    return [
        obj("RewardLoadingScreen", [{"type": "Image", "rect": dim, "color": DIM}], [
            image("Panel", rect(390, 280, 500, 160), PANEL, [
                text("Message", rect(410, 300, 460, 120), "Wait! Ad is loading", 34),
            ]),
        ], active=False),
        obj("AdLoadingScreen", [{"type": "Image", "rect": dim, "color": "#000000e6"}], [
            text("Text", rect(340, 320, 600, 80), "Loading ad...", 40),
        ], active=False),
        obj("LoadingScreen", [{"type": "Image", "rect": dim, "color": PAGE}], [
            text("Text", rect(340, 300, 600, 100), "Loading...", 56),
        ], active=False),
        image("VideoNotAvailable", rect(440, 40, 400, 60), RED, [
            text("Text", rect(440, 40, 400, 60), "No video available", 28),
        ], active=False),
        image("CoinMove", rect(1010, 90, 240, 50), GOLD, [
            text("Text", rect(1010, 90, 240, 50), "+ coins", 28, "#000000"),
        ], active=False),
    ]


def canvas():
    comps = [{"type": "Canvas"},
             {"type": "MainCanvas",
              "DailyReward": "Canvas/DailyReward",
              "DailyRewardPannle": "Canvas/DailyReward/Panel",
              "Coinsshow": "Canvas/MainMenuPopup/CoinsBox/Coins",
              "Coinsmode": "Canvas/MissionMenu/ModeSelection/CoinsBox/Coins",
              "CoinsReward": "Canvas/DailyReward/Panel/CoinsBox/Coins",
              "CoinLevelSelection": "Canvas/MissionMenu/LevelSelection/CoinsBox/Coins"}]
    comps.insert(1, {
        "type": MENU,
        "ButtonSound": "MenuAudio/ButtonSound",
        "MainMenuPopup": "Canvas/MainMenuPopup",
        "MissionMenu": "Canvas/MissionMenu",
        "LevelSelectionScreen": "Canvas/MissionMenu/LevelSelection",
        "levelSelectionHalloween": "Canvas/LevelSelectionHalloween",
        "Exitpopup": "Canvas/ExitPopup",
        # Cancel hides the whole confirmation, so that the exit control opens it again.
        "exitpanel": "Canvas/ExitPopup",
        "loadingscreen": "Canvas/LoadingScreen",
        "ModeSelection": "Canvas/MissionMenu/ModeSelection",
        "Coinsshow": "Canvas/MainMenuPopup/CoinsBox/Coins",
        "Coinsmode": "Canvas/MissionMenu/ModeSelection/CoinsBox/Coins",
        "CoinsReward": "Canvas/DailyReward/Panel/CoinsBox/Coins",
        "CoinLevelSelection": "Canvas/MissionMenu/LevelSelection/CoinsBox/Coins",
        "VideoNotAvailable": "Canvas/VideoNotAvailable",
        "CoinMove": "Canvas/CoinMove",
        "CareerBoxtext": "Canvas/MissionMenu/LevelSelection/LevelTexts/CareerBoxtext",
        "LevelTexts": "Canvas/MissionMenu/LevelSelection/LevelTexts",
        "ParkingBoxtext": "Canvas/MissionMenu/LevelSelectionParking/LevelTextP/ParkingBoxtext",
        "LevelTextP": "Canvas/MissionMenu/LevelSelectionParking/LevelTextP",
        "ConfetiCam": "ConfetiCam",
        "AdLoadingScreen": "Canvas/AdLoadingScreen",
        "RewardLoadingScreen": "Canvas/RewardLoadingScreen",
        "Message": "Canvas/RewardLoadingScreen/Panel/Message",
        "RateUsAddress": "https://busgame.example.org/store",
        "PrivacyAddress": "https://busgame.example.org/privacy",
        "OpenlinkAddress": "https://busgame.example.org/more-games",
    })
    return obj("Canvas", comps, [
        opening_page(),
        mission_menu(),
        seasonal_page(),
        garage(),
        settings(),
        daily_reward(),
        exit_popup(),
    ] + overlays())


def onboarding_component():
    m = "Canvas/MissionMenu/ModeSelection"
    return {"type": "OnBoardTutorial",
            "OnBoardCareer": [m + "/OnBoardCareer1", m + "/OnBoardCareer2"],
            "OnBoardCareerComplete": m + "/OnBoardCareer1/OnBoardCareerComplete",
            "OnBoardParking": m + "/OnBoardParking",
            "OnBoardParkingComplete": m + "/OnBoardParking/OnBoardParkingComplete",
            "CareerButton": m + "/CareerMode",
            "ModePack": m + "/ModePack",
            "ModeSelection": m}


def scene():
    objects = [
        obj("Main Camera", [{"type": "Camera"}], position=[0, 1, -10]),
        obj("ConfetiCam", [{"type": "Camera", "enabled": False, "depth": 1}],
            position=[0, 1, -10]),
        obj("MenuAudio", children=[
            obj("ButtonSound", [{"type": "AudioSource", "clip": "Click", "volume": 1}]),
            obj("Music", [{"type": "AudioSource", "clip": "CityTheme1", "volume": 0.5,
                           "loop": True, "playOnAwake": True}]),
        ]),
        canvas(),
        obj("OnBoardTutorial", [onboarding_component()]),
    ]
    return {"objects": objects}


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..",
                                                                  "content")
    path = os.path.join(content, "scenes", "main_menu.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene(), f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
