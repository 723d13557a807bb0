"""What the content generators share: object and shape nodes in the content format, and writing
a file under content/ as the other content files are laid out."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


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
