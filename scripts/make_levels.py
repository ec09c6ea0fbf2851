#!/usr/bin/env python3
"""Writes the generated part of the level books: maps, level assets and both books.

The first twelve normal levels and the first three bonus levels are hand-made and left alone; this
script adds the rest of "GameBook" and builds "GameBook_Pool" from it, turning some of its levels
into pool levels (the same track with a pool where the stack stands). Run it from the repository
root after changing the tables below, then run `tumblora-sim --check-levels` and the sweeps:

    python3 scripts/make_levels.py
    build/tumblora-sim --check-levels
    build/tumblora-sim --sweep --bot gold
    build/tumblora-sim --sweep --bot gold --remote swimming_pool=true

Coins and hoops are placed on the flight the rig launches (the same ballistic arithmetic and jump
heights as the game), assuming about one flip per jump, so most of them sit where she flies.
"""
import json
import math
import os
import uuid

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

GRAVITY = 5.75
BONUS_GRAVITY = 2.75
FLIP_START = 6.4          # the run-up's length: where the first flip jump starts
HIP = 1.0                 # hip height at take-off
JUMP_IN = 0.45            # a trampoline's jump-in point above its origin
AIM_ABOVE = 1.0           # the rig aims one unit above a target
BASE, FLIP_ADD = 2.5, 1.5  # CheerRigConfig.flipJumpBase / flipFlipAdd
ROW = 1.9                 # CheerRigConfig.stackingBodySize.y

HAND_MADE_NORMAL = [f"Level{i:02d}" for i in range(1, 13)]
HAND_MADE_BONUS = ["Bonus01", "Bonus02", "Bonus03"]

FORMATIONS = {
    "Pyramid3": [[0, 0], [1, 0], [0.5, 1]],
    "Tower3": [[0, 0], [0, 1], [0, 2]],
    "Step4": [[0, 0], [1, 0], [2, 0], [1.5, 1]],
    "Offset4": [[-1, 0], [0, 0], [-0.5, 1], [-0.5, 2]],
    "Wall5": [[0, 0], [1, 0], [2, 0], [0.5, 1], [1.5, 1]],
    "Tower5": [[0, 0], [1, 0], [0.5, 1], [0.5, 2], [0.5, 3]],
    "Pyramid6": [[0, 0], [1, 0], [2, 0], [0.5, 1], [1.5, 1], [1, 2]],
    "Pyramid7": [[0, 0], [1, 0], [2, 0], [0.5, 1], [1.5, 1], [1, 2], [1, 3]],
}

GROUND = {
    "RunTrack": "#C8553D", "Plain": "#7CC36A", "Farm": "#A8C85A", "City": "#9AA3AD", "Snow": "#EEF4FB",
    "Dessert": "#E9C98B", "Beach": "#F3DFA2", "Cave": "#5A5266", "Bonus": "#F2D28B", "Bonus2": "#D9B8F0",
}

# Scenery per theme: (template, variation or None, tall). Tall pieces stay off the camera's side of
# the stack so the stacking and win views are not blocked.
SCENERY = {
    "RunTrack": [("Bleachers", None, True), ("StreetLamp", None, True), ("Fence", "white", False), ("Bush", None, False)],
    "Plain": [("Tree", None, True), ("Bush", None, False), ("Rock", None, False), ("Fence", None, False)],
    "Farm": [("Barn", None, True), ("HayBale", None, False), ("Fence", None, False), ("Tree", "autumn", True)],
    "City": [("Building", None, True), ("StreetLamp", None, True), ("Building", "brick", True), ("Bush", None, False)],
    "Snow": [("PineTree", "snow", True), ("Snowman", None, False), ("Rock", "dark", False), ("Bush", "snow", False)],
    "Dessert": [("Cactus", None, True), ("Rock", "sand", False), ("Bush", "dry", False), ("Cactus", "bloom", True)],
    "Beach": [("Tree", "blossom", True), ("Rock", "sand", False), ("Bush", None, False), ("HayBale", None, False)],
    "Cave": [("Rock", "dark", False), ("CaveCrystal", None, False), ("Rock", None, False), ("CaveCrystal", None, False)],
    "Bonus": [("Tree", "blossom", True), ("Cactus", "bloom", True), ("Rock", "sand", False), ("Bush", None, False)],
    "Bonus2": [("Tree", "blossom", True), ("Bush", None, False), ("Rock", None, False), ("Fence", "white", False)],
}


def guid(name):
    return str(uuid.uuid5(uuid.NAMESPACE_URL, "tumblora/levels/" + name))


def r3(v):
    return [round(x, 3) for x in v]


def jump_height(level_index, jumped, flips):
    """CheerRig::FlipJumpHeight."""
    if level_index == 0:
        return 5.0
    base = BASE + FLIP_ADD * flips
    return base * (1.4 if jumped >= 3 else 1.3 if jumped == 2 else 1.0)


def arc_point(z0, y0, z1, y1, h, g, u):
    """The point at fraction u of the way along a launch from (z0, y0) to (z1, y1) with apex h."""
    apex = max(y0, y1) + h
    rise = math.sqrt(2 * (apex - y0) / g)
    fall = math.sqrt(2 * (apex - y1) / g)
    t = u * (rise + fall)
    vy = rise * g
    return z0 + (z1 - z0) * u, y0 + vy * t - 0.5 * g * t * t


class Map:
    def __init__(self, name, theme, comments=""):
        self.name, self.theme, self.comments = name, theme, comments
        self.objects = []
        self.track = []
        self.stack = 30.0
        self.stack_y = 0.0

    def add(self, type_, pos, params=None, name=None, parent=None, rotation=None):
        o = {"type": type_}
        if name:
            o["name"] = name
        if parent:
            o["parent"] = parent
        o["position"] = r3(pos)
        if rotation:
            o["rotation"] = rotation
        if params:
            o["params"] = params
        self.objects.append(o)
        return o

    def json(self):
        return {
            "comments": self.comments,
            "theme": self.theme,
            "localStart": [0, 0, 0],
            "localStackNearest": r3([0, self.stack_y, self.stack]),
            "retainTrackObjects": False,
            "groundDustThumpFX": "DustThumpFX",
            "groundDustSlideFX": "DustSlideFX",
            "trackObjects": self.track,
            "objects": self.objects,
        }


def scenery(m, end_z, seed):
    """Scenery on both sides from behind the start to past the stack."""
    kinds = SCENERY[m.theme]
    z, i = -4.0, seed
    while z < end_z:
        for side in (-1, 1):
            kind, variation, tall = kinds[(i + (side > 0)) % len(kinds)]
            near_stack = abs(z - m.stack) < 9
            if tall and side > 0 and near_stack:
                kind, variation, tall = next(k for k in kinds if not k[2])
            x = side * (5.0 + ((i * 7 + (side > 0) * 3) % 5) * 1.1)
            params = {"variation": variation} if variation else None
            if kind == "CaveCrystal":
                m.add(kind, [x, 0, z], {"disableColliders": True}, parent="env")
            else:
                m.add(kind, [x, 0, z + (side > 0) * 0.8], params, parent="env", rotation=[0, (i * 47) % 360, 0])
            i += 1
        z += 5.5


def track_start(m, theme, to_stack_z):
    length = to_stack_z + 20
    m.add("Ground", [0, 0, length / 2 - 12], {"size": [16, 1, length + 24], "color": GROUND[theme]})
    m.add("IndicatorLine", [0, 0, 0], {"indicating": "Start"})
    m.add("IndicatorLine", [0, 0, FLIP_START], {"indicating": "FlipStart"})
    m.add("Coin", [0, 0.9, 2.5])
    m.add("Coin", [0, 0.9, 4.5])


def first_player_slot_x(formation, require):
    """The forward offset (in bodies) of the first place the player fills: places fill bottom row
    first, the far end of a row first; the first count - require are pre-filled."""
    slots = FORMATIONS[formation]
    mx, my = min(p[0] for p in slots), min(p[1] for p in slots)
    order = sorted(([x - mx, y - my] for x, y in slots), key=lambda p: (p[1], -p[0]))
    free = max(0, len(slots) - min(max(require, 1), len(slots)))
    return order[free][0]


# The other track objects, as their templates are built: name prefix, template, how far past its
# origin she leaves it (the zipline's and the slide's far end), and the distance from that exit to
# the first place of a stack that follows it (as their test tracks fly it).
OBJECTS = {
    "S": ("SwingBar", 0.0, 12.5),
    "C": ("Cannon", 0.0, 13.5),
    "Z": ("Zipline", 6.0, 11.5),
    "L": ("Slide", 6.0, 10.5),
}


def elements(gaps):
    """[(kind, gap)] from a table's gaps: a plain number is a trampoline."""
    return [("T", g) if not isinstance(g, (list, tuple)) else (g[0], g[1]) for g in gaps]


def place_trampolines(m, gaps):
    """Origins of the track objects along the track; returns [(kind, origin z, exit z)]."""
    out, z = [], FLIP_START
    for kind, gap in elements(gaps):
        z = round(z + gap, 2)
        exit_z = z + (OBJECTS[kind][1] if kind in OBJECTS else 0.0)
        out.append((kind, z, exit_z))
        z = exit_z
    return out


def build_normal(name, theme, level_index, gaps, to_stack, features, formation, require, comments=""):
    """A normal level: track objects `gaps` apart (the first gap from the flip start, each from the
    previous object's exit), the first place the player fills `to_stack` after the last one (for a
    last object other than a trampoline, its own distance plus to_stack - 6.3). `features` names
    extras: "edges" (fatal lips in front of the trampolines), "bars", "cushions", "platforms",
    "crystals", "hoops"."""
    m = Map(name, theme, comments)
    objs = place_trampolines(m, gaps)
    last_kind, _, last_exit = objs[-1]
    reach = to_stack if last_kind == "T" else OBJECTS[last_kind][2] + (to_stack - 6.3)
    m.stack = round(last_exit + reach - 1.07 * first_player_slot_x(formation, require), 3)
    track_start(m, theme, m.stack)
    counts = {}
    for kind, z, _ in objs:
        counts[kind] = counts.get(kind, 0) + 1
        tn = f"{kind}{counts[kind]}"
        m.add("Trampoline" if kind == "T" else OBJECTS[kind][0], [0, 0, z], name=tn)
        m.track.append(tn)
        if kind == "T" and "edges" in features:
            m.add("FakeGroundEdge", [0, 0, z - 1.35], {"size": [2.4, 0.35, 0.25]})
    # Coins and the rest along the flights between trampolines (and from the flip start).
    points = [("T", FLIP_START, HIP)] + [(k, ex, JUMP_IN + AIM_ABOVE) for k, _, ex in objs] + [("T", m.stack, AIM_ABOVE + 1.9)]
    starts = [("T", FLIP_START)] + [(k, z) for k, z, _ in objs]
    for k in range(len(points) - 1):
        (k0, z0, y0), (k1, z1, y1) = points[k], points[k + 1]
        target_kind = objs[k][0] if k < len(objs) else "T"
        if k0 != "T" or target_kind != "T":
            if k0 == "T" and target_kind != "T":
                continue
            # After another object: two coins low along the way, where any flight passes.
            for u in (0.4, 0.7):
                m.add("Coin", [0, y0 + 1.5, z0 + (z1 - z0) * u])
            continue
        h = jump_height(level_index, k, k)
        for u in (0.32, 0.68):
            cz, cy = arc_point(z0, y0, z1, y1, h, GRAVITY, u)
            m.add("Coin", [0, cy, cz])
        mz, my = arc_point(z0, y0, z1, y1, h, GRAVITY, 0.5)
        if "hoops" in features and k % 2 == 0:
            m.add("Hoop", [0, my + 0.45, mz])
        if "crystals" in features:
            # On the flight, a little after its top: she shatters it on her way down.
            cz, cy = arc_point(z0, y0, z1, y1, h, GRAVITY, 0.6)
            m.add("CaveCrystal", [0, cy - 0.8, cz])
        if 0 < k < len(objs):
            mid = (z0 + z1) / 2
            if "bars" in features and k % 2 == 1:
                m.add("JumpBar", [0, 0, mid], {"height": 1.3})
            elif "cushions" in features and k % 2 == 0:
                m.add("HitCushion", [0, 0, mid])
            elif "platforms" in features:
                m.add("FakeGroundPlatform", [0, 0, mid], {"size": [2.4, 0.8, 2.0]})
    scenery(m, m.stack + 16, level_index)
    return m


def build_bonus(name, theme, index, gaps, to_stack, formation, require, chest_x=2.4):
    m = Map(name, theme, "Bonus: coins fly to her once she has passed them; the chest pays on the landing.")
    zs = [z for _, z, _ in place_trampolines(m, gaps)]
    m.stack = round(zs[-1] + to_stack - 1.07 * first_player_slot_x(formation, require), 3)
    track_start(m, theme, m.stack)
    points = [(FLIP_START, HIP)] + [(t, JUMP_IN + AIM_ABOVE) for t in zs] + [(m.stack, AIM_ABOVE + 1.9)]
    for k, t in enumerate(zs):
        tn = f"T{k + 1}"
        m.add("Trampoline", [0, 0, t], name=tn)
        m.track.append(tn)
    for k in range(len(points) - 1):
        (z0, y0), (z1, y1) = points[k], points[k + 1]
        h = 0.35 * max(12.0, abs(z1 - z0))
        for u in (0.25, 0.5, 0.75):
            cz, cy = arc_point(z0, y0, z1, y1, h, BONUS_GRAVITY, u)
            m.add("Coin", [0, cy, cz])
        mz, my = arc_point(z0, y0, z1, y1, h, BONUS_GRAVITY, 0.5)
        if k % 2 == 0:
            m.add("Hoop", [0, my, mz])
        else:
            # On the flight, a little after its top: she shatters it on her way down.
            cz, cy = arc_point(z0, y0, z1, y1, h, BONUS_GRAVITY, 0.62)
            m.add("CaveCrystal", [0, cy - 0.8, cz])
    m.add("CoinChest", [chest_x, 0, m.stack + 2.0], {"isTargetChest": True})
    scenery(m, m.stack + 16, index + 3)
    return m


def level_json(name, map_name, flips, formation, require):
    assert formation in FORMATIONS
    return {"guid": guid(name), "map": map_name, "quest": {"flips": list(flips)}, "stackConfigItem": formation,
            "stackRequire": require}


def with_pool(m, name, water=None, force_edge=False, on_ice=False):
    """The same track with a pool where the stack stands."""
    p = Map(name, m.theme, (m.comments + " " if m.comments else "") + "Pool level.")
    p.track = list(m.track)
    p.stack = m.stack
    params = {"forceJumpEdge": force_edge}
    if water:
        params.update({"useManualWater": True, "manualWater": water})
    if on_ice:
        p.stack_y = 0.53  # the stack stands on the ice cover
    # The basin (6 long) is centred on the formation's bottom row (at most 3 wide); nothing low
    # stays inside it.
    centre = m.stack + 1.07
    p.objects = [dict(o) for o in m.objects
                 if not (abs(o["position"][2] - centre) < 3.5 and o["position"][1] < 1.0
                         and abs(o["position"][0]) < 3.0 and o["type"] != "Ground")]
    p.add("Pool", [0, 0, centre], params)
    return p


# ---------------------------------------------------------------- the tables

# Generated normal levels, index 12 on: (theme, gaps, to_stack, features, flips, formation, require).
NORMAL = [
    # Dessert: trampolines only, wider gaps, lips in front of the trampolines.
    ("Dessert", [9.0, 9.0, 9.0], 6.3, {"hoops"}, (3, 5, 7), "Step4", 3),
    ("Dessert", [8.5, 9.5, 9.0], 6.3, {"edges", "hoops"}, (3, 5, 8), "Wall5", 3),
    ("Dessert", [8.0, 8.5, 9.0], 6.3, {"edges", "bars"}, (4, 6, 8), "Pyramid6", 3),
    ("Dessert", [8.0, 8.0, 8.0, 8.0], 6.3, {"edges", "platforms", "hoops"}, (4, 6, 9), "Tower5", 3),
    # Beach: the swing bar, alone first.
    ("Beach", [("S", 8.6)], 6.3, set(), (2, 4, 6), "Pyramid3", 2),
    ("Beach", [8.5, ("S", 9.0)], 6.3, {"hoops"}, (3, 5, 7), "Step4", 3),
    ("Beach", [7.36, ("S", 8.28), 8.28], 6.3, {"edges"}, (3, 5, 8), "Wall5", 3),
    ("Beach", [8.0, ("S", 9.0), 9.0], 6.3, {"cushions", "hoops"}, (4, 6, 9), "Pyramid6", 4),
    # Cave: the cannon, alone first; crystals on the flights.
    ("Cave", [("C", 8.6)], 6.3, {"crystals"}, (2, 4, 6), "Tower3", 2),
    ("Cave", [8.5, ("C", 9.0)], 6.3, {"crystals"}, (3, 5, 8), "Step4", 3),
    ("Cave", [("C", 8.6), 10.0], 6.3, {"crystals", "edges"}, (3, 6, 9), "Offset4", 3),
    ("Cave", [8.0, ("C", 9.0), 9.5], 6.3, {"crystals", "bars"}, (4, 7, 10), "Pyramid6", 4),
    # RunTrack: the zipline, alone first.
    ("RunTrack", [("Z", 6.6)], 6.3, set(), (2, 4, 7), "Pyramid3", 2),
    ("RunTrack", [("Z", 6.6), 9.5, 9.0], 6.3, {"hoops"}, (3, 6, 9), "Wall5", 3),
    ("RunTrack", [("Z", 6.6), 10.0], 6.3, {"edges"}, (4, 6, 9), "Pyramid6", 4),
    ("RunTrack", [8.0, ("Z", 8.0), 9.0], 6.3, {"edges", "cushions"}, (4, 7, 10), "Tower5", 4),
    # Plain: the slide, alone first.
    ("Plain", [("L", 7.6)], 6.3, set(), (2, 5, 7), "Pyramid3", 2),
    ("Plain", [8.5, ("L", 8.0)], 6.3, {"hoops"}, (4, 6, 9), "Pyramid6", 4),
    ("Plain", [("L", 7.6), 10.0], 6.3, {"edges"}, (4, 7, 10), "Wall5", 4),
    ("Plain", [8.0, ("L", 8.0), 9.0], 6.3, {"edges", "bars"}, (5, 7, 10), "Pyramid6", 4),
    # Farm, City, Snow: everything together.
    ("Farm", [("C", 8.6), ("S", 10.0)], 6.3, set(), (4, 7, 10), "Step4", 4),
    ("Farm", [8.5, ("Z", 8.0), 9.5], 6.3, {"hoops"}, (5, 7, 10), "Pyramid6", 4),
    ("Farm", [("L", 7.6), 10.0, ("S", 9.0)], 6.3, {"edges"}, (5, 8, 11), "Pyramid7", 5),
    ("Farm", [8.0, ("C", 9.0), 9.5, 8.5], 6.3, {"edges", "cushions"}, (5, 8, 12), "Tower5", 4),
    ("City", [("Z", 6.6), ("S", 9.0), 9.0], 6.3, {"hoops"}, (5, 8, 11), "Wall5", 4),
    ("City", [8.0, ("L", 8.0), ("C", 9.0)], 6.3, {"edges"}, (5, 8, 12), "Pyramid6", 5),
    ("City", [("Z", 6.6), 9.5, 9.0], 6.3, {"edges", "platforms"}, (6, 9, 12), "Pyramid7", 5),
    ("City", [8.0, 8.5, ("C", 9.0), 9.5], 6.3, {"edges", "cushions", "bars"}, (6, 9, 13), "Pyramid6", 5),
    ("Snow", [8.0, ("L", 8.0), ("C", 9.0)], 6.3, {"hoops"}, (6, 9, 13), "Pyramid6", 5),
    ("Snow", [8.0, ("S", 9.0), ("C", 10.0), 9.5], 6.3, {"edges", "bars"}, (6, 10, 13), "Pyramid7", 5),
    ("Snow", [7.36, 7.82, ("C", 8.28), 8.74], 6.3, {"edges", "platforms"}, (7, 10, 14), "Pyramid6", 5),
    ("Snow", [8.0, ("C", 9.0), ("S", 10.0), ("L", 8.0), 9.0], 6.3, {"edges", "cushions", "hoops"}, (7, 11, 14), "Pyramid7", 5),
]

# Generated bonus levels, index 3 on: (theme, gaps, to_stack, flips, formation, require).
BONUS = [
    ("Bonus2", [10.0, 10.5], 10.0, (2, 4, 6), "Pyramid3", 3),
    ("Bonus", [8.6, 10.0, 9.0], 6.0, (2, 4, 6), "Step4", 4),
    ("Bonus2", [10.0, 10.5], 10.0, (2, 4, 7), "Tower3", 3),
    ("Bonus", [8.6, 10.0, 9.0], 6.0, (3, 5, 7), "Step4", 4),
    ("Bonus2", [10.0, 11.0], 10.0, (3, 5, 8), "Pyramid3", 3),
    ("Bonus", [8.6, 10.0, 9.0], 6.0, (3, 5, 8), "Offset4", 4),
    ("Bonus2", [10.0, 10.5], 10.5, (3, 6, 8), "Tower3", 3),
]

# (distance to the first place the player fills, gaps) by level index, where the table's own did
# not let both the gold and the bronze bot win (found by playing them).
TUNED = {
    18: (6.3, [7.36, ("S", 8.28), 8.28]),
    25: (6.3, [('Z', 6.6), 9.5, 9.0]),
    32: (6.3, [('C', 8.6), ('S', 10.0)]),
    12: (6.3, [9.0, 9.0, 9.0]),
    13: (6.3, [8.5, 9.5, 9.0]),
    14: (6.3, [8.0, 8.5, 9.0]),
    15: (6.3, [6.88, 6.88, 6.88, 6.88]),
    16: (6.3, [('S', 8.6)]),
    17: (6.9, [9.18, ('S', 9.72)]),
    19: (6.3, [7.36, ('S', 8.28), 8.28]),
    20: (6.3, [('C', 8.6)]),
    21: (6.3, [8.5, ('C', 9.0)]),
    22: (6.3, [('C', 8.6), 10.0]),
    23: (5.9, [6.88, ('C', 7.74), 8.17]),
    24: (6.3, [('Z', 6.6)]),
    26: (6.3, [('Z', 6.6), 10.0]),
    27: (6.3, [8.0, ('Z', 8.0), 9.0]),
    28: (6.3, [('L', 7.6)]),
    29: (6.3, [8.5, ('L', 8.0)]),
    30: (6.3, [('L', 7.6), 10.0]),
    31: (6.3, [8.0, ('L', 8.0), 9.0]),
    33: (6.3, [7.82, ('Z', 7.36), 8.74]),
    35: (6.3, [8.0, ('C', 9.0), 9.5, 8.5]),
    36: (6.3, [('Z', 6.5), ('S', 8.28), 8.28]),
    37: (6.3, [8.0, ('L', 8.0), ('C', 9.0)]),
    39: (6.3, [7.36, 7.82, ('C', 8.28), 8.74]),
    41: (6.3, [8.0, ('S', 9.0), ('C', 10.0), 9.5]),
    43: (6.3, [7.36, ('C', 8.28), ('S', 9.2), ('L', 7.36), 8.28]),
}
TUNED_BONUS = {}

# Medal thresholds by level index where the table's own were out of the gold bot's reach under the
# game's tuning: gold is the fewest flips of its stacked runs, silver and bronze follow from it.
MEDALS = {
    12: (3, 5, 7),
    13: (3, 5, 7),
    14: (3, 5, 7),
    15: (4, 6, 9),
    16: (1, 2, 3),
    17: (2, 4, 5),
    18: (3, 4, 6),
    19: (4, 6, 8),
    20: (1, 2, 3),
    21: (3, 4, 6),
    22: (3, 4, 6),
    23: (4, 6, 9),
    24: (1, 2, 3),
    25: (3, 6, 9),
    26: (3, 4, 6),
    27: (4, 6, 8),
    28: (1, 2, 3),
    29: (3, 4, 6),
    30: (3, 4, 6),
    31: (4, 6, 9),
    32: (2, 4, 5),
    33: (4, 6, 8),
    34: (3, 5, 7),
    35: (5, 9, 12),
    36: (4, 6, 8),
    37: (4, 6, 9),
    38: (4, 6, 9),
    39: (5, 9, 12),
    40: (4, 6, 9),
    41: (5, 8, 11),
    42: (5, 9, 12),
    43: (6, 9, 13),
}
MEDALS_BONUS = {
    3: (2, 4, 6),
    4: (2, 4, 6),
    5: (2, 4, 6),
    6: (3, 5, 7),
    7: (3, 4, 6),
    8: (3, 6, 8),
    9: (3, 4, 6),
}

# Pool book: which normal indexes become pool levels, and how. Index 8 on may show special waters
# (the pool's own rule); one level has a manual ice pool; some force the edge jump.
POOL = {
    4: {"force_edge": True},
    8: {},
    10: {"force_edge": True},
    13: {"water": "Ice", "force_edge": True, "on_ice": True},
    16: {"water": "Berry"},
    19: {},
    22: {},
    25: {"water": "Lime"},
    28: {},
    31: {"water": "Grape"},
    34: {},
    37: {"water": "Sunset"},
    40: {},
    43: {},
}


def write(rel, data):
    path = os.path.join(ROOT, rel)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    normal = list(HAND_MADE_NORMAL)
    bonus = list(HAND_MADE_BONUS)
    maps_of = {}
    for i, name in enumerate(HAND_MADE_NORMAL):
        with open(os.path.join(ROOT, "levels", name + ".json")) as f:
            maps_of[i] = json.load(f)["map"]
    built = {}
    theme_count = {}
    for k, (theme, gaps, to_stack, features, flips, formation, require) in enumerate(NORMAL):
        index = len(HAND_MADE_NORMAL) + k
        theme_count[theme] = theme_count.get(theme, 0) + 1
        map_name = f"{theme}{theme_count[theme] + (3 if theme in ('Plain', 'Farm', 'City', 'Snow') else 0):02d}"
        name = f"Level{index + 1:02d}"
        to_stack, gaps = TUNED.get(index, (to_stack, gaps))
        flips = MEDALS.get(index, flips)
        m = build_normal(map_name, theme, index, gaps, to_stack, features, formation, require)
        built[index] = (m, flips, formation, require)
        write(f"maps/{map_name}.json", m.json())
        write(f"levels/{name}.json", level_json(name, map_name, flips, formation, require))
        normal.append(name)
    for k, (theme, gaps, to_stack, flips, formation, require) in enumerate(BONUS):
        index = len(HAND_MADE_BONUS) + k
        name = f"Bonus{index + 1:02d}"
        to_stack, gaps = TUNED_BONUS.get(index, (to_stack, gaps))
        flips = MEDALS_BONUS.get(index, flips)
        m = build_bonus(name, theme, index, gaps, to_stack, formation, require)
        write(f"maps/{name}.json", m.json())
        write(f"levels/{name}.json", level_json(name, name, flips, formation, require))
        bonus.append(name)
    write("resources/GameBook.json", {"levels": normal, "bonusLevels": bonus})

    pool_levels = list(normal)
    for index, how in POOL.items():
        if index in built:
            m, flips, formation, require = built[index]
        else:
            # A hand-made level: its map file gets a pool variant.
            with open(os.path.join(ROOT, "levels", HAND_MADE_NORMAL[index] + ".json")) as f:
                lvl = json.load(f)
            with open(os.path.join(ROOT, "maps", lvl["map"] + ".json")) as f:
                mj = json.load(f)
            m = Map(lvl["map"], mj["theme"], mj.get("comments", ""))
            m.objects, m.track, m.stack = mj["objects"], mj.get("trackObjects", []), mj["localStackNearest"][2]
            flips, formation, require = lvl["quest"]["flips"], lvl["stackConfigItem"], lvl["stackRequire"]
        pool_map = m.name + "_Pool"
        p = with_pool(m, pool_map, how.get("water"), how.get("force_edge", False), how.get("on_ice", False))
        name = f"PoolLevel{index + 1:02d}"
        write(f"maps/{pool_map}.json", p.json())
        write(f"levels/{name}.json", level_json(name, pool_map, flips, formation, require))
        pool_levels[index] = name
    write("resources/GameBook_Pool.json", {"levels": pool_levels, "bonusLevels": bonus})
    print(f"{len(normal)} normal, {len(bonus)} bonus, {len(POOL)} pool levels")


if __name__ == "__main__":
    main()
