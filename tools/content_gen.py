"""What the content generators share: object and shape nodes in the content format, and writing
a file under content/ as the other content files are laid out."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# Collision group bits: two colliders meet (touch, or report a trigger overlap) only when each
# one's group is in the other's mask. Colliders left at the defaults are group 1 and meet all.
ALL_GROUPS = 0xFFFFFFFF
# The chasing crowd: victims pass through one another.
VICTIM_GROUP = 2
# The floors everything stands on. Only bodies that can fall or be pushed need them; a trigger
# that stands on a floor would otherwise test against it in every step for nothing.
GROUND_GROUP = 4


def obj(name, components=None, children=None, position=None, rotation=None, scale=None, tag=None, active=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def shape(name, kind, color, position=None, scale=None, rotation=None, children=None):
    return obj(name, [{"type": "ShapeRenderer", "shape": kind, "color": color}], children=children,
               position=position, scale=scale, rotation=rotation)


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
