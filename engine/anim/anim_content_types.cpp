/*
 * Ties the JSON form of animation content to the C++ types that hold it. One function registers
 * the enums, then the records, then the asset and components built from them, pairing each key
 * with a member or a setter. The codec above it reads a boolean or a number into one numeric
 * value, and must stay ahead of the registrations because C++ needs a specialization declared
 * before its first use.
 */
#include "engine/anim/anim_content_types.h"

#include "engine/anim/animation_controller.h"
#include "engine/anim/blend_shapes.h"
#include "engine/content/content_types.h"

namespace engine {

// Parameter defaults and condition values: true, false or a number.
template <>
struct FieldCodec<AnimValue> {
  static bool Read(const Json& j, AnimValue& v, ReadContext& ctx) {
    if (j.is_boolean()) {
      // Booleans become 1 or 0 because the controller keeps parameters as numbers and tests flags
      // against zero.
      v.number = j.get<bool>() ? 1 : 0;
      return true;
    }
    if (j.is_number()) {
      v.number = j.get<double>();
      return true;
    }
    // Strings, null, arrays and objects end here, with v left as it was.
    ctx.Error("expected true, false or a number, got " + DescribeJson(j));
    return false;
  }
  static std::string TypeName() { return "parameter value"; }
};

void RegisterAnimContentTypes() {
  ContentTypes::Enum<AnimParamType>("AnimParamType", {{"bool", AnimParamType::Bool},
                                                      {"int", AnimParamType::Int},
                                                      {"float", AnimParamType::Float},
                                                      {"trigger", AnimParamType::Trigger}});
  ContentTypes::Enum<AnimOp>("AnimOp", {{"true", AnimOp::True},
                                        {"false", AnimOp::False},
                                        {"trigger", AnimOp::Trigger},
                                        {"==", AnimOp::Equals},
                                        {"!=", AnimOp::NotEqual},
                                        {">", AnimOp::Greater},
                                        {"<", AnimOp::Less}});
  // A trigger starts at 0 whatever its "default" says.
  ContentTypes::Struct<AnimParameter>("AnimParameter")
      .Field("name", &AnimParameter::name)
      .Field("type", &AnimParameter::type)
      .Field("default", &AnimParameter::value);
  ContentTypes::Struct<AnimCondition>("AnimCondition")
      .Field("param", &AnimCondition::param)
      .Field("op", &AnimCondition::op)
      .Field("value", &AnimCondition::value);
  // "exitTime" counts periods, not seconds: with a period of 2, 1.5 is reached at state time 3, in
  // a loop's second pass. "from" may be "any".
  ContentTypes::Struct<AnimTransition>("AnimTransition")
      .Field("from", &AnimTransition::from)
      .Field("to", &AnimTransition::to)
      .Field("when", &AnimTransition::when)
      .Field("exitTime", &AnimTransition::exitTime)
      .Field("duration", &AnimTransition::duration);
  // Keys are searched in listed order, so times must ascend.
  ContentTypes::Struct<AnimKey>("AnimKey").Field("t", &AnimKey::time).Field("v", &AnimKey::value);
  // Any keys replace the sine wave entirely. "phase" is in cycles: center 10, amplitude 5 and
  // phase 0.25 give 15 at time 0.
  ContentTypes::Struct<AnimCurve>("AnimCurve")
      .Field("center", &AnimCurve::center)
      .Field("amplitude", &AnimCurve::amplitude)
      .Field("frequency", &AnimCurve::frequency)
      .Field("phase", &AnimCurve::phase)
      .Field("keys", &AnimCurve::keys);
  // Values are offsets from the bone's rest pose, rotation in degrees. Scale is added too, so 0.5
  // on a rest scale of 1 gives 1.5.
  ContentTypes::Struct<AnimPose>("AnimPose")
      .Field("bone", &AnimPose::bone)
      .Field("position", &AnimPose::position)
      .Field("rotation", &AnimPose::rotation)
      .Field("scale", &AnimPose::scale);
  ContentTypes::Struct<AnimState>("AnimState")
      .Field("name", &AnimState::name)
      .Field("period", &AnimState::period)
      .Field("loop", &AnimState::loop)
      .Field("speed", &AnimState::speed)
      .Field("poses", &AnimState::poses);
  // Without "defaultState" the first state listed is used, so order matters there.
  ContentTypes::Asset<AnimationControllerAsset>("AnimationControllerAsset")
      .Field("parameters", &AnimationControllerAsset::parameters)
      .Field("states", &AnimationControllerAsset::states)
      .Field("transitions", &AnimationControllerAsset::transitions)
      .Field("defaultState", &AnimationControllerAsset::defaultState);
  ContentTypes::Component<AnimationController>("AnimationController")
      .Field("controller", &AnimationController::controller)
      .Property("speed", &AnimationController::SetSpeed);
  ContentTypes::Component<BlendShapeMesh>("BlendShapeMesh")
      .Property("shapes", &BlendShapeMesh::SetShapes)
      .Property("weights", &BlendShapeMesh::SetWeights);
}

}  // namespace engine
