"""A small glTF 2.0 binary (.glb) writer and mesh builder for the game's model scripts.

Shapes are built in the game's frame (x right, y up, z forward, metres, triangles counter-clockwise seen
from outside); writing a file mirrors x, as glTF's frame is right-handed (+x left when looking along +z),
and turns the winding with it, so any glTF viewer or Blender shows the model the right way round.
"""
import json
import math
import struct


class Material:
    def __init__(self, name, colour, metallic=0.0, roughness=0.8, emissive=None, texture=None, blend=False):
        self.name = name
        self.colour = colour  # linear RGBA
        self.metallic = metallic
        self.roughness = roughness
        self.emissive = emissive  # linear RGB
        self.texture = texture  # a file name under assets/textures/
        self.blend = blend


def srgb(r, g, b, a=1.0):
    """A colour picked as it looks on screen (0..255), as the linear factor glTF stores."""
    lin = lambda c: (c / 255.0) ** 2.2
    return [lin(r), lin(g), lin(b), a]


class Primitive:
    def __init__(self, material):
        self.material = material
        self.positions, self.normals, self.uvs, self.indices = [], [], [], []

    def vertex(self, p, n, uv=(0.0, 0.0)):
        self.positions.append(tuple(p))
        self.normals.append(tuple(n))
        self.uvs.append(tuple(uv))
        return len(self.positions) - 1

    def quad(self, a, b, c, d, n, uvs=((0, 0), (1, 0), (1, 1), (0, 1))):
        """Four corners counter-clockwise seen from the side the normal points to."""
        i = [self.vertex(p, n, uv) for p, uv in zip((a, b, c, d), uvs)]
        self.indices += [i[0], i[1], i[2], i[0], i[2], i[3]]

    def triangle(self, a, b, c, n):
        if _dot(_cross(_sub(b, a), _sub(c, a)), n) < 0:
            b, c = c, b
        i = [self.vertex(p, n) for p in (a, b, c)]
        self.indices += i


def _sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(a):
    l = math.sqrt(sum(x * x for x in a)) or 1.0
    return tuple(x / l for x in a)


def box(prim, centre, size, tile=None):
    """An axis-aligned box. With `tile` (metres per texture repeat, as (u, v)) each face's UVs count
    repeats of its own extent; without, each face spans 0..1."""
    cx, cy, cz = centre
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    faces = [
        ((1, 0, 0), (0, 0, -1), (0, 1, 0), hx, hz, hy),
        ((-1, 0, 0), (0, 0, 1), (0, 1, 0), hx, hz, hy),
        ((0, 1, 0), (1, 0, 0), (0, 0, -1), hy, hx, hz),
        ((0, -1, 0), (1, 0, 0), (0, 0, 1), hy, hx, hz),
        ((0, 0, 1), (1, 0, 0), (0, 1, 0), hz, hx, hy),
        ((0, 0, -1), (-1, 0, 0), (0, 1, 0), hz, hx, hy),
    ]
    for n, a, b, dn, da, db in faces:
        c = (cx + n[0] * dn, cy + n[1] * dn, cz + n[2] * dn)

        def corner(sa, sb):
            return tuple(c[k] + a[k] * da * sa + b[k] * db * sb for k in range(3))

        if tile:
            ua, vb = 2 * da / tile[0], 2 * db / tile[1]
            uvs = ((0, vb), (ua, vb), (ua, 0), (0, 0))
        else:
            uvs = ((0, 1), (1, 1), (1, 0), (0, 0))
        prim.quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), n, uvs)


def cylinder(prim, centre, radius, length, axis="y", segments=20, caps=True, radius_end=None):
    """A cylinder (or a cone's frustum with `radius_end`) along an axis through `centre`."""
    r1 = radius if radius_end is None else radius_end

    def place(along, across_a, across_b):
        if axis == "y":
            p = (across_a, along, across_b)
        elif axis == "x":
            p = (along, across_b, across_a)
        else:
            p = (across_b, across_a, along)
        return (centre[0] + p[0], centre[1] + p[1], centre[2] + p[2])

    h = length / 2
    slope = (radius - r1) / length
    for i in range(segments):
        a0, a1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
        s0, c0, s1, c1 = math.sin(a0), math.cos(a0), math.sin(a1), math.cos(a1)
        p00, p01 = place(-h, radius * s0, radius * c0), place(-h, radius * s1, radius * c1)
        p11, p10 = place(h, r1 * s1, r1 * c1), place(h, r1 * s0, r1 * c0)
        n0 = _norm(_sub(place(slope, s0, c0), place(0, 0, 0)))
        n1 = _norm(_sub(place(slope, s1, c1), place(0, 0, 0)))
        uv = ((i / segments, 1), ((i + 1) / segments, 1), ((i + 1) / segments, 0), (i / segments, 0))
        ia = [prim.vertex(p00, n0, uv[0]), prim.vertex(p01, n1, uv[1]), prim.vertex(p11, n1, uv[2]),
              prim.vertex(p10, n0, uv[3])]
        tri = [ia[0], ia[1], ia[2], ia[0], ia[2], ia[3]]
        if _dot(_cross(_sub(p01, p00), _sub(p11, p00)), n0) < 0:
            tri = [ia[0], ia[2], ia[1], ia[0], ia[3], ia[2]]
        prim.indices += tri
        if caps:
            for side, r in ((-1, radius), (1, r1)):
                n = _norm(_sub(place(side, 0, 0), place(0, 0, 0)))
                a, b, c = place(side * h, 0, 0), place(side * h, r * s0, r * c0), place(side * h, r * s1, r * c1)
                if _dot(_cross(_sub(b, a), _sub(c, a)), n) < 0:
                    b, c = c, b
                prim.triangle(a, b, c, n)


def _dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def sphere(prim, centre, radius, segments=14, rings=9, squash=(1.0, 1.0, 1.0)):
    base = len(prim.positions)
    for i in range(rings + 1):
        lat = math.pi * (i / rings - 0.5)
        for j in range(segments + 1):
            lon = 2 * math.pi * j / segments
            n = (math.cos(lat) * math.sin(lon), math.sin(lat), math.cos(lat) * math.cos(lon))
            p = tuple(centre[k] + n[k] * radius * squash[k] for k in range(3))
            prim.vertex(p, _norm(tuple(n[k] / squash[k] for k in range(3))), (j / segments, i / rings))
    for i in range(rings):
        for j in range(segments):
            a = base + i * (segments + 1) + j
            b = a + segments + 1
            prim.indices += [a, a + 1, b + 1, a, b + 1, b]


def torus(prim, centre, radius, tube, segments=32, sides=8, arc=2 * math.pi):
    """A ring lying flat (around y)."""
    base = len(prim.positions)
    for i in range(segments + 1):
        a = arc * i / segments
        ring = (math.sin(a), 0.0, math.cos(a))
        for j in range(sides + 1):
            b = 2 * math.pi * j / sides
            n = (ring[0] * math.cos(b), math.sin(b), ring[2] * math.cos(b))
            p = (centre[0] + ring[0] * radius + n[0] * tube, centre[1] + n[1] * tube,
                 centre[2] + ring[2] * radius + n[2] * tube)
            prim.vertex(p, n, (i / segments, j / sides))
    for i in range(segments):
        for j in range(sides):
            a = base + i * (sides + 1) + j
            b = a + sides + 1
            prim.indices += [a, b, b + 1, a, b + 1, a + 1]


def prism(prim, profile, x0, x1):
    """A convex profile of (z, y) points in order round it, extruded across from x0 to x1."""
    n = len(profile)
    cz = sum(p[0] for p in profile) / n
    cy = sum(p[1] for p in profile) / n
    for x, sign in ((x1, 1), (x0, -1)):
        pts = [(x, y, z) for z, y in profile]
        for i in range(1, n - 1):
            prim.triangle(pts[0], pts[i], pts[i + 1], (sign, 0, 0))
    for i in range(n):
        (za, ya), (zb, yb) = profile[i], profile[(i + 1) % n]
        normal = _norm((0, -(zb - za), yb - ya))
        if normal[1] * ((ya + yb) / 2 - cy) + normal[2] * ((za + zb) / 2 - cz) < 0:
            normal = tuple(-c for c in normal)
        a, b, c, d = (x0, ya, za), (x0, yb, zb), (x1, yb, zb), (x1, ya, za)
        length = math.hypot(zb - za, yb - ya)
        uvs = ((0, 0), (length, 0), (length, x1 - x0), (0, x1 - x0))
        if _dot(_cross(_sub(b, a), _sub(c, a)), normal) < 0:
            a, b, c, d = a, d, c, b
            uvs = (uvs[0], uvs[3], uvs[2], uvs[1])
        prim.quad(a, b, c, d, normal, uvs)


class Node:
    def __init__(self, name, translation=(0.0, 0.0, 0.0), primitives=None, children=None):
        self.name = name
        self.translation = translation
        self.primitives = primitives or []
        self.children = children or []


def write_glb(path, roots, materials):
    """Writes the node trees `roots` using `materials` (a list of Material) to a .glb file."""
    index_of = {m.name: i for i, m in enumerate(materials)}
    gltf = {"asset": {"version": "2.0", "generator": "limo tools/models"}, "scene": 0,
            "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [], "accessors": [],
            "bufferViews": [], "buffers": []}
    blob = bytearray()
    textures = {}
    for m in materials:
        pbr = {"baseColorFactor": m.colour, "metallicFactor": m.metallic, "roughnessFactor": m.roughness}
        if m.texture:
            if m.texture not in textures:
                gltf.setdefault("images", []).append({"uri": "../textures/" + m.texture})
                gltf.setdefault("textures", []).append({"source": len(gltf["images"]) - 1, "sampler": 0})
                textures[m.texture] = len(gltf["textures"]) - 1
            pbr["baseColorTexture"] = {"index": textures[m.texture]}
        entry = {"name": m.name, "pbrMetallicRoughness": pbr}
        if m.emissive:
            entry["emissiveFactor"] = m.emissive
        if m.blend:
            entry["alphaMode"] = "BLEND"
        gltf["materials"].append(entry)
    if textures:
        gltf["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}]

    def add_view(data, target):
        while len(blob) % 4:
            blob.append(0)
        gltf["bufferViews"].append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data),
                                    "target": target})
        blob.extend(data)
        return len(gltf["bufferViews"]) - 1

    def add_accessor(values, kind, component):
        flat = [c for v in values for c in (v if isinstance(v, tuple) else (v,))]
        fmt = {5126: "f", 5125: "I", 5123: "H"}[component]
        data = struct.pack("<%d%s" % (len(flat), fmt), *flat)
        target = 34963 if kind == "SCALAR" else 34962
        acc = {"bufferView": add_view(data, target), "componentType": component, "count": len(values),
               "type": kind}
        if kind == "VEC3":
            acc["min"] = [min(v[k] for v in values) for k in range(3)]
            acc["max"] = [max(v[k] for v in values) for k in range(3)]
        gltf["accessors"].append(acc)
        return len(gltf["accessors"]) - 1

    def mirror(v):
        return (-v[0], v[1], v[2])

    def add_node(node):
        entry = {"name": node.name}
        if any(node.translation):
            entry["translation"] = list(mirror(node.translation))
        if node.primitives:
            prims = []
            for p in node.primitives:
                if not p.indices:
                    continue
                idx = []
                for i in range(0, len(p.indices), 3):
                    a, b, c = p.indices[i:i + 3]
                    idx += [a, c, b]  # the mirror turns the winding
                big = len(p.positions) > 65535
                prims.append({
                    "attributes": {
                        "POSITION": add_accessor([mirror(v) for v in p.positions], "VEC3", 5126),
                        "NORMAL": add_accessor([mirror(v) for v in p.normals], "VEC3", 5126),
                        "TEXCOORD_0": add_accessor(p.uvs, "VEC2", 5126),
                    },
                    "indices": add_accessor(idx, "SCALAR", 5125 if big else 5123),
                    "material": index_of[p.material],
                })
            if prims:
                gltf["meshes"].append({"name": node.name, "primitives": prims})
                entry["mesh"] = len(gltf["meshes"]) - 1
        gltf["nodes"].append(entry)
        me = len(gltf["nodes"]) - 1
        kids = [add_node(c) for c in node.children]
        if kids:
            gltf["nodes"][me]["children"] = kids
        return me

    for root in roots:
        gltf["scenes"][0]["nodes"].append(add_node(root))
    while len(blob) % 4:
        blob.append(0)
    gltf["buffers"].append({"byteLength": len(blob)})
    text = json.dumps(gltf, separators=(",", ":")).encode()
    while len(text) % 4:
        text += b" "
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(blob)))
        f.write(struct.pack("<II", len(text), 0x4E4F534A))
        f.write(text)
        f.write(struct.pack("<II", len(blob), 0x004E4942))
        f.write(blob)
