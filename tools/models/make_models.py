#!/usr/bin/env python3
"""Builds the game's models and writes them as glTF binaries into assets/models/.

    python3 tools/models/make_models.py [OUT_DIR]

Everything is made of boxes, cylinders, spheres, rings and extruded profiles in the game's frame (x right,
y up, z forward, metres). The nodes the game moves carry the names the renderer looks for:
`wheel_front_left` .. `wheel_rear_right` turn and (the front pair) steer, `door_rear_left` and
`door_rear_right` swing open about their front edges, `arm_*` and `leg_*` swing, and
the materials `tail_light`, `head_light` and `cloth` are brightened or tinted while playing. The buildings
are fitted to the footprints in assets/gameplay_map.json, one node `building_<n>` per footprint in the
map's order. An artist may replace any file by one from Blender as long as those names stay.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gltf_writer import Material, Node, Primitive, box, cylinder, prism, sphere, srgb, torus, write_glb  # noqa: E402


def prims(*pairs):
    return list(pairs)


# ---- the limousine ----------------------------------------------------------------------------------
# Its frame is the car object's: the ground under the tyres at y = 0, the axles at z = +-1.8, half track
# 0.86 (the physics' 0.8 plus the hub's offset), wheel radius 0.4. The chassis collider spans
# 1.9 x 1.0 x 5.2 around (0, 1, 0); the body reaches a little past it at the bumpers.

def limousine():
    mats = [
        Material("paint", srgb(14, 14, 18), metallic=0.3, roughness=0.18),
        Material("chrome", srgb(210, 212, 218), metallic=1.0, roughness=0.12),
        Material("glass", srgb(22, 28, 36), metallic=0.0, roughness=0.05),
        Material("chassis", srgb(24, 24, 26), roughness=0.9),
        Material("head_light", srgb(250, 246, 230), roughness=0.6, emissive=[1.0, 0.95, 0.85]),
        # Lit while rolling; the renderer makes it three times as bright while the car brakes.
        Material("tail_light", srgb(200, 10, 8), roughness=0.6, emissive=[0.65, 0.02, 0.01]),
        Material("tyre", srgb(20, 20, 22), roughness=0.95),
        Material("rim_dark", srgb(60, 62, 66), metallic=0.6, roughness=0.4),
        Material("cabin", srgb(120, 84, 60), roughness=0.7),
    ]
    paint, chrome, glass, chassis = (Primitive(n) for n in ("paint", "chrome", "glass", "chassis"))
    head, tail = Primitive("head_light"), Primitive("tail_light")
    hw = 0.93
    prism(paint, [(-2.86, 0.55), (2.86, 0.55), (2.9, 0.76), (2.76, 0.96), (2.2, 1.03), (-2.4, 1.05),
                  (-2.8, 0.99), (-2.92, 0.76)], -hw, hw)
    # The glasshouse: windscreen and rear window sloping, a long middle for the passengers.
    prism(glass, [(-2.05, 1.03), (1.6, 1.03), (0.95, 1.47), (-1.75, 1.47)], -0.82, 0.82)
    box(paint, (0, 1.5, -0.4), (1.66, 0.06, 2.72))
    for z in (0.35, -0.55, -1.45):  # pillars between the side windows
        box(paint, (0, 1.25, z), (1.68, 0.44, 0.14))
    box(chassis, (0, 0.43, 0), (1.6, 0.24, 5.0))
    # Chrome: the belt line, a sill strip, bumpers and grille.
    for x in (-hw, hw):
        box(chrome, (x, 1.02, -0.1), (0.03, 0.03, 4.5))
        box(chrome, (x, 0.62, 0), (0.03, 0.035, 3.0))
    box(chrome, (0, 0.6, 2.9), (1.84, 0.14, 0.14))
    box(chrome, (0, 0.6, -2.94), (1.84, 0.14, 0.14))
    box(chrome, (0, 0.8, 2.88), (0.9, 0.2, 0.04))
    for x in (-0.68, 0.68):
        box(head, (x, 0.84, 2.86), (0.34, 0.12, 0.06))
        box(tail, (x, 0.86, -2.93), (0.44, 0.16, 0.05))
    # Behind each rear door, the dark cabin a passenger climbs into; the shut door covers it.
    cabin = Primitive("cabin")
    for x in (-hw, hw):
        box(cabin, (x, 0.83, -1.0), (0.03, 0.42, 0.86))
    body = Node("body", primitives=[paint, glass, chrome, chassis, head, tail, cabin])
    doors = [rear_door(side) for side in (-1, 1)]

    wheels = []
    for name, x, z in (("wheel_front_left", -0.86, 1.8), ("wheel_front_right", 0.86, 1.8),
                       ("wheel_rear_left", -0.86, -1.8), ("wheel_rear_right", 0.86, -1.8)):
        tyre, rim, dark = Primitive("tyre"), Primitive("chrome"), Primitive("rim_dark")
        cylinder(tyre, (0, 0, 0), 0.4, 0.28, axis="x", segments=22)
        side = 1 if x > 0 else -1
        cylinder(rim, (side * 0.012, 0, 0), 0.26, 0.28, axis="x", segments=18)
        box(dark, (side * 0.03, 0, 0), (0.26, 0.42, 0.07))
        box(dark, (side * 0.03, 0, 0), (0.26, 0.07, 0.42))
        wheels.append(Node(name, (x, 0.4, z), [tyre, rim, dark]))
    return [Node("limousine", children=[body] + doors + wheels)], mats


def rear_door(side):
    """A passengers' door between the middle pillars, hinged at its front edge: the node stands at the
    hinge (`door_rear_left` / `door_rear_right`), and the renderer swings it out about its y axis."""
    paint, glass, chrome, lining = Primitive("paint"), Primitive("glass"), Primitive("chrome"), Primitive("cabin")
    hinge_x, hinge_z, length = side * 0.955, -0.56, 0.88
    box(paint, (0, 0.81, -length / 2), (0.05, 0.42, length))
    # The cabin's leather on its inner face, which shows once it swings out.
    box(lining, (-side * 0.03, 0.8, -length / 2), (0.015, 0.36, length - 0.08))
    # Its window sits in the glasshouse's side, a little inboard of the panel.
    box(glass, (side * 0.835 - hinge_x, 1.245, -length / 2), (0.03, 0.39, 0.74))
    box(chrome, (side * 0.03, 0.93, -length + 0.12), (0.02, 0.04, 0.14))
    box(chrome, (0, 1.02, -length / 2), (0.06, 0.03, length))
    name = "door_rear_left" if side < 0 else "door_rear_right"
    return Node(name, (hinge_x, 0.0, hinge_z), [paint, glass, chrome, lining])


# ---- people -----------------------------------------------------------------------------------------
# Feet on the ground at the origin, facing +z. Shoulders and hips are the joints of the limbs' nodes.

def walker(style="casual"):
    """A passenger or the chauffeur, 1.8 m tall, facing +z. `style` dresses it: "casual" (shirt, trousers,
    short hair), "dress" (a dress to the knees, bare calves, long hair) or "suit" (jacket, white shirt
    collar and tie, trousers, short hair). The `cloth` material is tinted per passenger while playing."""
    mats = [
        Material("cloth", [1, 1, 1, 1], roughness=0.85),
        Material("trousers", srgb(40, 44, 58), roughness=0.9),
        Material("skin", srgb(222, 178, 140), roughness=0.7),
        Material("hair", srgb(48, 32, 22) if style != "dress" else srgb(120, 74, 36), roughness=0.8),
        Material("shoes", srgb(24, 20, 18), roughness=0.6),
    ]
    if style == "suit":
        mats += [Material("shirt", srgb(240, 240, 236), roughness=0.7), Material("tie", srgb(150, 24, 30), roughness=0.6)]
    torso, collar = Primitive("cloth"), Primitive("skin")
    box(torso, (0, 1.22, 0), (0.42, 0.56, 0.24))
    box(torso, (0, 0.98, 0), (0.36, 0.1, 0.22))
    cylinder(collar, (0, 1.55, 0), 0.06, 0.1)
    torso_prims = [torso, collar]
    if style == "dress":
        # The skirt flares from the waist to the knees.
        cylinder(torso, (0, 0.72, 0), 0.2, 0.5, segments=12, radius_end=0.27)
    if style == "suit":
        shirt, tie = Primitive("shirt"), Primitive("tie")
        box(shirt, (0, 1.4, 0.118), (0.14, 0.26, 0.012))
        box(tie, (0, 1.33, 0.126), (0.05, 0.3, 0.01))
        torso_prims += [shirt, tie]
    head, hair = Primitive("skin"), Primitive("hair")
    sphere(head, (0, 1.68, 0.01), 0.12)
    sphere(hair, (0, 1.72, -0.015), 0.125, squash=(1.0, 0.75, 1.0))
    if style == "dress":
        box(hair, (0, 1.52, -0.08), (0.26, 0.36, 0.1))
    limbs = []
    for side, sx in (("left", -1), ("right", 1)):
        arm, hand = Primitive("cloth"), Primitive("skin")
        box(arm, (0, -0.26, 0), (0.12, 0.54, 0.14))
        sphere(hand, (0, -0.58, 0), 0.055, segments=8, rings=5)
        limbs.append(Node("arm_" + side, (sx * 0.275, 1.47, 0), [arm, hand]))
        leg, shoe = Primitive("skin" if style == "dress" else "trousers"), Primitive("shoes")
        box(leg, (0, -0.44, 0), (0.12 if style == "dress" else 0.16, 0.88, 0.14 if style == "dress" else 0.18))
        box(shoe, (0, -0.9, 0.04), (0.14, 0.08, 0.27))
        limbs.append(Node("leg_" + side, (sx * 0.1, 0.95, 0), [leg, shoe]))
    return [Node("walker", children=[Node("torso", primitives=torso_prims),
                                     Node("head", primitives=[head, hair])] + limbs)], mats


# ---- markers ----------------------------------------------------------------------------------------

def upright_ring(prim, radius, tube):
    """A ring standing in the x-y plane (its spin about y shows)."""
    flat = Primitive(prim.material)
    torus(flat, (0, 0, 0), radius, tube, segments=36, sides=8)
    base = len(prim.positions)
    for p, n, uv in zip(flat.positions, flat.normals, flat.uvs):
        prim.vertex((p[0], p[2], p[1]), (n[0], n[2], n[1]), uv)
    for i in range(0, len(flat.indices), 3):  # swapping two axes mirrors: turn the winding back
        a, b, c = flat.indices[i:i + 3]
        prim.indices += [base + a, base + c, base + b]


def guide_ring():
    mats = [Material("glow", srgb(120, 230, 90), roughness=0.4, emissive=[0.35, 0.9, 0.25])]
    ring = Primitive("glow")
    upright_ring(ring, 1.3, 0.1)
    return [Node("ring", primitives=[ring])], mats


def guide_arrow():
    mats = [Material("glow", srgb(255, 210, 60), roughness=0.4, emissive=[1.0, 0.75, 0.15])]
    arrow = Primitive("glow")
    # Pointing down at the volume the car drives into.
    prism(arrow, [(-0.22, 0.1), (0.22, 0.1), (0.22, 0.9), (-0.22, 0.9)], -0.1, 0.1)
    prism(arrow, [(-0.6, 0.1), (0.0, -0.6), (0.6, 0.1)], -0.1, 0.1)
    return [Node("arrow", primitives=[arrow])], mats


def zone():
    """A glowing ring on the ground and a faint column of light, 7 m across (scaled to the volume)."""
    mats = [
        Material("glow", srgb(255, 200, 60), roughness=0.5, emissive=[1.0, 0.7, 0.15]),
        Material("light", srgb(255, 210, 90, 0.09), roughness=1.0, emissive=[0.25, 0.18, 0.04], blend=True),
    ]
    ring, light = Primitive("glow"), Primitive("light")
    torus(ring, (0, 0.06, 0), 3.4, 0.16, segments=48, sides=6)
    cylinder(light, (0, 0.9, 0), 3.4, 1.8, segments=40, caps=False, radius_end=3.2)
    # The column shows from inside too: its faces the other way round.
    inner = Primitive("light")
    cylinder(inner, (0, 0.9, 0), 3.4, 1.8, segments=40, caps=False, radius_end=3.2)
    for i in range(0, len(inner.indices), 3):
        a, b, c = inner.indices[i:i + 3]
        light.indices += [len(light.positions) + a, len(light.positions) + c, len(light.positions) + b]
    light.positions += inner.positions
    light.normals += [tuple(-x for x in n) for n in inner.normals]
    light.uvs += inner.uvs
    return [Node("zone", primitives=[ring, light])], mats


# ---- street furniture -------------------------------------------------------------------------------

def street_lamp():
    mats = [Material("metal", srgb(58, 62, 66), metallic=0.7, roughness=0.5),
            Material("lamp", srgb(255, 240, 200), roughness=0.3, emissive=[0.9, 0.8, 0.55])]
    metal, lamp = Primitive("metal"), Primitive("lamp")
    cylinder(metal, (0, 0.3, 0), 0.14, 0.6, segments=10)
    cylinder(metal, (0, 3.0, 0), 0.07, 6.0, segments=8)
    box(metal, (0, 5.95, 0.6), (0.08, 0.08, 1.3))
    box(metal, (0, 5.9, 1.2), (0.34, 0.12, 0.6))
    box(lamp, (0, 5.82, 1.2), (0.28, 0.04, 0.5))
    return [Node("street_lamp", primitives=[metal, lamp])], mats


def tree():
    mats = [Material("bark", srgb(92, 66, 44), roughness=0.95),
            Material("leaves", srgb(62, 116, 48), roughness=0.9),
            Material("leaves_light", srgb(92, 140, 58), roughness=0.9)]
    bark, leaves, light = Primitive("bark"), Primitive("leaves"), Primitive("leaves_light")
    # Few faces: a street holds dozens of trees, and each face costs a software renderer its setup.
    cylinder(bark, (0, 1.3, 0), 0.2, 2.6, segments=6, radius_end=0.14)
    sphere(leaves, (0, 3.6, 0), 1.7, segments=8, rings=6, squash=(1.0, 0.9, 1.0))
    sphere(light, (0.7, 4.3, 0.3), 1.1, segments=7, rings=5)
    sphere(leaves, (-0.6, 4.6, -0.4), 1.0, segments=7, rings=5)
    return [Node("tree", primitives=[bark, leaves, light])], mats


# Far versions, drawn instead beyond a few dozen metres, where a face is a pixel or two: the same
# materials and outline with a fraction of the faces.

def street_lamp_far():
    _, mats = street_lamp()
    metal, lamp = Primitive("metal"), Primitive("lamp")
    box(metal, (0, 3.0, 0), (0.14, 6.0, 0.14))
    box(metal, (0, 5.95, 0.6), (0.08, 0.08, 1.3))
    box(metal, (0, 5.9, 1.2), (0.34, 0.12, 0.6))
    box(lamp, (0, 5.82, 1.2), (0.28, 0.04, 0.5))
    return [Node("street_lamp", primitives=[metal, lamp])], mats


def tree_far():
    _, mats = tree()
    bark, leaves, light = Primitive("bark"), Primitive("leaves"), Primitive("leaves_light")
    cylinder(bark, (0, 1.3, 0), 0.2, 2.6, segments=4, caps=False, radius_end=0.14)
    sphere(leaves, (-0.1, 3.9, -0.1), 1.8, segments=6, rings=4, squash=(1.0, 1.0, 1.0))
    sphere(light, (0.7, 4.3, 0.3), 1.1, segments=5, rings=3)
    return [Node("tree", primitives=[bark, leaves, light])], mats


def bench():
    mats = [Material("wood", srgb(150, 104, 62), roughness=0.8),
            Material("iron", srgb(40, 42, 44), metallic=0.6, roughness=0.5)]
    wood, iron = Primitive("wood"), Primitive("iron")
    for i in range(3):
        box(wood, (0, 0.45, -0.15 + i * 0.15), (1.8, 0.05, 0.12))
    for i in range(2):
        box(wood, (0, 0.65 + i * 0.18, -0.3), (1.8, 0.12, 0.04))
    for x in (-0.8, 0.8):
        box(iron, (x, 0.22, 0), (0.06, 0.44, 0.46))
        box(iron, (x, 0.7, -0.31), (0.06, 0.5, 0.04))
    return [Node("bench", primitives=[wood, iron])], mats


def traffic_light():
    mats = [Material("metal", srgb(48, 52, 50), metallic=0.5, roughness=0.6),
            Material("red_lit", srgb(255, 40, 30), roughness=0.3, emissive=[1.0, 0.06, 0.03]),
            Material("amber_off", srgb(90, 62, 10), roughness=0.3),
            Material("green_off", srgb(16, 70, 30), roughness=0.3)]
    metal = Primitive("metal")
    red, amber, green = Primitive("red_lit"), Primitive("amber_off"), Primitive("green_off")
    cylinder(metal, (0, 1.7, 0), 0.07, 3.4, segments=8)
    box(metal, (0, 3.55, 0), (0.34, 1.0, 0.26))
    for prim, y in ((red, 3.85), (amber, 3.55), (green, 3.25)):
        sphere(prim, (0, y, 0.12), 0.1, segments=8, rings=4)
        sphere(prim, (0, y, -0.12), 0.1, segments=8, rings=4)
    return [Node("traffic_light", primitives=[metal, red, amber, green])], mats


def bench_far():
    _, mats = bench()
    wood, iron = Primitive("wood"), Primitive("iron")
    box(wood, (0, 0.45, 0), (1.8, 0.05, 0.42))
    box(wood, (0, 0.74, -0.3), (1.8, 0.34, 0.04))
    for x in (-0.8, 0.8):
        box(iron, (x, 0.22, 0), (0.06, 0.44, 0.46))
    return [Node("bench", primitives=[wood, iron])], mats


def traffic_light_far():
    _, mats = traffic_light()
    metal = Primitive("metal")
    red, amber, green = Primitive("red_lit"), Primitive("amber_off"), Primitive("green_off")
    box(metal, (0, 1.7, 0), (0.12, 3.4, 0.12))
    box(metal, (0, 3.55, 0), (0.34, 1.0, 0.26))
    # One block through the housing shows each light on both faces.
    for prim, y in ((red, 3.85), (amber, 3.55), (green, 3.25)):
        box(prim, (0, y, 0), (0.18, 0.18, 0.32))
    return [Node("traffic_light", primitives=[metal, red, amber, green])], mats


def fuel_station():
    """A filling station over a 12 m road running along z, centred on the origin: a canopy over the road
    and the pavement on the +x side, two pumps on that pavement, and a price sign at its corner."""
    mats = [Material("canopy", srgb(236, 236, 232), roughness=0.6),
            Material("fascia", srgb(196, 32, 38), roughness=0.5),
            Material("pillar", srgb(210, 210, 206), metallic=0.3, roughness=0.5),
            Material("pump", srgb(200, 36, 40), roughness=0.5),
            Material("screen", srgb(24, 30, 36), roughness=0.3, emissive=[0.05, 0.25, 0.18]),
            Material("hose", srgb(30, 30, 30), roughness=0.9),
            Material("canopy_light", srgb(255, 250, 230), roughness=0.3, emissive=[0.9, 0.88, 0.8])]
    canopy, fascia, pillar = Primitive("canopy"), Primitive("fascia"), Primitive("pillar")
    pump, screen, hose, light = Primitive("pump"), Primitive("screen"), Primitive("hose"), Primitive("canopy_light")
    # The roof: 19 m across (from the road's far edge to beyond the pumps), 16 m along the road, 5.2 m up.
    box(canopy, (2.75, 5.35, 0), (19.0, 0.3, 16.0))
    for z in (-8.05, 8.05):
        box(fascia, (2.75, 5.2, z), (19.2, 0.7, 0.1))
    for x in (-6.8, 12.3):
        box(fascia, (x, 5.2, 0), (0.1, 0.7, 16.2))
    for x, z in ((-3.0, -3.5), (-3.0, 3.5), (3.0, -3.5), (3.0, 3.5)):
        box(light, (x, 5.18, z), (1.6, 0.04, 0.5))
    # Pillars stand on the pavement only, clear of the road.
    for x in (7.2, 11.8):
        for z in (-7.2, 7.2):
            box(pillar, (x, 2.6, z), (0.4, 5.2, 0.4))
    # The pumps face the road.
    for z in (-3.0, 3.0):
        box(pump, (8.0, 0.8, z), (0.7, 1.6, 1.0))
        box(screen, (7.63, 1.25, z), (0.04, 0.35, 0.6))
        box(hose, (7.6, 0.85, z + 0.42), (0.08, 0.7, 0.08))
    box(pillar, (12.0, 3.0, -9.5), (0.25, 6.0, 0.25))
    box(fascia, (12.0, 6.4, -9.5), (0.3, 1.6, 2.4))
    return [Node("fuel_station", primitives=[canopy, fascia, pillar, pump, screen, hose, light])], mats


# ---- the track day ----------------------------------------------------------------------------------

def barrier():
    """A 4 m stretch of crash barrier along z."""
    mats = [Material("barrier", [1, 1, 1, 1], roughness=0.6, texture="barrier.png")]
    b = Primitive("barrier")
    box(b, (0, 0.45, 0), (0.4, 0.9, 4.0), tile=(2.0, 0.9))
    return [Node("barrier", primitives=[b])], mats


def flag():
    mats = [Material("pole", srgb(220, 220, 220), metallic=0.8, roughness=0.3),
            Material("cloth", [1, 1, 1, 1], roughness=0.8)]
    pole, cloth = Primitive("pole"), Primitive("cloth")
    cylinder(pole, (0, 2.5, 0), 0.05, 5.0, segments=8)
    box(cloth, (0, 4.3, 0.75), (0.03, 1.0, 1.5))
    return [Node("flag", primitives=[pole, cloth])], mats


def finish_arch():
    """Two pillars and a chequered banner across a 14 m road, centred on the origin."""
    mats = [Material("pillar", srgb(200, 30, 36), roughness=0.6),
            Material("banner", [1, 1, 1, 1], roughness=0.7, texture="finish.png")]
    pillar, banner = Primitive("pillar"), Primitive("banner")
    for x in (-8.0, 8.0):
        box(pillar, (x, 3.5, 0), (0.8, 7.0, 0.8))
    box(banner, (0, 6.4, 0), (15.2, 1.6, 0.3))
    return [Node("finish_arch", primitives=[pillar, banner])], mats


# ---- the city's buildings ---------------------------------------------------------------------------

STYLES = ("facade_brick", "facade_stone", "facade_glass")
GROUND_FLOOR = 4.5
FLOOR = 3.5
BAY = 4.0
PROUD = 0.06  # how far the walls stand out of the building's collider


def buildings(map_file):
    with open(map_file) as f:
        data = json.load(f)
    mats = [
        Material("facade_brick", [1, 1, 1, 1], roughness=0.9, texture="facade_brick.png"),
        Material("facade_stone", [1, 1, 1, 1], roughness=0.85, texture="facade_stone.png"),
        Material("facade_glass", [1, 1, 1, 1], metallic=0.2, roughness=0.3, texture="facade_glass.png"),
        Material("shopfront", [1, 1, 1, 1], roughness=0.7, texture="shopfront.png"),
        Material("roof", [1, 1, 1, 1], roughness=0.95, texture="roof.png"),
        Material("trim", srgb(196, 190, 178), roughness=0.7),
        Material("plant", srgb(120, 124, 128), metallic=0.5, roughness=0.5),
    ]
    nodes = []
    for i, b in enumerate(data["buildings"]):
        (x0, z0), (x1, z1) = b["min"], b["max"]
        w, d, h = x1 - x0 + 2 * PROUD, z1 - z0 + 2 * PROUD, b["height"] + PROUD
        style = STYLES[i % len(STYLES)]
        bays = max(1, round(w / BAY))
        floors = max(1, round((h - GROUND_FLOOR) / FLOOR))
        wall, shop, roof, trim, plant = (Primitive(n) for n in (style, "shopfront", "roof", "trim", "plant"))
        upper = h - GROUND_FLOOR
        box(wall, (0, GROUND_FLOOR + upper / 2, 0), (w, upper, d), tile=(w / bays, upper / floors))
        box(shop, (0, GROUND_FLOOR / 2, 0), (w - 0.02, GROUND_FLOOR, d - 0.02), tile=(w / bays, GROUND_FLOOR))
        box(trim, (0, h + 0.15, 0), (w + 0.7, 0.5, d + 0.7))  # the cornice
        box(trim, (0, GROUND_FLOOR, 0), (w + 0.2, 0.25, d + 0.2))  # the band over the shops
        box(roof, (0, h + 0.45, 0), (w - 0.2, 0.1, d - 0.2), tile=(8.0, 8.0))
        box(trim, (0, h + 0.9, 0), (w, 0.9, 0.4))  # the parapet, front to back
        # Rooftop plant: a lift housing and an air handler, placed by the footprint's number.
        box(plant, (w * (0.15 - 0.05 * (i % 3)), h + 2.0, d * 0.1), (8.0, 3.0, 6.0))
        cylinder(plant, (-w * 0.25, h + 1.4, -d * (0.2 + 0.05 * (i % 2))), 2.2, 1.8, segments=14)
        nodes.append(Node("building_%d" % i, ((x0 + x1) / 2, 0, (z0 + z1) / 2), [wall, shop, roof, trim, plant]))
    return [Node("buildings", children=nodes)], mats


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.join(here, "..", "..")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "models")
    os.makedirs(out, exist_ok=True)
    models = {
        "limousine": limousine(),
        "walker": walker(),
        "walker_dress": walker("dress"),
        "walker_suit": walker("suit"),
        "guide_ring": guide_ring(),
        "guide_arrow": guide_arrow(),
        "zone": zone(),
        "street_lamp": street_lamp(),
        "street_lamp_far": street_lamp_far(),
        "tree": tree(),
        "tree_far": tree_far(),
        "bench": bench(),
        "bench_far": bench_far(),
        "traffic_light": traffic_light(),
        "traffic_light_far": traffic_light_far(),
        "fuel_station": fuel_station(),
        "barrier": barrier(),
        "flag": flag(),
        "finish_arch": finish_arch(),
        "buildings": buildings(os.path.join(root, "assets", "gameplay_map.json")),
    }
    for name, (roots, mats) in models.items():
        write_glb(os.path.join(out, name + ".glb"), roots, mats)
        print("wrote", name + ".glb")


if __name__ == "__main__":
    main()
