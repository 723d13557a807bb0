#!/usr/bin/env python3
"""Writes the runner template, its speed and camera data, the gameplay services template and the
game scene (road with its ground, the two tagged cameras, the input canvas) into content/.
Run from the repository root: python3 tools/gen_player_content.py
The files are ordinary content and can be edited by hand; this script is how they were laid out."""

from content_gen import GROUND_GROUP, obj, shape, write

# The road: the runner starts at z = 0 and runs toward +z; its sideways borders are +-2.15.
ROAD_HALF_WIDTH = 2.5
ROAD_START, ROAD_END = -30.0, 150.0


SKIN = "#F2C9A0"
SHIRT = "#2E86DE"
TROUSERS = "#23324A"
SHOES = "#F5F5F5"
HAIR = "#3B2A1E"


def limb(name, x, y, length, thickness, color, extra=()):
    mesh = shape("Mesh", "Box", color, position=[0, -length / 2, 0], scale=[thickness, length, thickness])
    return obj(name, children=[mesh] + list(extra), position=[x, y, 0])


def runner():
    # Bones as the runner's animation controller expects them: Body, Body/LeftArm, Body/RightArm,
    # Body/LeftLeg, Body/RightLeg. The hands hang at the ends of the arms, so belts ride with the pulls.
    body = obj("Body", position=[0, 1, 0], children=[
        shape("Torso", "Capsule", SHIRT, position=[0, 0.2, 0], scale=[0.46, 0.32, 0.3]),
        shape("Head", "Sphere", SKIN, position=[0, 0.75, 0], scale=0.32),
        shape("Hair", "Sphere", HAIR, position=[0, 0.83, -0.03], scale=[0.31, 0.2, 0.3]),
        shape("Nose", "Sphere", SKIN, position=[0, 0.74, 0.16], scale=0.06),
        limb("LeftArm", -0.3, 0.4, 0.55, 0.12, SHIRT, [
            shape("Fist", "Sphere", SKIN, position=[0, -0.58, 0], scale=0.12),
            {"prefab": "prefabs/runner/LeftHand.prefab", "name": "LeftHand", "position": [0, -0.58, 0]}]),
        limb("RightArm", 0.3, 0.4, 0.55, 0.12, SHIRT, [
            shape("Fist", "Sphere", SKIN, position=[0, -0.58, 0], scale=0.12),
            {"prefab": "prefabs/runner/RightHand.prefab", "name": "RightHand", "position": [0, -0.58, 0]}]),
        limb("LeftLeg", -0.13, -0.45, 0.55, 0.17, TROUSERS, [
            shape("Shoe", "Box", SHOES, position=[0, -0.53, 0.04], scale=[0.18, 0.08, 0.28])]),
        limb("RightLeg", 0.13, -0.45, 0.55, 0.17, TROUSERS, [
            shape("Shoe", "Box", SHOES, position=[0, -0.53, 0.04], scale=[0.18, 0.08, 0.28])]),
        shape("Waist", "Box", TROUSERS, position=[0, -0.27, 0], scale=[0.42, 0.37, 0.28]),
    ])
    components = [
        # The runner's own sounds: the snatch and the fall.
        {"type": "SoundComponent", "audioableData": "audio/CharacterAudio.asset",
         "sounds": ["audio/Theft.asset", "audio/Fall.asset"]},
        {"type": "RigidBody", "isKinematic": True, "useGravity": False, "mass": 70,
         "constraints": ["FreezeRotationX", "FreezeRotationZ"]},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "AnimationController", "controller": "anim/Runner.asset"},
        {"type": "DefaultPlayerController"},
        {"type": "DefaultPlayerMovementController",
         "runningSpeedData": "data/player/RunnerRunning.asset",
         "ziplineSpeedData": "data/player/RunnerZipline.asset",
         "levelEndSpeedData": "data/player/RunnerLevelEnd.asset"},
        {"type": "PlayerDefaultAnimationController", "animator": "."},
        {"type": "PlayerCameraController", "cameraInfo": "data/camera/FollowCamera.asset"},
        {"type": "PlayerDefaultBeltTheftBehaviour"},
        {"type": "PlayerDefaultObstacleBehaviour"},
        {"type": "PlayerDefaultZiplineSlideBehaviour"},
        {"type": "PlayerDefaulttBeltTrapBehaviour"},
        {"type": "PlayerHandsController", "leftHand": "Body/LeftArm/LeftHand", "rightHand": "Body/RightArm/RightHand"},
    ]
    # Stolen belts are worn in a stack round the waist.
    holder = {"prefab": "prefabs/runner/BeltHolder.prefab", "name": "BeltHolder", "position": [0, 0.88, 0]}
    return obj("Runner", components, children=[body, holder])


def speed(forward, lateral, smooth):
    return {"type": "PlayerMovementSpeedData", "forwardSpeed": forward, "lateralSpeed": lateral,
            "inputSmoothValue": smooth}


def gameplay_systems():
    return obj("GameplaySystems", children=[
        obj("CameraSystem", [{"type": "CameraSystem"}]),
        obj("InputSystem", [{"type": "InputSystem"}]),
        obj("VibrationSystem", [{"type": "VibrationSystem", "desktopHapticsSupported": True}]),
        obj("HapticManager", [{"type": "HapticManager"}]),
    ])


def game_scene():
    length = ROAD_END - ROAD_START
    mid = (ROAD_START + ROAD_END) / 2
    stripes = [shape("Stripe%d" % i, "Box", "#E8E8E8", position=[0, 0.005, ROAD_START + 4 + 6 * i],
                     scale=[0.12, 0.01, 2.5]) for i in range(int(length / 6))]
    road = obj("Road", [
        {"type": "ShapeRenderer", "shape": "Plane", "color": "#5E636B"},
    ], position=[0, 0, mid], scale=[ROAD_HALF_WIDTH / 5, 1, length / 10])
    ground = obj("Ground", [
        # One static box under everything: the road and the verges are walked on.
        {"type": "BoxCollider", "size": [60, 1, length + 40], "center": [0, -0.5, 0],
         "collisionGroup": GROUND_GROUP},
    ], position=[0, 0, mid], children=[
        shape("Verge", "Plane", "#6DBE5A", position=[0, -0.02, 0], scale=[6, 1, (length + 40) / 10]),
    ])
    kerbs = [shape("Kerb%s" % side, "Box", "#D9D9D9", position=[s * (ROAD_HALF_WIDTH + 0.1), 0.06, mid],
                   scale=[0.2, 0.12, length]) for side, s in (("Left", -1), ("Right", 1))]
    trees = []
    for i in range(int(length / 9)):
        for s in (-1, 1):
            z = ROAD_START + 5 + 9 * i + (2.5 if s > 0 else 0)
            x = s * (ROAD_HALF_WIDTH + 2.2 + (i % 3) * 0.9)
            trees.append(obj("Tree%d%s" % (i, "R" if s > 0 else "L"), position=[x, 0, z], children=[
                shape("Trunk", "Box", "#7A5230", position=[0, 0.6, 0], scale=[0.25, 1.2, 0.25]),
                shape("Crown", "Sphere", "#3F9A3A", position=[0, 1.6, 0], scale=1.3),
            ]))
    main_camera = obj("Main Camera", [
        {"type": "Camera", "fieldOfView": 60, "backgroundColor": "#8CC3F2", "farClipPlane": 300},
        {"type": "AudioListener"},
    ], position=[0, 3.2, -5.5], rotation=[18, 0, 0], tag="MAINCamera")
    ui_camera = obj("UI Camera", [
        {"type": "Camera", "depth": 10},
    ], position=[0, -500, 0], tag="UICamera")
    # Late-afternoon sun from behind the runner's left shoulder.
    sun = obj("Sun", [{"type": "DirectionalLight", "color": "#FFF4E0", "ambient": 0.42}], rotation=[50, 30, 0])
    input_canvas = obj("InputCanvas", [
        {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "sortingOrder": -100},
        {"type": "LayoutRect"},
        {"type": "InvisibleGraphic"},
        {"type": "InputCanvas"},
    ])
    return {"objects": [main_camera, ui_camera, sun, ground, road] + kerbs + stripes + trees + [input_canvas]}


def main():
    write("prefabs/Runner.prefab", runner())
    write("data/player/RunnerRunning.asset", speed(0.05, 0.005, 0.5))
    # A drag across the whole screen (1080 reference pixels) moves the follow point 5.4 units:
    # from the middle to a border is a little less than half the screen.
    # On a zipline the runner is pulled onto its line and runs a little faster; the drag does nothing.
    write("data/player/RunnerZipline.asset", speed(0.08, 0.0, 0.12))
    # After the end the runner slows down and can still steer a little.
    write("data/player/RunnerLevelEnd.asset", speed(0.02, 0.003, 0.5))
    write("data/camera/FollowCamera.asset", {"type": "PlayerCameraInfo", "zOffset": 5.5, "yOffset": 3.2,
                                             "forwardLerp": 0.8, "lateralLerp": 0.08, "xRotation": 18,
                                             "xLimits": [-1.2, 1.2]})
    write("prefabs/systems/GameplaySystems.prefab", gameplay_systems())
    write("scenes/Game.scene", game_scene())


if __name__ == "__main__":
    main()
