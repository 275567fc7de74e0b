#pragma once
// One level's set-up in the play scene: the intro camera pose, the time
// limit, the burning site the arrow points at, and the fire in three
// strengths that water weakens step by step.
#include <array>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class ParticleEmitter;

class LevelMetaGamePlay : public BehaviourOf<LevelMetaGamePlay> {
  public:
    std::string_view typeName() const override { return "LevelMetaGamePlay"; }

    Ref<SceneObject> firstcamTransform;  // editor-set
    float levelTime = 5.f;               // minutes
    Ref<SceneObject> target;             // editor-set
    // 0 the full fire, 1 the reduced fire, 2 the last flames.
    std::array<Ref<ParticleEmitter>, 3> particles;

    // turn 1, 2 or 3 hands the fire down one strength; other values do nothing.
    void Reduce(int turn);
};

}  // namespace ember
