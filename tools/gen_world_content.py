#!/usr/bin/env python3
"""Writes the runner's hands and belt holder, the victim, the level objects and the five level
templates into content/. Run from the repository root: python3 tools/gen_world_content.py
The files are ordinary content and can be edited by hand; this script is how they were laid out
(12 rigs on a ring of 12 way points, 12 attachment points per slot) and how a level's placement
table becomes a template. A component another folder adds to one of these templates belongs in
this script as well, or the next run drops it."""
import math

from content_gen import ALL_GROUPS, GROUND_GROUP, VICTIM_GROUP, obj, shape, write
RIGS = 12
ALL_BUT_VICTIMS = ALL_GROUPS & ~VICTIM_GROUP


def r3(v):
    return [round(x, 4) for x in v]


# ---- the runner's hands and belt holder -------------------------------------------------------

def hand(name, side):
    # Three slots: each a short coil of 12 attachment points hanging below the palm, the slots
    # side by side so three belts can be told apart in the hand.
    slots, slot_paths = [], []
    for s in range(3):
        points = []
        for i in range(RIGS):
            a = 2 * math.pi * i / RIGS
            points.append(obj("P%d" % i, position=r3([0.05 * math.sin(a), -0.02 - 0.012 * i, 0.05 * math.cos(a)]),
                              rotation=[0, round(math.degrees(a), 2), 0]))
        slot = "Slot%d" % s
        slots.append(obj(slot, [{"type": "StackableBelt", "stackablePoints": ["%s/P%d" % (slot, i) for i in range(RIGS)]}],
                         points, position=r3([side * 0.04 * s, 0, 0.05 * (s - 1)])))
        slot_paths.append(slot)
    return obj(name, [{"type": "PlayerHand", "handTr": ".", "stackableBelts": slot_paths}], slots)


def belt_holder():
    points = [(-0.24, 0.0, -0.04), (0.24, 0.0, -0.04), (-0.14, 0.0, -0.2), (0.14, 0.0, -0.2)]
    return obj("BeltHolder", [{"type": "PlayerBelt", "stackPoints": ["S%d" % i for i in range(len(points))]}],
               [obj("S%d" % i, position=list(p)) for i, p in enumerate(points)])


# ---- the victim -------------------------------------------------------------------------------

SKIN = ["#F2C9A0", "#C98E64", "#8D5A3B", "#E8B98F"]
SHIRTS = ["#E0493B", "#3BA55C", "#F2A93B", "#8E5BD9", "#2BB3C0", "#D94C8E"]
TROUSERS = ["#2F5FD0", "#4A4A55", "#6B4A2E", "#3A7D44"]


def belt():
    radius, y = 0.245, 0.0
    wps, rigs = [], []
    for i in range(RIGS):
        a = 2 * math.pi * i / RIGS  # way point 0, the buckle end, faces the way the victim looks
        p = r3([radius * math.sin(a), y, radius * math.cos(a)])
        rot = [0, round(math.degrees(a) + 90, 2), 0]
        wps.append(obj("WP%d" % i, position=p, rotation=rot))
        rigs.append(obj("Rig%d" % i, [{"type": "BeltRig"}], position=p, rotation=rot))
    return obj("Belt", [
        {"type": "BeltController"},
        {"type": "BeltPathController", "beltRigs": ["Body/Belt/Rig%d" % i for i in range(RIGS)],
         "wayPoints": ["Body/Belt/WP%d" % i for i in range(RIGS)]},
        {"type": "BeltChainRenderer", "color": "#C8843A", "segmentSize": [0.14, 0.09, 0.05]},
    ], wps + rigs, position=[0, -0.03, 0])


def limb(name, position, mesh_pos, mesh_scale, color):
    return obj(name, children=[shape("Mesh", "Box", color, position=mesh_pos, scale=mesh_scale)], position=position)


def victim():
    body = obj("Body", children=[
        shape("Torso", "Capsule", "#E0493B", position=[0, 0.2, 0], scale=[0.45, 0.3, 0.3]),
        shape("Head", "Sphere", "#F2C9A0", position=[0, 0.75, 0], scale=0.32),
        limb("LeftArm", [-0.3, 0.4, 0], [0, -0.275, 0], [0.12, 0.55, 0.12], "#F2C9A0"),
        limb("RightArm", [0.3, 0.4, 0], [0, -0.275, 0], [0.12, 0.55, 0.12], "#F2C9A0"),
        limb("LeftLeg", [-0.15, -0.5, 0], [0, -0.25, 0], [0.16, 0.5, 0.16], "#F2C9A0"),
        limb("RightLeg", [0.15, -0.5, 0], [0, -0.25, 0], [0.16, 0.5, 0.16], "#F2C9A0"),
        obj("Trousers", [
            {"type": "BlendShapeMesh", "shapes": ["TrousersDown"], "weights": [0]},
            {"type": "BlendShapeMeshRenderer", "mesh": "Trousers", "color": "#2F5FD0"},
        ], position=[0, -1, 0]),
        # Shown from the chase on: the trousers bunched round the ankles.
        shape("DroppedTrousers", "Cylinder", "#2F5FD0", position=[0, -0.93, 0], scale=[0.5, 0.05, 0.34]),
        belt(),
        # Something to carry, dropped after the theft.
        shape("Item", "Box", "#3A3A3A", position=[0.34, -0.18, 0.12], scale=[0.1, 0.16, 0.22]),
    ], position=[0, 1, 0])
    return obj("Victim", [
        # The trap sound (the audio service's component and data).
        {"type": "SoundComponent", "audioableData": "audio/CharacterAudio.asset", "sounds": ["audio/Trap.asset"]},
        # On the road's plane and upright until the leap, which frees the position.
        {"type": "RigidBody", "mass": 2, "drag": 3.4, "angularDrag": 6, "isKinematic": True, "useGravity": False,
         "constraints": ["FreezePositionY", "FreezeRotationX", "FreezeRotationZ"]},
        # The only solid part is a small foot the victim lands on after a leap; it clears the floor
        # while the victim stands. Victims are one collision group that ignores itself: nothing
        # happens between two victims, and a crowd of chasers must not pay for their pairs.
        {"type": "SphereCollider", "radius": 0.12, "center": [0, 0.14, 0],
         "collisionGroup": VICTIM_GROUP, "collisionMask": ALL_BUT_VICTIMS},
        {"type": "BoxCollider", "isTrigger": True, "size": [0.9, 1.6, 0.8], "center": [0, 1.0, 0],
         "collisionGroup": VICTIM_GROUP, "collisionMask": ALL_BUT_VICTIMS},
        {"type": "AnimationController", "controller": "anim/Victim.asset"},
        {"type": "DefaultVictimController"},
        {"type": "VictimMovementController", "idleMovementInfo": "data/victims/VictimIdle.asset",
         "chasingMovementInfo": "data/victims/VictimChase.asset", "idleSpeed": 0},
        {"type": "VictimAnimationController", "skinnedMesh": "Body/Trousers", "item": "Body/Item",
         "firstPantsMesh": "Body/Trousers", "secondPantsMesh": "Body/DroppedTrousers", "idleStateVal": 0},
        {"type": "VictimBeltTheftTrigger"},
        {"type": "VictimTrapBehaviour"},
        {"type": "VictimDefaultBeltLosingBehaviour"},
    ], [body], rotation=[0, 180, 0])


# ---- level objects ----------------------------------------------------------------------------

def trap():
    return obj("Trap", [
        {"type": "TrapController", "belt": "Belt", "noManUI": "NoMan"},
        {"type": "BoxCollider", "isTrigger": True, "size": [2.0, 2.0, 1.6], "center": [0, 1.0, 0]},
    ], [
        shape("Base", "Box", "#3C3F46", position=[0, 0.04, 0], scale=[1.6, 0.08, 1.2]),
        shape("LeftPost", "Cylinder", "#B8BCC6", position=[-0.75, 0.8, 0], scale=[0.1, 0.8, 0.1]),
        shape("RightPost", "Cylinder", "#B8BCC6", position=[0.75, 0.8, 0], scale=[0.1, 0.8, 0.1]),
        obj("Belt", children=[
            shape("Strap", "Box", "#5A3418", scale=[1.5, 0.1, 0.05]),
            shape("Buckle", "Box", "#E8C547", scale=[0.16, 0.16, 0.07]),
            shape("LowStrap", "Box", "#5A3418", position=[0, -0.45, 0], scale=[1.5, 0.1, 0.05]),
        ], position=[0, 1.05, 0]),
        # Shown while the trap is not armed: a red "no man" sign.
        obj("NoMan", children=[
            shape("Sign", "Cylinder", "#D93B3B", rotation=[90, 0, 0], scale=[0.55, 0.02, 0.55]),
            shape("Figure", "Capsule", "#FFFFFF", position=[0, 0, -0.03], scale=[0.12, 0.14, 0.04]),
            shape("Bar", "Box", "#FFFFFF", position=[0, 0, -0.05], rotation=[0, 0, 45], scale=[0.5, 0.07, 0.02]),
        ], position=[0, 2.05, 0]),
    ])


def zipline(length=10.0):
    return obj("Zipline", [
        {"type": "ZiplineController", "zipPoint": "ZipPoint"},
        {"type": "BoxCollider", "isTrigger": True, "size": [1.4, 3.0, length], "center": [0, 1.5, length / 2]},
    ], [
        shape("StartPost", "Cylinder", "#7D8592", position=[0.45, 1.5, 0], scale=[0.12, 1.5, 0.12]),
        shape("EndPost", "Cylinder", "#7D8592", position=[0.45, 1.5, length], scale=[0.12, 1.5, 0.12]),
        shape("Cable", "Box", "#222222", position=[0, 2.9, length / 2], scale=[0.04, 0.04, length]),
        shape("Arm", "Box", "#7D8592", position=[0.22, 2.9, 0], scale=[0.5, 0.08, 0.08]),
        shape("Handle", "Box", "#F2A93B", position=[0, 2.6, 0.3], scale=[0.5, 0.06, 0.06]),
        obj("ZipPoint", position=[0, 2.9, 0]),
    ])


def saw_track():
    teeth = [shape("Tooth%d" % i, "Box", "#D9D9D9",
                   position=r3([0.52 * math.cos(2 * math.pi * i / 8), 0.52 * math.sin(2 * math.pi * i / 8), 0]),
                   rotation=[0, 0, round(360.0 * i / 8 + 45, 2)], scale=[0.14, 0.14, 0.05]) for i in range(8)]
    saw = obj("Saw", [
        {"type": "Saw"},
        {"type": "BoxCollider", "isTrigger": True, "size": [1.0, 1.0, 0.4]},
    ], [shape("Blade", "Cylinder", "#A7ADB8", rotation=[90, 0, 0], scale=[1.0, 0.03, 1.0]),
        shape("Hub", "Cylinder", "#D93B3B", rotation=[90, 0, 0], scale=[0.25, 0.06, 0.25])] + teeth,
        position=[0, 0.75, 0])
    return obj("SawTrack", children=[
        shape("Rail", "Box", "#55585F", position=[2.5, 0.04, 0], scale=[6.0, 0.08, 0.3]),
        saw,
    ])


def level_end():
    squares = [shape("Check%d" % i, "Box", "#FFFFFF" if i % 2 == 0 else "#111111",
                     position=[-2.6 + 0.4 * i + 0.2, 0.01, 0], scale=[0.4, 0.02, 0.4]) for i in range(13)]
    return obj("LevelEnd", [
        {"type": "LevelEndTrigger"},
        {"type": "BoxCollider", "isTrigger": True, "size": [6.0, 3.0, 1.0], "center": [0, 1.5, 0]},
    ], [
        # Tall enough for the follow camera to look under the banner.
        shape("LeftPost", "Box", "#F2F2F2", position=[-2.8, 2.4, 0], scale=[0.2, 4.8, 0.2]),
        shape("RightPost", "Box", "#F2F2F2", position=[2.8, 2.4, 0], scale=[0.2, 4.8, 0.2]),
        shape("Banner", "Box", "#E8C547", position=[0, 4.7, 0], scale=[5.8, 0.6, 0.1]),
    ] + squares)


def speed(lateral, rotation):
    return {"type": "VictimMovementSpeedData", "forwardSpeed": 0.05, "lateralSpeed": lateral, "rotationSmoothValue": rotation}


def main():
    write("prefabs/runner/LeftHand.prefab", hand("LeftHand", -1))
    write("prefabs/runner/RightHand.prefab", hand("RightHand", 1))
    write("prefabs/runner/BeltHolder.prefab", belt_holder())
    write("prefabs/Victim.prefab", victim())
    write("prefabs/Trap.prefab", trap())
    write("prefabs/Zipline.prefab", zipline())
    write("prefabs/SawTrack.prefab", saw_track())
    write("prefabs/LevelEnd.prefab", level_end())
    # Idle victims stand where they were placed (no sideways drift off the road).
    write("data/victims/VictimIdle.asset", speed(0.0, 0.5))
    write("data/victims/VictimChase.asset", speed(20.0, 0.5))


if __name__ == "__main__":
    main()


# ---- levels -----------------------------------------------------------------------------------
# Each level is a placement table along the road (the runner starts at z = 0 running toward +z,
# the road's borders at x = +-2.15): victims to rob, traps on both sides to spend belts on and catch
# the chasers, saw tracks sweeping the road, ziplines that pin the runner to their line, the end.
# Difficulty rises by more chasers, more and faster-crossing saws and longer runs.

RUNNER = "prefabs/Runner.prefab"

LEVELS = {
    # A snatched victim chases 1.5 s after its belt arrives: a trap on its side some six units on
    # lets the runner lead it in. Ziplines come last: after one the runner keeps to its line.
    1: dict(length=64, victims=[(0.9, 10), (-0.9, 22), (0.8, 34)],
            traps=[(1.3, 16.5), (-1.3, 28.5), (1.3, 40.5)], saws=[(-2.5, 46)], ziplines=[(0.0, 50)]),
    # Two chasers at once: two traps in a row on their side.
    2: dict(length=76, victims=[(1.0, 10), (-1.0, 22), (-0.5, 25), (0.9, 46)],
            traps=[(1.3, 16.5), (-1.3, 31), (-1.3, 35), (1.3, 52.5)], saws=[(-2.5, 40)], ziplines=[(0.8, 60)]),
    3: dict(length=90, victims=[(-1.0, 10), (1.0, 21), (0.5, 24), (-0.9, 45), (0.9, 61)],
            traps=[(-1.3, 16.5), (1.3, 30), (1.3, 34), (-1.3, 51.5), (1.3, 67.5)], saws=[(-2.5, 39), (-2.5, 56)],
            ziplines=[(-0.8, 74)]),
    4: dict(length=106, victims=[(1.0, 10), (0.4, 13), (-1.0, 29), (-0.4, 32), (1.0, 52), (-0.9, 68)],
            traps=[(1.3, 19), (1.3, 23), (-1.3, 38), (-1.3, 42), (1.3, 58.5), (-1.3, 74.5)],
            saws=[(-2.5, 47), (-2.5, 66)], ziplines=[(0.0, 80), (0.0, 93)]),
    5: dict(length=118, victims=[(-1.0, 10), (-0.4, 13), (1.0, 33), (0.4, 36), (0.0, 56), (-0.9, 72), (0.9, 75)],
            traps=[(-1.3, 19), (-1.3, 23), (1.3, 42), (1.3, 46), (-1.3, 62.5), (1.3, 81), (-1.3, 85)],
            saws=[(-2.5, 28), (-2.5, 51), (-2.5, 67)], ziplines=[(0.0, 91), (0.0, 104)]),
}


def instance(prefab, name, position, rotation=None):
    o = {"prefab": prefab, "name": name, "position": [round(p, 3) for p in position]}
    if rotation is not None:
        o["rotation"] = rotation
    return o


def runner_instance():
    r = instance(RUNNER, "Runner", [0, 0, 0])
    # The runner's body passes through victims instead of shoving them ahead of it (a kinematic
    # body pushes whatever it moves into): its volume still meets every trigger and victim. It
    # leaves out the floors: nothing listens to the runner touching one, and the capsule stands
    # exactly on them, so every step would test it against each floor for nothing.
    r["overrides"] = {".": {"CapsuleCollider": {"isTrigger": True, "collisionMask": ALL_GROUPS & ~GROUND_GROUP}}}
    return r


def level(n, spec):
    # The level's own floor: leaping victims land on it whatever the scene's road is made of.
    length = spec["length"]
    children = [obj("Floor", [{"type": "BoxCollider", "size": [9, 1, length + 30], "center": [0, -0.5, length / 2],
                               "collisionGroup": GROUND_GROUP}]),
                runner_instance()]
    for i, (x, z) in enumerate(spec["victims"]):
        v = instance("prefabs/Victim.prefab", "Victim%d" % i, [x, 0, z], [0, 180, 0])
        # Alternate the idle pose so a row of victims does not move as one.
        v["overrides"] = {".": {"VictimAnimationController": {"idleStateVal": i % 2}}}
        children.append(v)
    for i, (x, z) in enumerate(spec["traps"]):
        children.append(instance("prefabs/Trap.prefab", "Trap%d" % i, [x, 0, z]))
    for i, (x, z) in enumerate(spec["saws"]):
        children.append(instance("prefabs/SawTrack.prefab", "Saw%d" % i, [x, 0, z]))
    for i, (x, z) in enumerate(spec["ziplines"]):
        children.append(instance("prefabs/Zipline.prefab", "Zipline%d" % i, [x, 0, z]))
    children.append(instance("prefabs/LevelEnd.prefab", "LevelEnd", [0, 0, spec["length"]]))
    return obj("Level%d" % n, children=children)


def write_levels():
    for n, spec in LEVELS.items():
        write("prefabs/levels/Level%d.prefab" % n, level(n, spec))
        write("levels/Level%d.asset" % n, {"type": "LevelData", "id": "Level%d" % n,
                                           "levelControllerType": "Vorn.Flow.DefaultLevelController",
                                           "levelPrefab": "prefabs/levels/Level%d.prefab" % n})


if __name__ == "__main__" and "--levels" in __import__("sys").argv:
    write_levels()


def dev_runner():
    """A stand-in runner for working on levels before the runner template exists (not shipped)."""
    def bone(name, position, mesh_pos, mesh_scale, color, extra=None):
        children = [shape("Mesh", "Box", color, position=mesh_pos, scale=mesh_scale)] + (extra or [])
        return obj(name, children=children, position=position)
    body = obj("Body", children=[
        shape("Torso", "Capsule", "#2B7BE4", position=[0, 0.2, 0], scale=[0.45, 0.3, 0.3]),
        shape("Head", "Sphere", "#F2C9A0", position=[0, 0.75, 0], scale=0.32),
        bone("LeftArm", [-0.3, 0.4, 0], [0, -0.275, 0], [0.12, 0.55, 0.12], "#F2C9A0",
             [{"prefab": "prefabs/runner/LeftHand.prefab", "name": "LeftHand", "position": [0, -0.58, 0]}]),
        bone("RightArm", [0.3, 0.4, 0], [0, -0.275, 0], [0.12, 0.55, 0.12], "#F2C9A0",
             [{"prefab": "prefabs/runner/RightHand.prefab", "name": "RightHand", "position": [0, -0.58, 0]}]),
        bone("LeftLeg", [-0.15, -0.5, 0], [0, -0.25, 0], [0.16, 0.5, 0.16], "#22252B"),
        bone("RightLeg", [0.15, -0.5, 0], [0, -0.25, 0], [0.16, 0.5, 0.16], "#22252B"),
    ], position=[0, 1, 0])
    runner = obj("Runner", [
        {"type": "RigidBody", "mass": 1, "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "AnimationController", "controller": "anim/Runner.asset"},
        {"type": "DefaultPlayerController"},
        {"type": "DefaultPlayerMovementController", "runningSpeedData": "data/player/Running.asset",
         "ziplineSpeedData": "data/player/Zipline.asset", "levelEndSpeedData": "data/player/LevelEnd.asset"},
        {"type": "PlayerDefaultAnimationController", "animator": "."},
        {"type": "PlayerHandsController", "leftHand": "Body/LeftArm/LeftHand", "rightHand": "Body/RightArm/RightHand"},
        {"type": "PlayerDefaultBeltTheftBehaviour"},
        {"type": "PlayerDefaultObstacleBehaviour"},
        {"type": "PlayerDefaultZiplineSlideBehaviour"},
        {"type": "PlayerDefaulttBeltTrapBehaviour"},
    ], [body, {"prefab": "prefabs/runner/BeltHolder.prefab", "name": "BeltHolder", "position": [0, 0.97, 0]}])
    write("prefabs/Runner.prefab", runner)
    for name, fwd, lat, smooth in [("Running", 0.05, 0.01, 0.5), ("Zipline", 0.08, 0.0, 0.12), ("LevelEnd", 0.02, 0.005, 0.5)]:
        write("data/player/%s.asset" % name, {"type": "PlayerMovementSpeedData", "forwardSpeed": fwd,
                                               "lateralSpeed": lat, "inputSmoothValue": smooth})


if __name__ == "__main__" and "--dev-runner" in __import__("sys").argv:
    dev_runner()
